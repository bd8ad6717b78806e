#include "report/frepHistogramView.h"

#include "study/ZALBAnalyzer.h"
#include "study/ZALBStudy.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using ChartCanvas = zalb::charts::Canvas;
using zalb::charts::Pen;
using zalb::charts::Rounding;
using zalb::charts::TColor;
using zalb::charts::toPixel;
using zalb::report::ChartAxes;

namespace zalb::report {

std::int32_t periodValidCount(const TZALBStudy& study, std::uint8_t range, std::int32_t fallback)
{
    // Chart codes 1 asleep, 2 awake; the analyses are the study's own.
    const TZALBAnalyzer* analyzer = nullptr;
    switch (range) {
    case 0: analyzer = study.totalAnalyzer; break;
    case 1: analyzer = study.asleepAnalyzer; break;
    case 2: analyzer = study.awakeAnalyzer; break;
    case 3: analyzer = study.specialAnalyzer; break;
    default: break;
    }
    return analyzer ? analyzer->valid : fallback;
}

} // namespace zalb::report

TfrHistogramView::TfrHistogramView() { BaseName = "Histogram"; }

void TfrHistogramView::setStudy(TZALBStudy* study_) { study = study_; }

void TfrHistogramView::AddSeries(const char* column, std::int32_t color_, bool visible)
{
    series.push_back(tableSerie(column, color_, visible));
}

void TfrHistogramView::setRange(std::uint8_t code) { range = code; }

void TfrHistogramView::setValueLimits(double xMin_, double xMax_, double yMin_, double yMax_)
{
    xMin = xMin_;
    xMax = xMax_;
    yMin = yMin_;
    yMax = yMax_;
}

void TfrHistogramView::setScaleInterval(double xStep_, double yStep_)
{
    xStep = xStep_;
    yStep = yStep_;
}

void TfrHistogramView::setNumberFormat(const std::string& format) { numberFormat = format; }

void TfrHistogramView::setTitle(const std::string& title_)
{
    if (title != title_)
        title = title_;
}

void TfrHistogramView::copyStudyData()
{
    values.clear();
    validCount = 0;
    if (!copySnapshot(study, snapshot, series.size()))
        return;
    values = sampleRows(*study, snapshot, [&](std::size_t a) { return series[a].column; });
    validCount = zalb::report::periodValidCount(*study, range, snapshot.sampleCount);
}

void TfrHistogramView::Assign(const TfrView& from)
{
    TfrView::Assign(from);
    const auto* other = dynamic_cast<const TfrHistogramView*>(&from);
    if (!other)
        return;
    series = other->series;
    assignSettings(*this, *other);
    values = other->values;
    validCount = other->validCount;
    style = other->style;
    range = other->range;
}

void TfrHistogramView::SaveToStream(TfrStream& stream)
{
    TfrView::SaveToStream(stream);
    stream.WriteU8(0); // reserved
    writeSamples(stream, snapshot, {&values});
    writeSettings(stream, *this);
    stream.WriteU8(style);
    stream.WriteU8(range);
    stream.WriteI32(validCount);
    writeSerieRecords(stream, series, static_cast<std::size_t>(snapshot.seriesCount));
}

void TfrHistogramView::LoadFromStream(TfrStream& stream)
{
    TfrView::LoadFromStream(stream);
    stream.ReadU8("histogram reserved flag");
    zalb::report::ChartSnapshot read;
    readCounts(stream, read.sampleCount, read.seriesCount, 9, 8, 12, 144);
    std::vector<double> rows;
    readSamples(stream, read, "histogram", {{&rows, "values"}});
    ChartSettings settings = readSettings(stream, read, "histogram");
    const std::uint8_t kind = stream.ReadU8("histogram style");
    const std::uint8_t period = stream.ReadU8("histogram range");
    const std::int32_t count = stream.ReadI32("histogram valid count");
    std::vector<serieStruct> records =
        readSerieRecords(stream, static_cast<std::size_t>(read.seriesCount), "histogram");
    snapshot = std::move(read);
    values = std::move(rows);
    applySettings(*this, std::move(settings));
    style = kind;
    range = period;
    validCount = count;
    series = std::move(records);
}

void TfrHistogramView::CustomDraw(ChartCanvas& canvas) { drawChart(canvas); }

ChartAxes TfrHistogramView::axes() const { return axesOf(*this); }

void TfrHistogramView::drawGraphic(ChartCanvas& canvas, int a, int b, int c, int d)
{
    const Layout l = layout(a, b, c, d, "000", true);
    plotRect = l.plot;
    valueStrip = l.valueStrip;
    classStrip = l.labelStrip;
    ChartAxes ax = axes();
    const zalb::report::ChartRect titleBox = textBox(a + 2, b + 2, title);
    if (!drawFramedGrid(canvas, a, b, c, d, l, ax, xStep, yStep, numberFormat, titleBox))
        return;
    xScale = ax.xScale;
    yScale = ax.yScale;
    drawText(canvas, a + 2, b + 2, title, false);
    // The shared axis keeps the bars below the title; the plot inside the
    // frame is the last guard.
    const zalb::report::ChartRect clip{plotRect.left, std::max(plotRect.top, b + 1), std::min(plotRect.right, a + c - 1),
                                       plotRect.bottom};
    for (std::size_t s = 0; s < series.size() && s < static_cast<std::size_t>(snapshot.seriesCount); ++s) {
        if (!series[s].visible)
            continue;
        if (style != 0)
            drawBar(canvas, s, clip);
        else
            drawCurve(canvas, s);
    }
}

std::array<int, 40> TfrHistogramView::classCounts(const zalb::report::ChartSnapshot& snapshot, const double* row,
                                                  const char* column, std::uint8_t range, int& total)
{
    const double width = std::strcmp(column, "DP") == 0 ? 500 : 5;
    std::array<int, 40> counters{};
    total = 0;
    const std::size_t n = static_cast<std::size_t>(snapshot.sampleCount);
    const PeriodTest inPeriod(range, snapshot);
    for (std::size_t i = 0; i < n; ++i) {
        if (!snapshot.validFlags[i] || !inPeriod(snapshot.times[i]))
            continue;
        // Pulse pressure may be negative: the classes are 0 to 39.
        const int cls = std::clamp(toPixel(row[i] / width, Rounding::truncate), 0, 39);
        ++counters[static_cast<std::size_t>(cls)];
        ++total;
    }
    return counters;
}

void TfrHistogramView::drawBar(ChartCanvas& canvas, std::size_t s, const zalb::report::ChartRect& clip)
{
    const ChartAxes ax = axes();
    const TColor colour = static_cast<TColor>(series[s].color);
    int total = 0;
    const std::array<int, 40> counters = classCounts(
        snapshot, values.data() + s * static_cast<std::size_t>(snapshot.sampleCount), series[s].column, range, total);
    if (total == 0)
        return;
    for (int j = 0; j < 40; ++j)
        hatchedRect(canvas, ax.x(5.0 * j), plotRect.bottom, ax.x(5.0 * j + 5),
                    ax.y(100.0 * counters[static_cast<std::size_t>(j)] / total), colour, clip);
}

bool TfrHistogramView::barClearsTitle(double share, double top, int width, int height, double scale)
{
    TfrHistogramView probe;
    probe.ScaleY = scale;
    probe.selectChartFont();
    const int w = toPixel(width * scale, Rounding::truncate), h = toPixel(height * scale, Rounding::truncate);
    ChartAxes ax;
    ax.xMax = 200;
    ax.yMax = top;
    ax.plot = probe.layout(0, 0, w, h, "000", true).plot;
    if (ax.empty())
        return true;
    ax.computeScales();
    // A free pixel row between the title and the highest bar.
    return ax.y(share) > probe.titleLine(0);
}

double TfrHistogramView::sharedPercentTop(const TZALBStudy& study, int width, int height, double top)
{
    using zalb::report::chartColumns;
    zalb::report::ChartSnapshot snapshot;
    if (!copySnapshot(&study, snapshot, chartColumns.size()))
        return top;
    const std::vector<double> rows = sampleRows(study, snapshot, [](std::size_t a) { return chartColumns[a]; });
    const std::size_t n = static_cast<std::size_t>(snapshot.sampleCount);
    double highest = 0;
    for (std::size_t a = 0; a < chartColumns.size(); ++a)
        for (std::uint8_t range = 0; range <= 3; ++range) {
            int total = 0;
            const std::array<int, 40> counts = classCounts(snapshot, rows.data() + a * n, chartColumns[a], range, total);
            if (total > 0)
                highest = std::max(highest, 100.0 * *std::max_element(counts.begin(), counts.end()) / total);
        }
    // The PDF draws its charts at 300 dots per inch of their report size.
    constexpr double pdfScale = 300 / 25.4 * (1 / 3.6);
    const auto clears = [&](double axisTop) {
        return barClearsTitle(highest, axisTop, width, height, 1.0) &&
               barClearsTitle(highest, axisTop, width, height, pdfScale);
    };
    if (clears(top))
        return top;
    double tens = (std::floor(top / 10) + 1) * 10;
    // A bar of the whole period fits long before a thousand.
    while (!clears(tens) && tens < 1000)
        tens += 10;
    return tens;
}

void TfrHistogramView::drawCurve(ChartCanvas& canvas, std::size_t s)
{
    // The x axis is the time axis here.
    const ChartAxes ax = axes();
    const Pen pen{static_cast<TColor>(series[s].color), 1};
    const TColor dot = static_cast<TColor>(color);
    const std::size_t n = static_cast<std::size_t>(snapshot.sampleCount);
    const std::vector<double>& t = snapshot.times;
    std::size_t i = 0;
    while (i < n && t[i] <= xMax) {
        if (!snapshot.validFlags[i]) {
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        while (j < n - 1 && t[j] < xMax && !snapshot.validFlags[j])
            ++j;
        const QPoint p(ax.x(t[i]), ax.y(value(s, i)));
        if (j < n - 1 && t[j] < xMax && snapshot.validFlags[j]) {
            const QPoint q(ax.x(t[j]), ax.y(value(s, j)));
            if (p == q)
                canvas.setPixel(p.x(), p.y(), dot);
            else
                canvas.line(p.x(), p.y(), q.x(), q.y(), pen);
        } else {
            canvas.setPixel(p.x(), p.y(), dot);
        }
        i = j;
    }
}
