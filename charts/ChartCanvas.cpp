#include "charts/ChartCanvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zalb::charts {

int toPixel(double value, Rounding rounding)
{
    if (std::isnan(value))
        return 0;
    double whole = 0;
    switch (rounding) {
    case Rounding::truncate: whole = std::trunc(value); break;
    case Rounding::nearestEven: whole = std::nearbyint(value); break; // default mode: ties to even
    case Rounding::floor: whole = std::floor(value); break;
    }
    whole = std::clamp(whole, -static_cast<double>(pixelLimit), static_cast<double>(pixelLimit));
    return static_cast<int>(whole);
}

QFont chartFont(bool bold)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(11); // 8 points at 96 dots per inch
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferDefault);
    return font;
}

Canvas::Canvas(QImage& image)
    : image_(image)
    , bits_(reinterpret_cast<QRgb*>(image.bits())) // detaches now, before any painter holds the buffer
    , width_(image.width())
    , height_(image.height())
    , stride_(static_cast<int>(image.bytesPerLine() / 4))
{
}

Canvas::~Canvas() = default;

QPainter& Canvas::painter()
{
    if (!painter_) {
        painter_ = std::make_unique<QPainter>(&image_);
        painter_->setRenderHint(QPainter::Antialiasing, false);
        painter_->setRenderHint(QPainter::TextAntialiasing, true);
    }
    return *painter_;
}

void Canvas::fill(TColor color)
{
    fillRect(0, 0, width_, height_, color);
}

void Canvas::fillRect(int x1, int y1, int x2, int y2, TColor color)
{
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, width_);
    y2 = std::min(y2, height_);
    if (x1 >= x2 || y1 >= y2)
        return;
    const QRgb rgb = toRgb(color);
    for (int y = y1; y < y2; ++y)
        std::fill(bits_ + y * stride_ + x1, bits_ + y * stride_ + x2, rgb);
}

void Canvas::setPixel(int x, int y, TColor color)
{
    plot(x, y, toRgb(color), PenMode::copy);
}

TColor Canvas::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return clWhite;
    return fromRgb(bits_[y * stride_ + x]);
}

void Canvas::plot(int x, int y, QRgb rgb, PenMode mode)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    QRgb& target = bits_[y * stride_ + x];
    target = mode == PenMode::xorPen ? (target ^ (rgb & 0x00FFFFFFu)) : rgb;
}

namespace {

// floor((2a + b) / 2b) for b > 0: a / b rounded, halves up.
long long roundedQuotient(long long a, long long b)
{
    long long n = 2 * a + b, d = 2 * b;
    long long q = n / d;
    if ((n % d != 0) && (n < 0))
        --q;
    return q;
}

} // namespace

void Canvas::thinLine(int x1, int y1, int x2, int y2, const Pen& pen, bool withLast)
{
    const QRgb rgb = toRgb(pen.color);
    if (y1 == y2 && pen.style == PenStyle::solid && pen.mode == PenMode::copy) {
        // Horizontal runs (grids, zones, shading) in one fill.
        if (y1 < 0 || y1 >= height_ || (x1 == x2 && !withLast))
            return;
        int from = x1 < x2 ? x1 : (withLast ? x2 : x2 + 1);
        int to = x1 < x2 ? (withLast ? x2 + 1 : x2) : x1 + 1;
        from = std::max(from, 0);
        to = std::min(to, width_);
        if (from < to)
            std::fill(bits_ + y1 * stride_ + from, bits_ + y1 * stride_ + to, rgb);
        return;
    }
    const long long dx = static_cast<long long>(x2) - x1, dy = static_cast<long long>(y2) - y1;
    const long long steps = std::max(std::llabs(dx), std::llabs(dy)) + (withLast ? 1 : 0);
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const long long major = xMajor ? std::llabs(dx) : std::llabs(dy);
    const int majorSign = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const long long minorDelta = xMajor ? dy : dx;
    // Walk only the part of the major axis that can land inside the picture.
    const int majorStart = xMajor ? x1 : y1;
    const int majorSize = xMajor ? width_ : height_;
    long long first = 0, last = steps - 1;
    if (majorSign > 0) {
        first = std::max(first, static_cast<long long>(-majorStart));
        last = std::min(last, static_cast<long long>(majorSize - 1 - majorStart));
    } else {
        first = std::max(first, static_cast<long long>(majorStart - (majorSize - 1)));
        last = std::min(last, static_cast<long long>(majorStart));
    }
    for (long long i = first; i <= last; ++i) {
        if (pen.style == PenStyle::dotted && (i % 6) >= 3)
            continue;
        const long long minor = minorDelta == 0 ? 0 : roundedQuotient(i * minorDelta, major);
        const int x = xMajor ? static_cast<int>(x1 + majorSign * i) : static_cast<int>(x1 + minor);
        const int y = xMajor ? static_cast<int>(y1 + minor) : static_cast<int>(y1 + majorSign * i);
        plot(x, y, rgb, pen.mode);
    }
}

void Canvas::line(int x1, int y1, int x2, int y2, const Pen& pen)
{
    const int reach = pen.width; // a wide pen reaches this far beside its line
    if ((x1 < -reach && x2 < -reach) || (y1 < -reach && y2 < -reach) || (x1 >= width_ + reach && x2 >= width_ + reach) ||
        (y1 >= height_ + reach && y2 >= height_ + reach))
        return;
    thinLine(x1, y1, x2, y2, pen, false);
    if (pen.width < 2)
        return;
    // A wide pen as parallel lines across the main direction.
    const bool xMajor = std::abs(x2 - x1) >= std::abs(y2 - y1);
    for (int k = 1; k < pen.width; ++k) {
        const int off = (k % 2 == 1) ? (k + 1) / 2 : -(k / 2);
        if (xMajor)
            thinLine(x1, y1 + off, x2, y2 + off, pen, false);
        else
            thinLine(x1 + off, y1, x2 + off, y2, pen, false);
    }
}

void Canvas::polyline(const std::vector<QPoint>& points, const Pen& pen)
{
    for (std::size_t i = 1; i < points.size(); ++i)
        line(points[i - 1].x(), points[i - 1].y(), points[i].x(), points[i].y(), pen);
}

void Canvas::polygon(const std::vector<QPoint>& points, TColor brush, const Pen* outline)
{
    if (points.empty())
        return;
    QPolygon polygon;
    polygon.reserve(static_cast<int>(points.size()));
    for (const QPoint& point : points)
        polygon.append(point);
    QPainter& p = painter();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgb(toRgb(brush)));
    p.drawPolygon(polygon, Qt::OddEvenFill);
    if (!outline)
        return;
    polyline(points, *outline);
    const QPoint& a = points.back();
    const QPoint& b = points.front();
    line(a.x(), a.y(), b.x(), b.y(), *outline);
}

void Canvas::ellipse(int x1, int y1, int x2, int y2, const Pen& pen, const TColor* brush)
{
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    if (x2 - x1 < 1 || y2 - y1 < 1)
        return;
    QPainter& p = painter();
    QPen qpen(QColor::fromRgb(toRgb(pen.color)));
    qpen.setWidth(pen.width <= 1 ? 0 : pen.width);
    if (pen.style == PenStyle::dotted)
        qpen.setDashPattern({3, 3});
    p.setPen(qpen);
    p.setBrush(brush ? QBrush(QColor::fromRgb(toRgb(*brush))) : QBrush(Qt::NoBrush));
    // An aliased outline covers its rectangle plus one pixel: the box ends at x2 - 1.
    p.drawEllipse(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
}

void Canvas::pie(int x1, int y1, int x2, int y2, double startDegrees, double spanDegrees, TColor color)
{
    if (x2 - x1 < 1 || y2 - y1 < 1)
        return;
    QPainter& p = painter();
    const QColor qcolor = QColor::fromRgb(toRgb(color));
    p.setPen(QPen(qcolor, 0));
    p.setBrush(qcolor);
    // Qt counts counter-clockwise in sixteenths of a degree.
    p.drawPie(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1), static_cast<int>(std::lround(-startDegrees * 16)),
              static_cast<int>(std::lround(-spanDegrees * 16)));
}

void Canvas::text(int x, int y, const std::string& text, TColor color, const QFont& font)
{
    if (text.empty())
        return;
    QPainter& p = painter();
    p.setFont(font);
    p.setPen(QColor::fromRgb(toRgb(color)));
    const QFontMetrics metrics(font);
    p.drawText(QPoint(x, y + metrics.ascent()), QString::fromStdString(text));
}

int Canvas::textWidth(const std::string& text, const QFont& font)
{
    return QFontMetrics(font).horizontalAdvance(QString::fromStdString(text));
}

int Canvas::textHeight(const QFont& font)
{
    return QFontMetrics(font).height();
}

namespace {

// Applies `combine(dst, src)` to each pixel of the part both pictures share.
template <typename Combine>
void combinePictures(QImage& destination, const QImage& source, Combine combine)
{
    const int w = std::min(destination.width(), source.width());
    const int h = std::min(destination.height(), source.height());
    for (int y = 0; y < h; ++y) {
        auto* dst = reinterpret_cast<QRgb*>(destination.scanLine(y));
        const auto* src = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < w; ++x)
            combine(dst[x], src[x]);
    }
}

} // namespace

void andCopy(QImage& destination, const QImage& source)
{
    combinePictures(destination, source, [](QRgb& dst, QRgb src) { dst &= src; });
}

void transparentCopy(QImage& destination, const QImage& source, TColor transparent)
{
    const QRgb key = toRgb(transparent) & 0x00FFFFFFu;
    combinePictures(destination, source, [key](QRgb& dst, QRgb src) {
        if ((src & 0x00FFFFFFu) != key)
            dst = src;
    });
}

} // namespace zalb::charts

namespace zalb::charts {

void shadeLabelBands(Canvas& canvas)
{
    const int w = canvas.width(), h = canvas.height();
    TColor shade = 0xFDFDFD;
    for (int x = 0; x < 40; x += 2, shade -= 0x020202)
        canvas.line(x, 0, x, h - 30, Pen{shade});
    shade = 0xFDFDFD;
    for (int y = h; y > h - 30; y -= 2, shade -= 0x020202)
        canvas.line(40, y, w, y, Pen{shade});
}

} // namespace zalb::charts
