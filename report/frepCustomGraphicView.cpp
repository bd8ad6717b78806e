#include "report/frepCustomGraphicView.h"

#include "charts/ChartStudy.h"
#include "platform/Pictures.h"
#include "reportengine/FR_Canvas.h"
#include "study/Signal.h"
#include "study/ZALBAnalyzer.h"
#include "study/ZALBStudy.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

using ChartCanvas = zalb::charts::Canvas;
using zalb::charts::Pen;
using zalb::charts::Rounding;
using zalb::charts::toPixel;

namespace zalb::report {

const char* chartColumn(const char* name)
{
    const int index = chartColumnIndex(name);
    return index < 0 ? nullptr : chartColumns[static_cast<std::size_t>(index)];
}

int chartColumnIndex(const char* column)
{
    if (!column)
        return -1;
    for (std::size_t i = 0; i < chartColumns.size(); ++i)
        if (std::strcmp(chartColumns[i], column) == 0)
            return static_cast<int>(i);
    return -1;
}

void ChartAxes::computeScales()
{
    xScale = plot.width() / (xMax - xMin);
    yScale = (plot.top - plot.bottom) / (yMax - yMin);
}

bool LabelPlacer::place(const ChartRect& box)
{
    if (!bounds_.contains(box))
        return false;
    for (const ChartRect& taken : taken_)
        if (taken.intersects(box))
            return false;
    taken_.push_back(box);
    return true;
}

int ChartAxes::x(double u) const { return toPixel((u - xMin) * xScale + 0.5, Rounding::truncate) + plot.left; }

int ChartAxes::y(double v) const { return toPixel((v - yMin) * yScale + 0.5, Rounding::truncate) + plot.bottom; }

namespace {

std::string fieldText(const char* field, std::size_t width)
{
    return std::string(field, strnlen(field, width));
}

void copyField(char* field, const char* text, std::size_t width)
{
    std::memset(field, 0, width);
    if (text)
        std::memcpy(field, text, strnlen(text, width));
}

} // namespace

std::string ChartSnapshot::periodTime(int k) const
{
    return fieldText(periodTimes.data() + 5 * k, 5);
}

std::string ChartSnapshot::limit(int k) const { return fieldText(limits.data() + 4 * k, 4); }

double ChartSnapshot::periodTimeOfDay(int k) const
{
    return zalb::charts::timeOfDay(periodTime(k).c_str()).value_or(0.0);
}

int ChartSnapshot::limitValue(int k) const { return zalb::charts::thresholdValue(limit(k).c_str()); }

void ChartSnapshot::copyFrom(const TZALBStudy& study)
{
    copyField(periodTimes.data() + 0, study.getSleepTime(), 5);
    copyField(periodTimes.data() + 5, study.getWakeupTime(), 5);
    copyField(periodTimes.data() + 10, study.getSpecialTimeInit(), 5);
    copyField(periodTimes.data() + 15, study.getSpecialTimeEnd(), 5);
    copyField(limits.data() + 0, study.getAsleepPD(), 4);
    copyField(limits.data() + 4, study.getAsleepPS(), 4);
    copyField(limits.data() + 8, study.getAwakePD(), 4);
    copyField(limits.data() + 12, study.getAwakePS(), 4);
    const TSignal* signal = study.getSignal();
    const int n = signal ? signal->size() : 0;
    sampleCount = n;
    times.resize(static_cast<std::size_t>(n));
    validFlags.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        times[static_cast<std::size_t>(i)] = signal->getTime(i);
        validFlags[static_cast<std::size_t>(i)] = signal->getValue("Rejected", i) == 0 ? 1 : 0;
    }
}

void ChartSnapshot::clear()
{
    sampleCount = 0;
    seriesCount = 0;
    times.clear();
    validFlags.clear();
}

} // namespace zalb::report

// ---------------------------------------------------------------- the base

TfrCustomGraphicView::TfrCustomGraphicView() { ObjectType = gtAddIn; }

void TfrCustomGraphicView::Draw(TfrCanvas& canvas)
{
    BeginDraw(&canvas);
    CalcGaps();
    // A chart object larger than any picture may be draws its frame only.
    if (Width > 0 && Height > 0 && zalb::picturePixelsFit(Width, Height)) {
        // One drawing layer for every surface: the chart's own picture at the
        // device's size and resolution.
        QImage picture(Width, Height, QImage::Format_RGB32);
        const double dpi = canvas.PixelsPerInchY();
        dotsPerInch_ = dpi > 0 ? dpi : 96;
        const std::int32_t left = Left, top = Top;
        Left = 0;
        Top = 0;
        {
            ChartCanvas chart(picture);
            CustomDraw(chart);
        }
        Left = left;
        Top = top;
        const TfrRegion region = GetClipRgn(rtNormal);
        canvas.Painter().save();
        if (!region.empty())
            canvas.IntersectClipRect(region.front());
        canvas.Draw(Left, Top, picture);
        canvas.Painter().restore();
    }
    ShowFrame();
    RestoreCoord();
}

void TfrCustomGraphicView::DrawToBitmap(QImage& bitmap)
{
    if (bitmap.format() != QImage::Format_RGB32)
        bitmap = bitmap.convertToFormat(QImage::Format_RGB32);
    SavedLeft = Left;
    SavedTop = Top;
    SavedWidth = Width;
    SavedHeight = Height;
    OffsetX = 0;
    OffsetY = 0;
    ScaleX = Width != 0 ? static_cast<double>(bitmap.width()) / Width : 1.0;
    ScaleY = Height != 0 ? static_cast<double>(bitmap.height()) / Height : 1.0;
    const double dpi = bitmap.dotsPerMeterY() * 0.0254;
    dotsPerInch_ = dpi > 0 ? dpi : 96;
    Left = 0;
    Top = 0;
    Width = bitmap.width();
    Height = bitmap.height();
    struct Restore {
        TfrCustomGraphicView& view;
        ~Restore()
        {
            view.Left = view.SavedLeft;
            view.Top = view.SavedTop;
            view.Width = view.SavedWidth;
            view.Height = view.SavedHeight;
        }
    } restore{*this};
    if (bitmap.isNull())
        return;
    ChartCanvas canvas(bitmap);
    CustomDraw(canvas);
}

void TfrCustomGraphicView::CustomDraw(ChartCanvas& canvas)
{
    const Pen red{zalb::charts::clRed};
    const int r = Left + Width, b = Top + Height;
    canvas.line(Left, Top, r, Top, red);
    canvas.line(r, Top, r, b, red);
    canvas.line(r, b, Left, b, red);
    canvas.line(Left, b, Left, Top, red);
    canvas.line(Left, Top, r, b, red);
}

QFont TfrCustomGraphicView::ChartFont(double dotsPerInch) const
{
    QFont font(QStringLiteral("Arial"));
    // Aliased text keeps a chart picture to a few exact colours.
    font.setStyleStrategy(QFont::NoAntialias);
    if (IsPrinting) {
        font.setPixelSize(std::max(1, toPixel(8.0 * dotsPerInch / 72.0, Rounding::nearestEven)));
        return font;
    }
    const double height = ScaleY * 10;
    font.setPixelSize(height >= 1 ? std::max(1, toPixel(height, Rounding::truncate)) : 1);
    return font;
}

void TfrCustomGraphicView::drawChart(ChartCanvas& canvas)
{
    selectChartFont();
    drawGraphic(canvas, Left, Top, Width, Height);
}

void TfrCustomGraphicView::drawGraphic(ChartCanvas&, int, int, int, int) {}

TfrCustomGraphicView::Layout TfrCustomGraphicView::layout(int a, int b, int c, int d, const char* widest,
                                                            bool inset) const
{
    const int hl = toPixel(1.5 * textHeight("1"), Rounding::truncate);
    const int wl = toPixel(1.5 * textWidth(widest), Rounding::truncate);
    Layout l;
    l.plot = {a + wl, b, a + c, b + d - hl};
    if (inset) {
        l.valueStrip = {a + 2, b + 2, a + wl, b + d - hl};
        l.labelStrip = {a + wl, b + d - hl, a + c - 2, b + d - 2};
    } else {
        l.valueStrip = {a, b, a + wl, b + d - hl};
        l.labelStrip = {a + wl, b + d - hl, a + c, b + d};
    }
    return l;
}

int TfrCustomGraphicView::textWidth(const std::string& text) const { return ChartCanvas::textWidth(text, font_); }

int TfrCustomGraphicView::textHeight(const std::string&) const { return ChartCanvas::textHeight(font_); }

void TfrCustomGraphicView::drawText(ChartCanvas& canvas, int x, int y, const std::string& text, bool opaque,
                                    zalb::charts::TColor color, bool bold) const
{
    QFont font = font_;
    font.setBold(bold);
    if (opaque)
        canvas.fillRect(x, y, x + ChartCanvas::textWidth(text, font), y + ChartCanvas::textHeight(font), zalb::charts::clWhite);
    canvas.text(x, y, text, color, font);
}

zalb::report::ChartRect TfrCustomGraphicView::textBox(int x, int y, const std::string& text) const
{
    return {x, y, x + textWidth(text), y + textHeight()};
}

void TfrCustomGraphicView::drawLabel(ChartCanvas& canvas, zalb::report::LabelPlacer& placer, int x, int y,
                                     const std::string& text, bool opaque) const
{
    if (placer.place(textBox(x, y, text)))
        drawText(canvas, x, y, text, opaque);
}

bool TfrCustomGraphicView::drawFramedGrid(ChartCanvas& canvas, int a, int b, int c, int d, const Layout& l,
                                          zalb::report::ChartAxes& ax, double xStep, double yStep,
                                          const std::string& numberFormat, const zalb::report::ChartRect& title) const
{
    using zalb::charts::TColor;
    canvas.fillRect(a, b, a + c, b + d, zalb::charts::clWhite);
    const Pen black{zalb::charts::clBlack, 1};
    canvas.line(a, b, a + c - 1, b, black);
    canvas.line(a + c - 1, b, a + c - 1, b + d - 1, black);
    canvas.line(a + c - 1, b + d - 1, a, b + d - 1, black);
    canvas.line(a, b + d - 1, a, b, black);
    ax.plot = l.plot;
    if (ax.empty())
        return false;
    ax.computeScales();

    // Every second column and row darkens away from the chart.
    const auto darker = [](TColor colour) { return colour >= 0x020202 ? colour - 0x020202 : 0; };
    TColor shade = 0xFFFFFF;
    for (int x = l.valueStrip.left; x < l.valueStrip.right; x += 2) {
        shade = darker(shade);
        canvas.line(x, l.valueStrip.top, x, l.valueStrip.bottom, Pen{shade});
    }
    shade = 0xFFFFFF;
    for (int y = l.labelStrip.bottom; y > l.labelStrip.top; y -= 2) {
        shade = darker(shade);
        canvas.line(l.labelStrip.left, y, l.labelStrip.right, y, Pen{shade});
    }

    const int hT = textHeight();
    const int wL = textWidth("000") + 5;
    const Pen grid{0xD0D0D0, 1};
    // Labels stay inside the frame.
    zalb::report::LabelPlacer labels({a + 1, b + 1, a + c - 1, b + d - 1});
    labels.keepFree(title);
    if (yStep > 0 && std::isfinite(yStep)) {
        const double k = std::floor(hT / (-ax.yScale * yStep));
        const double step = (k + 1) * yStep;
        double v = std::floor(ax.yMin / step) * step;
        if (v < ax.yMin)
            v += step;
        for (int y = ax.y(v); y > l.valueStrip.top; y = ax.y(v)) {
            canvas.line(l.plot.left - 10, y, l.plot.right - 1, y, grid);
            drawLabel(canvas, labels, l.valueStrip.left, y - hT / 2, zalb::charts::formatNumber(numberFormat, v), false);
            const double next = v + step;
            if (next == v)
                break;
            v = next;
        }
    }
    if (xStep > 0 && std::isfinite(xStep)) {
        const double k = std::floor(wL / (ax.xScale * xStep) + 0.5);
        const double step = (k + 1) * xStep;
        double u = std::floor(ax.xMin / step + 0.5) * step;
        if (u < ax.xMin)
            u += step;
        for (int x = ax.x(u); x < l.labelStrip.right; x = ax.x(u)) {
            canvas.line(x, l.plot.top + 1, x, l.plot.bottom + 10, grid);
            drawLabel(canvas, labels, x - wL / 2, l.labelStrip.bottom - hT, zalb::charts::formatNumber(numberFormat, u),
                      false);
            const double next = u + step;
            if (next == u)
                break;
            u = next;
        }
    }
    return true;
}

void TfrCustomGraphicView::hatchedRect(ChartCanvas& canvas, int x1, int y1, int x2, int y2, zalb::charts::TColor color,
                                       const zalb::report::ChartRect& clip)
{
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    if (x2 - x1 < 1 || y2 - y1 < 1)
        return;
    // The outline lies on the rectangle's own edges; the clip only hides.
    const int left = std::max({x1, clip.left, 0}), right = std::min({x2, clip.right, canvas.width()});
    const int top = std::max({y1, clip.top, 0}), bottom = std::min({y2, clip.bottom, canvas.height()});
    for (int y = top; y < bottom; ++y) {
        const bool edgeRow = y == y1 || y == y2 - 1;
        for (int x = left; x < right; ++x) {
            const bool edge = edgeRow || x == x1 || x == x2 - 1;
            // The brush pattern is fixed to the picture: "/" lines 8 pixels apart.
            if (edge || ((x + y) & 7) == 7)
                canvas.setPixel(x, y, color);
        }
    }
}

TfrCustomGraphicView::PeriodTest::PeriodTest(std::uint8_t range, const zalb::report::ChartSnapshot& snapshot)
{
    // Chart codes 1 asleep and 2 awake are the analysis' 2 and 1.
    switch (range) {
    case 0: period_ = TZALBAnalyzer::PERIOD_TOTAL; break;
    case 1: period_ = TZALBAnalyzer::PERIOD_ASLEEP; break;
    case 2: period_ = TZALBAnalyzer::PERIOD_AWAKE; break;
    case 3: period_ = TZALBAnalyzer::PERIOD_SPECIAL; break;
    default: period_ = 0xFF; break;
    }
    const int first = range == 3 ? 2 : 0;
    start_ = snapshot.periodTimeOfDay(first);
    end_ = snapshot.periodTimeOfDay(first + 1);
}

bool TfrCustomGraphicView::PeriodTest::operator()(double time) const
{
    return TZALBAnalyzer::periodContains(period_, start_, end_, time);
}

serieStruct TfrCustomGraphicView::tableSerie(const char* column, std::int32_t color, bool visible)
{
    const char* own = zalb::report::chartColumn(column);
    if (!own)
        throw zalb::Failure(std::string("chart column not in the table: ") + (column ? column : ""));
    return serieStruct{own, color, visible};
}

bool TfrCustomGraphicView::copySnapshot(const TZALBStudy* study, zalb::report::ChartSnapshot& snapshot,
                                        std::size_t seriesCount)
{
    snapshot.clear();
    snapshot.seriesCount = static_cast<std::int16_t>(std::min<std::size_t>(seriesCount, INT16_MAX));
    if (!study || !study->getSignal())
        return false;
    snapshot.copyFrom(*study);
    return true;
}

std::vector<double> TfrCustomGraphicView::sampleRows(const TZALBStudy& study,
                                                     const zalb::report::ChartSnapshot& snapshot,
                                                     const std::function<const char*(std::size_t)>& column)
{
    const TSignal& signal = *study.getSignal();
    const std::size_t n = static_cast<std::size_t>(snapshot.sampleCount);
    const std::size_t m = static_cast<std::size_t>(snapshot.seriesCount);
    std::vector<double> rows(m * n);
    for (std::size_t a = 0; a < m; ++a)
        for (std::size_t i = 0; i < n; ++i)
            rows[a * n + i] = signal.getValue(column(a), static_cast<int>(i));
    return rows;
}

// ---------------------------------------------------------------- streams

void TfrCustomGraphicView::writeDouble(TfrStream& stream, double value)
{
    const auto bits = std::bit_cast<std::uint64_t>(value);
    std::uint8_t bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    stream.WriteBytes(bytes, 8);
}

double TfrCustomGraphicView::readDouble(TfrStream& stream, const char* what)
{
    const std::string bytes = stream.ReadBytes(8, what);
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)])) << (8 * i);
    return std::bit_cast<double>(bits);
}

void TfrCustomGraphicView::writeDoubles(TfrStream& stream, const std::vector<double>& values)
{
    // One write for the whole row: a chart holds thousands of values.
    std::vector<std::uint8_t> bytes(values.size() * 8);
    std::uint8_t* out = bytes.data();
    for (double v : values) {
        const auto bits = std::bit_cast<std::uint64_t>(v);
        for (int i = 0; i < 8; ++i)
            *out++ = static_cast<std::uint8_t>(bits >> (8 * i));
    }
    stream.WriteBytes(bytes.data(), bytes.size());
}

std::vector<double> TfrCustomGraphicView::readDoubles(TfrStream& stream, std::size_t count, const char* what)
{
    stream.Require(count * 8, what);
    const std::string bytes = stream.ReadBytes(count * 8, what);
    std::vector<double> values(count);
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    for (double& v : values) {
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits |= static_cast<std::uint64_t>(*in++) << (8 * i);
        v = std::bit_cast<double>(bits);
    }
    return values;
}

void TfrCustomGraphicView::writeTextField(TfrStream& stream, const std::string& text, std::size_t width)
{
    std::string bytes = frToStreamText(text);
    if (bytes.size() > width - 1)
        bytes.resize(width - 1);
    bytes.resize(width, '\0');
    stream.WriteBytes(bytes);
}

std::string TfrCustomGraphicView::readTextField(TfrStream& stream, std::size_t width, const char* what)
{
    const std::string bytes = stream.ReadBytes(width, what);
    return frFromStreamText(std::string_view(bytes).substr(0, strnlen(bytes.data(), width)));
}

void TfrCustomGraphicView::readCounts(TfrStream& stream, std::int32_t& n, std::int16_t& m, std::uint64_t perSample,
                                      std::uint64_t perCell, std::uint64_t perSeries, std::uint64_t fixed)
{
    n = stream.ReadI32("chart sample count");
    m = stream.ReadI16("chart series count");
    if (n < 0 || m < 0)
        throw zalb::Failure("bad chart block: " + std::to_string(n) + " samples, " + std::to_string(m) + " series");
    // n < 2^31 and m < 2^15: every product below fits 64 bits.
    const std::uint64_t un = static_cast<std::uint64_t>(n), um = static_cast<std::uint64_t>(m);
    const std::uint64_t needed = un * perSample + un * um * perCell + um * perSeries + fixed;
    if (needed > stream.Remaining())
        throw zalb::Failure("truncated stream: chart block of " + std::to_string(n) + " samples and " +
                            std::to_string(m) + " series needs " + std::to_string(needed) + " bytes, " +
                            std::to_string(stream.Remaining()) + " left");
}

void TfrCustomGraphicView::writeSnapshotTexts(TfrStream& stream, const zalb::report::ChartSnapshot& snapshot)
{
    stream.WriteBytes(reinterpret_cast<const std::uint8_t*>(snapshot.periodTimes.data()), snapshot.periodTimes.size());
    stream.WriteBytes(reinterpret_cast<const std::uint8_t*>(snapshot.limits.data()), snapshot.limits.size());
}

void TfrCustomGraphicView::readSnapshotTexts(TfrStream& stream, zalb::report::ChartSnapshot& snapshot)
{
    const std::string times = stream.ReadBytes(snapshot.periodTimes.size(), "chart period times");
    std::memcpy(snapshot.periodTimes.data(), times.data(), times.size());
    const std::string limits = stream.ReadBytes(snapshot.limits.size(), "chart limits");
    std::memcpy(snapshot.limits.data(), limits.data(), limits.size());
}

const char* TfrCustomGraphicView::readColumn(TfrStream& stream, const char* what)
{
    const std::int32_t index = stream.ReadI32(what);
    if (index < 0 || index >= static_cast<std::int32_t>(zalb::report::chartColumns.size()))
        throw zalb::Failure("bad chart column index " + std::to_string(index) + " in " + what);
    return zalb::report::chartColumns[static_cast<std::size_t>(index)];
}

void TfrCustomGraphicView::writeColumn(TfrStream& stream, const char* column)
{
    // A column outside the table is never added (AddSeries keeps the table's).
    stream.WriteI32(std::max(0, zalb::report::chartColumnIndex(column)));
}

void TfrCustomGraphicView::writeSamples(TfrStream& stream, const zalb::report::ChartSnapshot& snapshot,
                                        std::initializer_list<const std::vector<double>*> rows)
{
    stream.WriteI32(snapshot.sampleCount);
    stream.WriteI16(snapshot.seriesCount);
    writeDoubles(stream, snapshot.times);
    for (const std::vector<double>* values : rows)
        writeDoubles(stream, *values);
    stream.WriteBytes(snapshot.validFlags.data(), snapshot.validFlags.size());
}

void TfrCustomGraphicView::readSamples(TfrStream& stream, zalb::report::ChartSnapshot& read, const std::string& what,
                                       std::initializer_list<std::pair<std::vector<double>*, const char*>> rows)
{
    const std::size_t n = static_cast<std::size_t>(read.sampleCount);
    const std::size_t m = static_cast<std::size_t>(read.seriesCount);
    read.times = readDoubles(stream, n, (what + " times").c_str());
    for (const auto& [values, name] : rows)
        *values = readDoubles(stream, m * n, (what + " " + name).c_str());
    const std::string flags = stream.ReadBytes(n, (what + " valid flags").c_str());
    read.validFlags.assign(flags.begin(), flags.end());
}

void TfrCustomGraphicView::writeSettings(TfrStream& stream, const zalb::report::ChartSnapshot& snapshot,
                                         const ChartSettings& settings)
{
    for (double v : {settings.xStep, settings.yStep, settings.xMin, settings.xMax, settings.yMin, settings.yMax})
        writeDouble(stream, v);
    writeSnapshotTexts(stream, snapshot);
    writeTextField(stream, settings.numberFormat, 10);
    writeTextField(stream, settings.title, 40);
    stream.WriteI32(settings.color);
}

TfrCustomGraphicView::ChartSettings TfrCustomGraphicView::readSettings(TfrStream& stream,
                                                                       zalb::report::ChartSnapshot& read,
                                                                       const std::string& what)
{
    ChartSettings settings;
    const std::string axes = what + " axes";
    for (double* v : {&settings.xStep, &settings.yStep, &settings.xMin, &settings.xMax, &settings.yMin, &settings.yMax})
        *v = readDouble(stream, axes.c_str());
    readSnapshotTexts(stream, read);
    settings.numberFormat = readTextField(stream, 10, (what + " number format").c_str());
    settings.title = readTextField(stream, 40, (what + " title").c_str());
    settings.color = stream.ReadI32((what + " colour").c_str());
    return settings;
}

void TfrCustomGraphicView::writeSerieRecords(TfrStream& stream, const std::vector<serieStruct>& series, std::size_t m)
{
    for (std::size_t a = 0; a < m; ++a) {
        const serieStruct record = a < series.size() ? series[a] : serieStruct{};
        writeColumn(stream, record.column);
        stream.WriteI32(record.color);
        stream.WriteU8(record.visible ? 1 : 0);
        stream.WriteBytes(std::string(3, '\0'));
    }
}

std::vector<serieStruct> TfrCustomGraphicView::readSerieRecords(TfrStream& stream, std::size_t m,
                                                                const std::string& what)
{
    std::vector<serieStruct> records;
    records.reserve(m);
    for (std::size_t a = 0; a < m; ++a) {
        serieStruct record;
        record.column = readColumn(stream, (what + " column").c_str());
        record.color = stream.ReadI32((what + " series colour").c_str());
        record.visible = stream.ReadU8((what + " series visibility").c_str()) != 0;
        stream.Skip(3, (what + " series padding").c_str());
        records.push_back(record);
    }
    return records;
}
