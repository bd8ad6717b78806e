#include "reportengine/FR_Canvas.h"

#include "reportengine/FR_Class.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPicture>
#include <QRegion>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace {

// Windows' classic system colours, 0xRRGGBB, by system colour index.
constexpr std::array<std::uint32_t, 31> kSystemColors = {
    0xD4D0C8, 0x3A6EA5, 0x0A246A, 0x808080, 0xD4D0C8, 0xFFFFFF, 0x000000, 0x000000,
    0x000000, 0xFFFFFF, 0xD4D0C8, 0xD4D0C8, 0x808080, 0x0A246A, 0xFFFFFF, 0xD4D0C8,
    0x808080, 0x808080, 0x000000, 0xD4D0C8, 0xFFFFFF, 0x404040, 0xD4D0C8, 0x000000,
    0xFFFFE1, 0xB5B5B5, 0x000080, 0xA6CAF0, 0xC0C0C0, 0x316AC5, 0xD4D0C8,
};

bool isNone(std::int32_t color)
{
    return color == clNone;
}

std::int32_t onDevice(std::int32_t v)
{
    return frOnDevice(v);
}

TfrRect onDevice(const TfrRect& r)
{
    return {onDevice(r.Left), onDevice(r.Top), onDevice(r.Right), onDevice(r.Bottom)};
}

void onDevice(std::int32_t& left, std::int32_t& top, std::int32_t& right, std::int32_t& bottom)
{
    left = onDevice(left);
    top = onDevice(top);
    right = onDevice(right);
    bottom = onDevice(bottom);
}

QRect qrect(const TfrRect& box)
{
    const TfrRect r = onDevice(box);
    return QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1));
}

QString qtext(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

const char* substituteFace(const std::string& name)
{
    struct Face {
        const char* name;
        const char* face;
    };
    static constexpr Face faces[] = {
        {"Arial", "Liberation Sans"},
        {"Helvetica", "Liberation Sans"},
        {"MS Sans Serif", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
    };
    for (const Face& f : faces)
        if (frSameText(name, f.name))
            return f.face;
    return nullptr;
}

QVector<qreal> dashesOf(TfrPenStyle style)
{
    switch (style) {
    case psDash: return {18, 6};
    case psDot: return {3, 3};
    case psDashDot: return {9, 6, 3, 6};
    case psDashDotDot: return {9, 3, 3, 3, 3, 3};
    default: return {};
    }
}

QPaintDevice* deviceOf(QPainter* p)
{
    return p ? p->device() : nullptr;
}

} // namespace

std::int32_t frFontPixels(double points, double ppi)
{
    const double px = std::nearbyint(points * ppi / 72.0);
    // A size from a hostile record stays a size a font engine can render.
    return static_cast<std::int32_t>(std::clamp(px, -static_cast<double>(kMaxFontPixels), static_cast<double>(kMaxFontPixels)));
}

TfrCanvasFont frCanvasFont(const TfrFont& font, std::int32_t pixelHeight, std::int32_t orientation)
{
    TfrCanvasFont f;
    f.Name = font.Name;
    f.PixelHeight = pixelHeight;
    f.Bold = font.Style.Bold;
    f.Italic = font.Style.Italic;
    f.Underline = font.Style.Underline;
    f.StrikeOut = font.Style.StrikeOut;
    f.Color = font.Color;
    f.Charset = font.Charset;
    f.Orientation = orientation;
    return f;
}

QFont frQtFont(const TfrCanvasFont& font)
{
    QFont f;
    const char* face = substituteFace(font.Name);
    f.setFamily(face ? QString::fromLatin1(face) : QString::fromStdString(font.Name));
    f.setPixelSize(std::clamp(font.PixelHeight, 1, kMaxFontPixels));
    f.setBold(font.Bold);
    f.setItalic(font.Italic);
    f.setUnderline(font.Underline);
    f.setStrikeOut(font.StrikeOut);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    f.setKerning(true);
    return f;
}

std::uint32_t frSystemColor(std::uint32_t index)
{
    return index < kSystemColors.size() ? kSystemColors[index] : 0;
}

QColor frQtColor(std::int32_t color)
{
    if (isNone(color))
        return QColor(Qt::transparent);
    const auto c = static_cast<std::uint32_t>(color);
    if (c & 0x80000000u) {
        const std::uint32_t rgb = frSystemColor(c & 0xFF);
        return QColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                      static_cast<int>(rgb & 0xFF));
    }
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

// ---- fonts and their metrics, cached per font -----------------------------------

struct TfrCanvas::FontCache {
    struct Entry {
        QFont font;
        std::unique_ptr<QFontMetricsF> metrics;
        // Widths of texts measured in this font; report values repeat.
        QHash<QString, std::int32_t> widths;
    };
    static constexpr qsizetype kMaxWidths = 8192;
    static constexpr std::size_t kMaxFonts = 256;
    std::map<std::string, Entry> entries;
    Entry* current = nullptr;
    TfrCanvasFont currentFont;
    std::int32_t currentExtra = 0;
    bool valid = false;
    std::size_t measured = 0;

    static std::string key(const TfrCanvasFont& f, std::int32_t extra)
    {
        return f.Name + '\x1f' + std::to_string(f.PixelHeight) + (f.Bold ? 'b' : '-') + (f.Italic ? 'i' : '-') +
               (f.Underline ? 'u' : '-') + (f.StrikeOut ? 's' : '-') + std::to_string(extra);
    }
};

// ---- canvas ----------------------------------------------------------------------

namespace {

TfrDeviceKind kindOf(const QPaintDevice& device)
{
    switch (device.devType()) {
    case QInternal::Printer: return TfrDeviceKind::Printer;
    case QInternal::Picture: return TfrDeviceKind::Metafile;
    default: return TfrDeviceKind::Display;
    }
}

void prepare(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

} // namespace

TfrCanvas::TfrCanvas(QPaintDevice& device) : TfrCanvas(device, kindOf(device)) {}

TfrCanvas::TfrCanvas(QPaintDevice& device, TfrDeviceKind kind)
    : ownPainter_(std::make_unique<QPainter>(&device)), painter_(ownPainter_.get()), kind_(kind),
      fonts_(std::make_unique<FontCache>())
{
    prepare(*painter_);
}

TfrCanvas::TfrCanvas(TfrMetafile& metafile) : TfrCanvas(metafile.Picture(), TfrDeviceKind::Metafile) {}

TfrCanvas::TfrCanvas(QPainter& painter, TfrDeviceKind kind)
    : painter_(&painter), kind_(kind), fonts_(std::make_unique<FontCache>())
{
    prepare(*painter_);
}

TfrCanvas::~TfrCanvas()
{
    if (ownPainter_ && ownPainter_->isActive())
        ownPainter_->end();
}

QPaintDevice* TfrCanvas::Device() const
{
    return deviceOf(painter_);
}

double TfrCanvas::LetterSpacing(double pixels) const
{
    // Qt's printer engine takes a font's absolute letter spacing in points.
    const QPaintDevice* d = Device();
    if (d && d->devType() == QInternal::Printer && PixelsPerInchX() > 0)
        return pixels * 72.0 / PixelsPerInchX();
    return pixels;
}

double TfrCanvas::PixelsPerInchX() const
{
    if (kind_ == TfrDeviceKind::Metafile)
        return 96;
    const QPaintDevice* d = Device();
    return d ? d->logicalDpiX() : 96;
}

double TfrCanvas::PixelsPerInchY() const
{
    if (kind_ == TfrDeviceKind::Metafile)
        return 96;
    const QPaintDevice* d = Device();
    return d ? d->logicalDpiY() : 96;
}

bool TfrCanvas::penVisible() const
{
    return Pen.Style != psClear && !isNone(Pen.Color);
}

bool TfrCanvas::brushVisible() const
{
    return Brush.Style != bsClear && (Brush.Style == bsPattern || !isNone(Brush.Color));
}

void TfrCanvas::applyPen()
{
    if (!penVisible()) {
        painter_->setPen(Qt::NoPen);
        return;
    }
    QPen pen(frQtColor(Pen.Color));
    pen.setWidth(std::clamp(Pen.Width, 1, frMaxPenWidth));
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    const QVector<qreal> dashes = dashesOf(Pen.Style);
    if (!dashes.isEmpty())
        pen.setDashPattern(dashes);
    painter_->setPen(pen);
    painter_->setCompositionMode(Pen.Mode == pmXor && Device() && Device()->devType() == QInternal::Image
                                     ? QPainter::RasterOp_SourceXorDestination
                                     : QPainter::CompositionMode_SourceOver);
}

void TfrCanvas::applyBrush()
{
    if (!brushVisible()) {
        painter_->setBrush(Qt::NoBrush);
        return;
    }
    if (Brush.Style == bsPattern) {
        QImage tile(8, 8, QImage::Format_RGB32);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                tile.setPixelColor(x, y, frQtColor(static_cast<std::int32_t>(Brush.Pattern[static_cast<std::size_t>(y * 8 + x)])));
        painter_->setBrush(QBrush(tile));
        return;
    }
    painter_->setBrush(QBrush(frQtColor(Brush.Color), Brush.Style == bsCross ? Qt::CrossPattern : Qt::SolidPattern));
}

void TfrCanvas::MoveTo(std::int32_t x, std::int32_t y)
{
    posX_ = x;
    posY_ = y;
}

void TfrCanvas::LineTo(std::int32_t x, std::int32_t y)
{
    Line(posX_, posY_, x, y);
    posX_ = x;
    posY_ = y;
}

void TfrCanvas::Line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    onDevice(x1, y1, x2, y2);
    if (!penVisible() || (x1 == x2 && y1 == y2))
        return;
    applyPen();
    // The gaps of a styled line show the brush colour unless the brush is clear.
    const bool opaqueGaps = Pen.Style != psSolid && Brush.Style != bsClear && !isNone(Brush.Color);
    painter_->setBackgroundMode(opaqueGaps ? Qt::OpaqueMode : Qt::TransparentMode);
    if (opaqueGaps)
        painter_->setBackground(frQtColor(Brush.Color));
    if (std::max(1, Pen.Width) == 1) {
        // Up to the pixel before the end point, both ends drawn (Qt orders a
        // line's ends itself, so which end a flat cap drops is not ours to choose).
        const int dx = x2 - x1, dy = y2 - y1;
        const int steps = std::max(std::abs(dx), std::abs(dy));
        if (steps == 1) {
            painter_->drawPoint(x1, y1);
            return;
        }
        const double k = static_cast<double>(steps - 1) / steps;
        const QPoint end(x1 + static_cast<int>(std::nearbyint(dx * k)), y1 + static_cast<int>(std::nearbyint(dy * k)));
        QPen pen = painter_->pen();
        pen.setCapStyle(Qt::SquareCap);
        painter_->setPen(pen);
        painter_->drawLine(QPoint(x1, y1), end);
        return;
    }
    painter_->drawLine(QPointF(x1 + 0.5, y1 + 0.5), QPointF(x2 + 0.5, y2 + 0.5));
}

void TfrCanvas::Polyline(const std::vector<std::pair<std::int32_t, std::int32_t>>& points)
{
    if (points.size() < 2)
        return;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const auto& a = points[i - 1];
        const auto& b = points[i];
        Line(a.first, a.second, b.first, b.second);
    }
}

void TfrCanvas::Polygon(const std::vector<std::pair<std::int32_t, std::int32_t>>& points)
{
    if (points.size() < 3)
        return;
    QPolygon poly;
    for (const auto& p : points)
        poly << QPoint(p.first, p.second);
    if (brushVisible()) {
        painter_->setPen(Qt::NoPen);
        applyBrush();
        painter_->drawPolygon(poly, Qt::OddEvenFill);
    }
    if (penVisible() && std::max(1, Pen.Width) > 1) {
        // A wide outline joins its corners.
        applyPen();
        painter_->setBrush(Qt::NoBrush);
        QPolygonF shifted;
        for (const auto& p : points)
            shifted << QPointF(p.first + 0.5, p.second + 0.5);
        painter_->drawPolygon(shifted);
    } else if (penVisible()) {
        std::vector<std::pair<std::int32_t, std::int32_t>> closed = points;
        closed.push_back(points.front());
        for (std::size_t i = 1; i < closed.size(); ++i)
            Line(closed[i - 1].first, closed[i - 1].second, closed[i].first, closed[i].second);
    }
}

void TfrCanvas::Rectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
{
    onDevice(left, top, right, bottom);
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    if (right - left < 1 || bottom - top < 1)
        return;
    if (brushVisible())
        FillRect({left, top, right, bottom});
    if (!penVisible())
        return;
    applyPen();
    painter_->setBrush(Qt::NoBrush);
    const int w = std::max(1, Pen.Width);
    if (w == 1) {
        painter_->drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
        return;
    }
    // A wide outline is centred on the one-pixel outline, as wide lines are.
    painter_->drawRect(QRectF(left + 0.5, top + 0.5, right - left - 1, bottom - top - 1));
}

void TfrCanvas::FillRect(const TfrRect& box)
{
    const TfrRect r = onDevice(box);
    if (r.Right <= r.Left || r.Bottom <= r.Top || !brushVisible())
        return;
    const QRect q(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (Brush.Style == bsSolid) {
        painter_->fillRect(q, frQtColor(Brush.Color));
        return;
    }
    applyBrush();
    painter_->fillRect(q, painter_->brush());
}

void TfrCanvas::RoundRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                          std::int32_t cornerWidth, std::int32_t cornerHeight)
{
    onDevice(left, top, right, bottom);
    if (right - left < 1 || bottom - top < 1)
        return;
    applyPen();
    applyBrush();
    painter_->drawRoundedRect(QRect(left, top, right - left - 1, bottom - top - 1), cornerWidth / 2.0,
                              cornerHeight / 2.0, Qt::AbsoluteSize);
}

void TfrCanvas::Ellipse(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
{
    onDevice(left, top, right, bottom);
    if (right - left < 1 || bottom - top < 1)
        return;
    applyPen();
    applyBrush();
    painter_->drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
}

void TfrCanvas::Pie(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, std::int32_t x1,
                    std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    onDevice(left, top, right, bottom);
    if (right - left < 1 || bottom - top < 1)
        return;
    const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
    const double a1 = std::atan2(cy - y1, x1 - cx) * 180 / M_PI;
    double a2 = std::atan2(cy - y2, x2 - cx) * 180 / M_PI;
    double span = a2 - a1;
    if (span <= 0)
        span += 360;
    applyPen();
    applyBrush();
    painter_->drawPie(QRect(left, top, right - left - 1, bottom - top - 1), static_cast<int>(std::nearbyint(a1 * 16)),
                      static_cast<int>(std::nearbyint(span * 16)));
}

// ---- text --------------------------------------------------------------------------

void TfrCanvas::applyFont()
{
    FontCache& c = *fonts_;
    if (c.valid && c.currentFont.Name == Font.Name && c.currentFont.PixelHeight == Font.PixelHeight &&
        c.currentFont.Bold == Font.Bold && c.currentFont.Italic == Font.Italic &&
        c.currentFont.Underline == Font.Underline && c.currentFont.StrikeOut == Font.StrikeOut &&
        c.currentExtra == charExtra_)
        return;
    const std::string key = FontCache::key(Font, charExtra_);
    auto it = c.entries.find(key);
    if (it == c.entries.end() && c.entries.size() >= FontCache::kMaxFonts) {
        c.entries.clear();
        c.current = nullptr;
    }
    if (it == c.entries.end()) {
        FontCache::Entry e;
        e.font = frQtFont(Font);
        if (charExtra_ != 0)
            e.font.setLetterSpacing(QFont::AbsoluteSpacing, LetterSpacing(charExtra_));
        QPaintDevice* d = Device();
        e.metrics = d ? std::make_unique<QFontMetricsF>(e.font, d) : std::make_unique<QFontMetricsF>(e.font);
        it = c.entries.emplace(key, std::move(e)).first;
    }
    c.current = &it->second;
    c.currentFont = Font;
    c.currentExtra = charExtra_;
    c.valid = true;
}

const QFont& TfrCanvas::CurrentQtFont()
{
    applyFont();
    return fonts_->current->font;
}

std::size_t TfrCanvas::TextsMeasured() const
{
    return fonts_->measured;
}

const QFontMetricsF& TfrCanvas::Metrics()
{
    applyFont();
    return *fonts_->current->metrics;
}

std::int32_t TfrCanvas::TextWidth(std::string_view text)
{
    if (text.empty())
        return 0;
    return TextWidthQt(qtext(text));
}

std::int32_t TfrCanvas::TextWidthQt(const QString& text)
{
    if (text.isEmpty())
        return 0;
    applyFont();
    FontCache::Entry& e = *fonts_->current;
    const auto it = e.widths.constFind(text);
    if (it != e.widths.constEnd())
        return *it;
    if (e.widths.size() >= FontCache::kMaxWidths)
        e.widths.clear();
    const auto w = static_cast<std::int32_t>(std::nearbyint(e.metrics->horizontalAdvance(text)));
    e.widths.insert(text, w);
    ++fonts_->measured;
    return w;
}

std::int32_t TfrCanvas::TextHeight(std::string_view /*text*/)
{
    const QFontMetricsF& m = Metrics();
    return static_cast<std::int32_t>(std::ceil(m.ascent() + m.descent()));
}

std::int32_t TfrCanvas::FontAscent()
{
    return static_cast<std::int32_t>(std::nearbyint(Metrics().ascent()));
}

void TfrCanvas::drawTextAt(std::int32_t x, std::int32_t y, std::string_view text, const QFont& font)
{
    if (isNone(Font.Color))
        return;
    // A whole-pixel baseline: the same glyph rows on every device and on replay.
    const double ascent = std::nearbyint(Metrics().ascent());
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_->setFont(font);
    painter_->setPen(frQtColor(Font.Color));
    if (Font.Orientation == 0) {
        painter_->drawText(QPointF(x, y + ascent), qtext(text));
        return;
    }
    painter_->save();
    painter_->translate(x, y);
    painter_->rotate(-Font.Orientation / 10.0);
    painter_->drawText(QPointF(0, ascent), qtext(text));
    painter_->restore();
}

void frShrinkFontToFit(TfrCanvas& canvas, std::string_view text, std::int32_t extent)
{
    if (canvas.Font.PixelHeight <= 1 || canvas.TextWidth(text) <= extent)
        return;
    // fits: a height at which the text fits (or 1); tooWide: one at which it does not.
    std::int32_t fits = 1, tooWide = canvas.Font.PixelHeight;
    while (tooWide - fits > 1) {
        const std::int32_t middle = fits + (tooWide - fits) / 2;
        canvas.Font.PixelHeight = middle;
        if (canvas.TextWidth(text) <= extent)
            fits = middle;
        else
            tooWide = middle;
    }
    canvas.Font.PixelHeight = fits;
}

void TfrCanvas::TextOut(std::int32_t x, std::int32_t y, std::string_view text)
{
    if (text.empty())
        return;
    if (justifyBreaks_ > 0 && justifyExtra_ != 0) {
        QFont f = CurrentQtFont();
        f.setWordSpacing(static_cast<double>(justifyExtra_) / justifyBreaks_);
        drawTextAt(x, y, text, f);
        return;
    }
    drawTextAt(x, y, text, CurrentQtFont());
}

void TfrCanvas::TextRect(const TfrRect& clip, std::int32_t x, std::int32_t y, std::string_view text)
{
    if (text.empty() || clip.Right <= clip.Left || clip.Bottom <= clip.Top)
        return;
    painter_->save();
    painter_->setClipRect(qrect(clip), Qt::IntersectClip);
    TextOut(x, y, text);
    painter_->restore();
}

void TfrCanvas::TextOutAdvances(const TfrRect* clip, std::int32_t x, std::int32_t y, std::string_view text,
                                const std::vector<std::int32_t>& advances)
{
    const QString s = qtext(text);
    painter_->save();
    if (clip)
        painter_->setClipRect(qrect(*clip), Qt::IntersectClip);
    const QFont& f = CurrentQtFont();
    std::int32_t at = x;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QString ch = s.mid(i, 1);
        drawTextAt(at, y, ch.toStdString(), f);
        at += i < static_cast<qsizetype>(advances.size()) ? advances[static_cast<std::size_t>(i)]
                                                          : static_cast<std::int32_t>(Metrics().horizontalAdvance(ch));
    }
    painter_->restore();
}

void TfrCanvas::TextOutExtent(const TfrRect* clip, std::int32_t x, std::int32_t y, std::string_view text,
                              std::int32_t extent)
{
    if (text.empty())
        return;
    const QString s = qtext(text);
    const double natural = Metrics().horizontalAdvance(s);
    QFont f = CurrentQtFont();
    if (s.size() > 1 && std::abs(natural - extent) > 0.01) {
        const double spread = (extent - natural) / static_cast<double>(s.size() - 1);
        f.setLetterSpacing(QFont::AbsoluteSpacing, LetterSpacing(charExtra_ + spread));
    }
    painter_->save();
    if (clip)
        painter_->setClipRect(qrect(*clip), Qt::IntersectClip);
    drawTextAt(x, y, text, f);
    painter_->restore();
}

void TfrCanvas::SetTextCharacterExtra(std::int32_t extra)
{
    charExtra_ = extra;
}

void TfrCanvas::SetTextJustification(std::int32_t extra, std::int32_t breaks)
{
    justifyExtra_ = extra;
    justifyBreaks_ = breaks;
}

std::pair<std::int32_t, std::int32_t> TfrCanvas::MeasureTextBlock(std::string_view text, std::int32_t maxWidth)
{
    const QFontMetricsF& m = Metrics();
    QString s = qtext(text);
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = s.split(QLatin1Char('\n'));
    double width = 0;
    int count = 0;
    for (const QString& line : lines) {
        if (maxWidth > 0) {
            const QRectF r = m.boundingRect(QRectF(0, 0, maxWidth, 1e6), Qt::TextWordWrap, line);
            width = std::max(width, r.width());
            count += std::max(1, static_cast<int>(std::nearbyint(r.height() / m.lineSpacing())));
        } else {
            width = std::max(width, m.horizontalAdvance(line));
            ++count;
        }
    }
    return {static_cast<std::int32_t>(std::ceil(width)), static_cast<std::int32_t>(std::ceil(count * m.lineSpacing()))};
}

// ---- clipping --------------------------------------------------------------------

void TfrCanvas::SetClipRect(const TfrRect& r)
{
    painter_->setClipRect(qrect(r), Qt::ReplaceClip);
}

void TfrCanvas::IntersectClipRect(const TfrRect& r)
{
    painter_->setClipRect(qrect(r), Qt::IntersectClip);
}

void TfrCanvas::ExcludeClipRect(const TfrRect& r)
{
    QRegion region = painter_->hasClipping() ? painter_->clipRegion()
                                             : QRegion(0, 0, Device() ? Device()->width() : 0x7FFF,
                                                       Device() ? Device()->height() : 0x7FFF);
    painter_->setClipRegion(region.subtracted(QRegion(qrect(r))), Qt::ReplaceClip);
}

void TfrCanvas::ResetClip()
{
    painter_->setClipping(false);
}

bool TfrCanvas::RectVisible(const TfrRect& r) const
{
    const QRect q = qrect(r);
    if (painter_->hasClipping())
        return painter_->clipRegion().intersects(q);
    const QPaintDevice* d = Device();
    return !d || d->devType() == QInternal::Picture || QRect(0, 0, d->width(), d->height()).intersects(q);
}

std::vector<TfrRect> TfrCanvas::ClipRegion() const
{
    std::vector<TfrRect> rects;
    if (!painter_->hasClipping())
        return rects;
    for (const QRect& r : painter_->clipRegion())
        rects.push_back({r.left(), r.top(), r.right() + 1, r.bottom() + 1});
    return rects;
}

void TfrCanvas::SetClipRegion(const std::vector<TfrRect>& region)
{
    QRegion q;
    for (const TfrRect& r : region)
        q += qrect(r);
    painter_->setClipRegion(q, Qt::ReplaceClip);
}

// ---- pictures ----------------------------------------------------------------------

void TfrCanvas::StretchDraw(const TfrRect& box, const QImage& image)
{
    const TfrRect r = onDevice(box);
    if (image.isNull() || r.Right <= r.Left || r.Bottom <= r.Top)
        return;
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_->drawImage(QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top), image);
}

void TfrCanvas::Draw(std::int32_t x, std::int32_t y, const QImage& image)
{
    if (image.isNull())
        return;
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_->drawImage(QPoint(x, y), image);
}

void TfrCanvas::PatternFill(const TfrRect& r, const TfrBitmap8x8& pattern)
{
    const TfrBrush saved = Brush;
    Brush.Style = bsPattern;
    Brush.Pattern = pattern;
    FillRect(r);
    Brush = saved;
}

void TfrCanvas::StretchDraw(const TfrRect& box, const TfrMetafile& metafile)
{
    const TfrRect r = onDevice(box);
    if (metafile.Width() <= 0 || metafile.Height() <= 0 || r.Right <= r.Left || r.Bottom <= r.Top)
        return;
    painter_->save();
    painter_->translate(r.Left, r.Top);
    painter_->scale(static_cast<double>(r.Right - r.Left) / metafile.Width(),
                    static_cast<double>(r.Bottom - r.Top) / metafile.Height());
    painter_->drawPicture(0, 0, metafile.Picture());
    painter_->restore();
}

// ---- metafile ---------------------------------------------------------------------

namespace {

// A paint engine that draws nothing and keeps every text with its position.
class TextCollectingEngine : public QPaintEngine {
public:
    TextCollectingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & QPaintEngine::DirtyTransform)
            transform_ = state.transform();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { ++calls; }
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override { ++calls; }
    void drawPath(const QPainterPath&) override { ++calls; }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override { ++calls; }
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override { ++calls; }
    void drawLines(const QLineF*, int) override { ++calls; }
    void drawLines(const QLine*, int) override { ++calls; }
    void drawRects(const QRectF*, int) override { ++calls; }
    void drawRects(const QRect*, int) override { ++calls; }
    void drawPoints(const QPointF*, int) override { ++calls; }
    void drawPoints(const QPoint*, int) override { ++calls; }
    void drawEllipse(const QRectF&) override { ++calls; }
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override { ++calls; }
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        const QFontMetricsF m(item.font());
        // Back from the baseline to the top of the text cell, in the drawing's frame.
        const QPointF top = transform_.map(QPointF(p.x(), p.y() - m.ascent()));
        const QRectF cell(p.x(), p.y() - m.ascent(), m.horizontalAdvance(item.text()), m.ascent() + m.descent());
        const QRectF bounds = transform_.mapRect(cell);
        TfrMetafile::TextRecord r;
        r.X = static_cast<std::int32_t>(std::nearbyint(top.x()));
        r.Y = static_cast<std::int32_t>(std::nearbyint(top.y()));
        r.Text = item.text().toStdString();
        r.Index = calls++;
        r.BoundsLeft = static_cast<std::int32_t>(std::floor(bounds.left()));
        r.BoundsTop = static_cast<std::int32_t>(std::floor(bounds.top()));
        r.BoundsRight = static_cast<std::int32_t>(std::ceil(bounds.right()));
        r.BoundsBottom = static_cast<std::int32_t>(std::ceil(bounds.bottom()));
        texts.push_back(std::move(r));
    }
    Type type() const override { return QPaintEngine::User; }

    std::vector<TfrMetafile::TextRecord> texts;
    std::int32_t calls = 0;

private:
    QTransform transform_;
};

class TextCollectingDevice : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine; }
    mutable TextCollectingEngine engine;

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
        case PdmHeight: return 0x7FFF;
        case PdmWidthMM:
        case PdmHeightMM: return 0x7FFF * 254 / 960;
        case PdmNumColors: return 0x7FFFFFFF;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
        default: return QPaintDevice::metric(m);
        }
    }
};

} // namespace

TfrMetafile::TfrMetafile(std::int32_t width, std::int32_t height)
    : picture_(std::make_unique<QPicture>()), width_(width), height_(height)
{
    picture_->setBoundingRect(QRect(0, 0, std::max(0, width), std::max(0, height)));
}

TfrMetafile::~TfrMetafile() = default;

std::vector<TfrMetafile::TextRecord> TfrMetafile::Texts() const
{
    TextCollectingDevice device;
    {
        QPainter p(&device);
        p.drawPicture(0, 0, *picture_);
    }
    return std::move(device.engine.texts);
}

// ---- measuring surface -------------------------------------------------------------

TfrTempBitmap::TfrTempBitmap() : image_(std::make_unique<QImage>(16, 16, QImage::Format_RGB32))
{
    const int dpm = static_cast<int>(std::nearbyint(kPixelsPerInch / 0.0254));
    image_->setDotsPerMeterX(dpm);
    image_->setDotsPerMeterY(dpm);
    image_->fill(Qt::white);
    canvas_ = std::make_unique<TfrCanvas>(*image_, TfrDeviceKind::Display);
}

TfrTempBitmap::~TfrTempBitmap()
{
    canvas_.reset();
}

TfrTempBitmap& frTempBitmap()
{
    TfrEngine& e = frEngine();
    if (!e.TempBitmap)
        e.TempBitmap = std::make_unique<TfrTempBitmap>();
    return *e.TempBitmap;
}

TfrCanvas& frTempCanvas()
{
    return frTempBitmap().Canvas();
}
