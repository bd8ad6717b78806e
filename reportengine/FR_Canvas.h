#pragma once
#include "reportengine/FR_State.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The engine's drawing surface: one QPainter on any QPaintDevice (a widget, a
// QImage, a QPrinter, or a TfrMetafile recording). Every report object draws
// through it in device pixels, with these rules on every device:
// - lines and fills are aliased, text is antialiased;
// - a filled rectangle leaves out its right and bottom edge, a line its last
//   pixel, so neighbouring objects meet without overlap;
// - colours are 0x00BBGGRR; system colours (high bit set) come from one fixed
//   table, so a report looks the same on every desktop; clNone paints nothing.
// Fonts are measured with hinting off, so widths measured on TempBitmap hold
// on every other device at the same pixel size.

class QFont;
class QFontMetricsF;
class QImage;
class QPaintDevice;
class QPainter;
class QPicture;
class QColor;
class QString;
struct TfrRect;
struct TfrFont;

enum class TfrDeviceKind : std::uint8_t { Display, Printer, Metafile };

enum TfrPenStyle : std::uint8_t { psSolid = 0, psDash = 1, psDot = 2, psDashDot = 3, psDashDotDot = 4, psClear = 5 };
enum TfrPenMode : std::uint8_t { pmCopy = 0, pmXor = 1 };
enum TfrBrushStyle : std::uint8_t { bsSolid = 0, bsClear = 1, bsCross = 2, bsPattern = 3 };

struct TfrPen {
    std::int32_t Color = 0;
    std::int32_t Width = 1; // device pixels; 0 draws one pixel wide
    TfrPenStyle Style = psSolid;
    TfrPenMode Mode = pmCopy;
};

struct TfrBrush {
    std::int32_t Color = 0xFFFFFF;
    TfrBrushStyle Style = bsSolid;
    TfrBitmap8x8 Pattern{}; // bsPattern: 0x00BBGGRR per pixel, row by row
};

// A canvas font: the report font's face, style and colour at a pixel height
// (character height, without internal leading) and a rotation.
struct TfrCanvasFont {
    std::string Name = "Arial";
    std::int32_t PixelHeight = 13;
    bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
    std::int32_t Color = 0;
    std::uint8_t Charset = 0;
    std::int32_t Orientation = 0; // tenths of a degree, counter-clockwise
    bool operator==(const TfrCanvasFont&) const = default;
};

// The largest font drawn, in pixels (a hostile record's size is cut to it).
constexpr std::int32_t kMaxFontPixels = 2048;
// Device coordinates are kept within +-2^28 pixels, far beyond any page or
// screen, so a box's width, height and last pixel (and Qt's own) fit in int.
constexpr std::int32_t frMaxDeviceCoordinate = 1 << 28;
constexpr std::int32_t frOnDevice(std::int32_t v)
{
    return v < -frMaxDeviceCoordinate ? -frMaxDeviceCoordinate : v > frMaxDeviceCoordinate ? frMaxDeviceCoordinate : v;
}
// The widest pen drawn (Qt's own limit).
constexpr std::int32_t frMaxPenWidth = (1 << 15) - 1;
// round(size x ppi / 72) with ties to even: the pixel height of a point size.
std::int32_t frFontPixels(double points, double ppi);
// The canvas font of a report font at a pixel height.
TfrCanvasFont frCanvasFont(const TfrFont& font, std::int32_t pixelHeight, std::int32_t orientation = 0);
// The Qt font of a canvas font: pixel size, hinting off, kerning on; "Arial",
// "Times New Roman" and "Courier New" resolve to the metric-compatible
// Liberation faces.
QFont frQtFont(const TfrCanvasFont& font);
// A colour value as Qt's colour; system colours from the fixed table.
QColor frQtColor(std::int32_t color);
// The fixed system colour table (index: low byte of a system colour).
std::uint32_t frSystemColor(std::uint32_t index);

class TfrMetafile;
class TfrCanvas;

// Makes the canvas font smaller until `text` is no wider than `extent`: the
// largest pixel height up to the current one at which it fits, one pixel when
// none does. Widths grow with the height, so bisection over the heights finds
// that size with at most a dozen fonts measured.
void frShrinkFontToFit(TfrCanvas& canvas, std::string_view text, std::int32_t extent);

class TfrCanvas {
public:
    // Paints on `device` (begun here, ended by the destructor). The device kind
    // follows the device type: QPrinter -> Printer, QPicture -> Metafile, the rest
    // Display.
    explicit TfrCanvas(QPaintDevice& device);
    TfrCanvas(QPaintDevice& device, TfrDeviceKind kind);
    // Records into a metafile (its size in the metafile's units, 96 per inch).
    explicit TfrCanvas(TfrMetafile& metafile);
    // Paints with a painter already active on its device (a widget's paint event).
    TfrCanvas(QPainter& painter, TfrDeviceKind kind);
    ~TfrCanvas();
    TfrCanvas(const TfrCanvas&) = delete;
    TfrCanvas& operator=(const TfrCanvas&) = delete;

    TfrDeviceKind Kind() const { return kind_; }
    bool IsPrinter() const { return kind_ == TfrDeviceKind::Printer; }
    double PixelsPerInchX() const;
    // A spacing in device pixels as the device's font engine takes it.
    double LetterSpacing(double pixels) const;
    double PixelsPerInchY() const;
    QPainter& Painter() { return *painter_; }
    QPaintDevice* Device() const;

    TfrPen Pen;
    TfrBrush Brush;
    TfrCanvasFont Font;

    // ---- figures ----
    void MoveTo(std::int32_t x, std::int32_t y);
    // From the current position to (x, y), leaving out the last pixel; the
    // gaps of a styled pen show the brush colour unless the brush is clear.
    void LineTo(std::int32_t x, std::int32_t y);
    void Line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    // Joined lines; the very last point is left out.
    void Polyline(const std::vector<std::pair<std::int32_t, std::int32_t>>& points);
    // Filled with the brush, outlined with the pen.
    void Polygon(const std::vector<std::pair<std::int32_t, std::int32_t>>& points);
    // Outline with the pen on the pixels left..right-1 by top..bottom-1,
    // inside filled with the brush.
    void Rectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
    // The brush over left..right-1 by top..bottom-1; no outline.
    void FillRect(const TfrRect& r);
    // Rectangle with corner ellipses of cornerWidth x cornerHeight.
    void RoundRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                   std::int32_t cornerWidth, std::int32_t cornerHeight);
    void Ellipse(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
    // Pie of the ellipse in the box from the radial through (x1, y1)
    // counter-clockwise to the radial through (x2, y2).
    void Pie(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, std::int32_t x1,
             std::int32_t y1, std::int32_t x2, std::int32_t y2);

    // ---- text (top-left of the text cell at the point; rotated fonts turn about it) ----
    std::int32_t TextWidth(std::string_view text);
    std::int32_t TextWidthQt(const QString& text);
    // Height of the text cell (ascent and descent).
    std::int32_t TextHeight(std::string_view text);
    std::int32_t FontAscent();
    void TextOut(std::int32_t x, std::int32_t y, std::string_view text);
    // Text clipped to `clip`.
    void TextRect(const TfrRect& clip, std::int32_t x, std::int32_t y, std::string_view text);
    // Each character at the running sum of `advances` (one per character).
    void TextOutAdvances(const TfrRect* clip, std::int32_t x, std::int32_t y, std::string_view text,
                         const std::vector<std::int32_t>& advances);
    // The characters spread so that the text spans exactly `extent` pixels.
    void TextOutExtent(const TfrRect* clip, std::int32_t x, std::int32_t y, std::string_view text,
                       std::int32_t extent);
    // Extra pixels after every character (measuring and drawing).
    void SetTextCharacterExtra(std::int32_t extra);
    std::int32_t TextCharacterExtra() const { return charExtra_; }
    // Spreads `extra` pixels over the `breaks` spaces of the next texts; 0 switches it off.
    void SetTextJustification(std::int32_t extra, std::int32_t breaks);
    // Width and height of a multi-line text (lines broken at CR LF) laid out
    // with words wrapped at `maxWidth` (0: no wrapping).
    std::pair<std::int32_t, std::int32_t> MeasureTextBlock(std::string_view text, std::int32_t maxWidth);

    // ---- clipping ----
    void SetClipRect(const TfrRect& r);
    void IntersectClipRect(const TfrRect& r);
    void ExcludeClipRect(const TfrRect& r);
    void ResetClip();
    bool RectVisible(const TfrRect& r) const;
    // The clip as rectangles (empty: no clip) and a clip made of them.
    std::vector<TfrRect> ClipRegion() const;
    void SetClipRegion(const std::vector<TfrRect>& region);

    // ---- pictures ----
    // The image stretched into r (nearest pixel: device-independent bits copied).
    void StretchDraw(const TfrRect& r, const QImage& image);
    // The image at its own size.
    void Draw(std::int32_t x, std::int32_t y, const QImage& image);
    // The brush's 8 x 8 pattern over left..right-1 by top..bottom-1.
    void PatternFill(const TfrRect& r, const TfrBitmap8x8& pattern);
    // A recording replayed stretched into r.
    void StretchDraw(const TfrRect& r, const TfrMetafile& metafile);

    // The Qt font of Font with the current spacing; metrics cached per font.
    const QFont& CurrentQtFont();
    // Number of texts this canvas has measured so far (widths it had not cached).
    std::size_t TextsMeasured() const;
    const QFontMetricsF& Metrics();

private:
    void applyPen();
    void applyBrush();
    void applyFont();
    void drawTextAt(std::int32_t x, std::int32_t y, std::string_view text, const QFont& font);
    bool penVisible() const;
    bool brushVisible() const;

    struct FontCache;
    std::unique_ptr<QPainter> ownPainter_;
    QPainter* painter_ = nullptr;
    TfrDeviceKind kind_ = TfrDeviceKind::Display;
    std::int32_t posX_ = 0, posY_ = 0;
    std::int32_t charExtra_ = 0;
    std::int32_t justifyExtra_ = 0, justifyBreaks_ = 0;
    std::unique_ptr<FontCache> fonts_;
};

// A recording of drawing (a QPicture) of a given size in its own units, 96 per
// inch; replayed stretched into any rectangle. Its texts can be enumerated: a
// recording paint engine collects every text drawn on replay.
class TfrMetafile {
public:
    TfrMetafile(std::int32_t width, std::int32_t height);
    ~TfrMetafile();
    TfrMetafile(const TfrMetafile&) = delete;
    TfrMetafile& operator=(const TfrMetafile&) = delete;

    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    QPicture& Picture() { return *picture_; }
    const QPicture& Picture() const { return *picture_; }

    struct TextRecord {
        std::int32_t X = 0, Y = 0; // top-left of the text cell, in the metafile's units
        std::string Text;          // UTF-8
        // Number of the drawing call that drew it, every kind of call counted
        // from 0 in drawing order.
        std::int32_t Index = 0;
        // The box around the drawn text (a turned text: around its turned cell),
        // in the metafile's units, right and bottom exclusive.
        std::int32_t BoundsLeft = 0, BoundsTop = 0, BoundsRight = 0, BoundsBottom = 0;
    };
    std::vector<TextRecord> Texts() const;

private:
    std::unique_ptr<QPicture> picture_;
    std::int32_t width_, height_;
};

// The one measuring surface: a QImage at 96 pixels per inch and its canvas.
// Every wrap and every width measured for a report comes from here, so the
// layout does not depend on the device the report is drawn on.
class TfrTempBitmap {
public:
    TfrTempBitmap();
    ~TfrTempBitmap();
    TfrCanvas& Canvas() { return *canvas_; }
    // The bitmap itself, for layouts that measure on it (rich text).
    QImage& Image() { return *image_; }
    static constexpr double kPixelsPerInch = 96;

private:
    std::unique_ptr<QImage> image_;
    std::unique_ptr<TfrCanvas> canvas_;
};

// The engine's measuring canvas (frEngine().TempBitmap, made on first use when
// start-up has not made it).
TfrCanvas& frTempCanvas();
TfrTempBitmap& frTempBitmap();
