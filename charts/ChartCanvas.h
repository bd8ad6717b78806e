#pragma once
#include <QFont>
#include <QImage>
#include <QPoint>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QPainter;

// The drawing conventions the charts were designed on: colours as 0x00BBGGRR
// numbers, aliased lines that leave out their last pixel, filled rectangles that
// leave out their right and bottom edge, and pens that copy or XOR into the
// picture. Every chart draws through this layer into a QImage::Format_RGB32.
namespace zalb::charts {

// A colour as the charts write it: low byte red, then green, then blue.
using TColor = std::uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clRed = 0x0000FF;

// 0x00BBGGRR <-> the picture's 0xAARRGGBB (alpha always opaque).
constexpr QRgb toRgb(TColor color)
{
    return 0xFF000000u | ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
}
constexpr TColor fromRgb(QRgb rgb)
{
    return ((rgb >> 16) & 0xFFu) | (rgb & 0xFF00u) | ((rgb & 0xFFu) << 16);
}

// Real to pixel: each chart names its rounding at each conversion. Results are
// clamped to +-pixelLimit (a NaN gives 0), so no conversion is undefined and no
// line runs for ever.
enum class Rounding { truncate, nearestEven, floor };
inline constexpr int pixelLimit = 30000;
int toPixel(double value, Rounding rounding);

enum class PenMode { copy, xorPen };
enum class PenStyle { solid, dotted };

struct Pen {
    TColor color = clBlack;
    int width = 1;
    PenMode mode = PenMode::copy;
    PenStyle style = PenStyle::solid;
};

// The small sans-serif face that stands in for "ms sans serif" 8.
QFont chartFont(bool bold = false);

class Canvas {
public:
    explicit Canvas(QImage& image); // the image must be Format_RGB32
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }

    void fill(TColor color);
    // Fills x1..x2-1 by y1..y2-1 after ordering the corners; clipped.
    void fillRect(int x1, int y1, int x2, int y2, TColor color);
    void setPixel(int x, int y, TColor color);
    TColor pixel(int x, int y) const;

    // From (x1, y1) towards (x2, y2), leaving out the last pixel.
    void line(int x1, int y1, int x2, int y2, const Pen& pen);
    // Joined lines; only the very last point is left out.
    void polyline(const std::vector<QPoint>& points, const Pen& pen);
    // Even-odd filled polygon, then its closed outline when `outline` is set.
    void polygon(const std::vector<QPoint>& points, TColor brush, const Pen* outline);

    // Ellipses and pies in the bounding box x1..x2-1 by y1..y2-1; a null brush
    // draws the outline only.
    void ellipse(int x1, int y1, int x2, int y2, const Pen& pen, const TColor* brush);
    // Pie from the time-of-day angle `startDegrees` clockwise over
    // `spanDegrees` (screen angles: 0 at 3 o'clock, growing clockwise).
    void pie(int x1, int y1, int x2, int y2, double startDegrees, double spanDegrees, TColor color);

    // Text with its top-left corner at (x, y), clear background.
    void text(int x, int y, const std::string& text, TColor color, const QFont& font);
    static int textWidth(const std::string& text, const QFont& font);
    static int textHeight(const QFont& font);

private:
    QPainter& painter();
    void plot(int x, int y, QRgb rgb, PenMode mode);
    void thinLine(int x1, int y1, int x2, int y2, const Pen& pen, bool withLast);

    QImage& image_;
    QRgb* bits_;
    int width_;
    int height_;
    int stride_;
    std::unique_ptr<QPainter> painter_;
};

// Whole-picture raster operations between two pictures of the same size
// (only the common part is touched when they differ).
void andCopy(QImage& destination, const QImage& source);              // dst := dst AND src
void transparentCopy(QImage& destination, const QImage& source, TColor transparent);

} // namespace zalb::charts

namespace zalb::charts {

// The shaded label bands of every chart with axes: vertical lines every second
// column left of x = 40 and horizontal lines every second row in the lowest 30
// rows, from 0xFDFDFD darkening by 0x020202 per line toward the plot.
void shadeLabelBands(Canvas& canvas);

} // namespace zalb::charts

namespace zalb::charts {

// Points a chart's canvas pointer at the canvas of one drawing and clears it
// when the drawing ends, however it ends.
class CanvasScope {
public:
    CanvasScope(Canvas*& slot, Canvas& canvas) : slot_(slot) { slot_ = &canvas; }
    ~CanvasScope() { slot_ = nullptr; }
    CanvasScope(const CanvasScope&) = delete;
    CanvasScope& operator=(const CanvasScope&) = delete;

private:
    Canvas*& slot_;
};

} // namespace zalb::charts
