#include "report/frepSeriesView.h"

#include "charts/ChartStudy.h"
#include "study/Signal.h"
#include "study/ZALBStudy.h"

#include <algorithm>
#include <cmath>

using ChartCanvas = zalb::charts::Canvas;
using zalb::charts::Pen;
using zalb::charts::PenStyle;
using zalb::charts::Rounding;
using zalb::charts::TColor;
using zalb::charts::toPixel;
using zalb::report::ChartAxes;
using zalb::report::ChartRect;

namespace {

constexpr TColor asleepShade = 0xF1F1F1;
constexpr TColor specialShade = 0xF5F5F5;

// A grid runs while its value still moves; a step too small for the value's
// precision ends it instead of looping for ever.
bool advances(double& v, double step)
{
    const double next = v + step;
    if (next == v)
        return false;
    v = next;
    return true;
}

} // namespace

TfrSeriesView::TfrSeriesView()
{
    BaseName = "Series";
    setTimeLimits(startTime(), endTime());
}

void TfrSeriesView::setStudy(TZALBStudy* study_)
{
    study = study_;
    setTimeLimits(startTime(), endTime());
}

double TfrSeriesView::startTime() const
{
    const TSignal* signal = study ? study->getSignal() : nullptr;
    return signal && signal->size() > 0 ? signal->getTime(0) : 0;
}

double TfrSeriesView::endTime() const
{
    const TSignal* signal = study ? study->getSignal() : nullptr;
    return signal && signal->size() > 0 ? signal->getTime(signal->size() - 1) : 0;
}

void TfrSeriesView::setTimeLimits(double min, double max)
{
    xMin = min;
    xMax = max;
}

void TfrSeriesView::setValueLimits(double min, double max)
{
    yMin = min;
    yMax = max;
}

void TfrSeriesView::setScaleInterval(double timeStep, double valueStep)
{
    xStep = timeStep;
    yStep = valueStep;
}

void TfrSeriesView::setNumberFormat(const std::string& format) { numberFormat = format; }

void TfrSeriesView::setMeanVisible(bool visible) { meanVisible = visible ? 1 : 0; }

void TfrSeriesView::AddSeries(const char* column, std::int32_t color_, bool visible)
{
    series.push_back(tableSerie(column, color_, visible));
}

void TfrSeriesView::copyStudyData()
{
    values.clear();
    if (!copySnapshot(study, snapshot, series.size()))
        return;
    values = sampleRows(*study, snapshot, [&](std::size_t a) { return series[a].column; });
}

void TfrSeriesView::Assign(const TfrView& from)
{
    TfrView::Assign(from);
    const auto* other = dynamic_cast<const TfrSeriesView*>(&from);
    if (!other)
        return;
    series = other->series;
    assignSettings(*this, *other);
    values = other->values;
    meanVisible = other->meanVisible;
    style = other->style;
}

void TfrSeriesView::SaveToStream(TfrStream& stream)
{
    TfrView::SaveToStream(stream);
    stream.WriteU8(meanVisible);
    writeSamples(stream, snapshot, {&values});
    writeSettings(stream, *this);
    stream.WriteU8(style);
    writeSerieRecords(stream, series, static_cast<std::size_t>(snapshot.seriesCount));
}

void TfrSeriesView::LoadFromStream(TfrStream& stream)
{
    TfrView::LoadFromStream(stream);
    const std::uint8_t mean = stream.ReadU8("series chart mean flag");
    zalb::report::ChartSnapshot read;
    readCounts(stream, read.sampleCount, read.seriesCount, 9, 8, 12, 139);
    std::vector<double> rows;
    readSamples(stream, read, "series chart", {{&rows, "values"}});
    ChartSettings settings = readSettings(stream, read, "series chart");
    const std::uint8_t kind = stream.ReadU8("series chart style");
    std::vector<serieStruct> records =
        readSerieRecords(stream, static_cast<std::size_t>(read.seriesCount), "series chart");
    // Everything read: the record replaces the whole snapshot and series list.
    meanVisible = mean;
    snapshot = std::move(read);
    values = std::move(rows);
    applySettings(*this, std::move(settings));
    style = kind;
    series = std::move(records);
}

void TfrSeriesView::CustomDraw(ChartCanvas& canvas) { drawChart(canvas); }

ChartAxes TfrSeriesView::axes() const { return axesOf(*this); }

void TfrSeriesView::drawGraphic(ChartCanvas& canvas, int a, int b, int c, int d)
{
    const Layout l = layout(a, b, c, d, "000.0", false);
    plotRect = l.plot;
    valueStrip = l.valueStrip;
    timeStrip = l.labelStrip;
    if (!drawGrid(canvas, a, b, c, d))
        return;
    if (style != 0)
        drawBar(canvas);
    else
        drawGraph(canvas);
}

bool TfrSeriesView::drawGrid(ChartCanvas& canvas, int a, int b, int c, int d)
{
    canvas.fillRect(a, b, a + c, b + d, zalb::charts::clWhite);
    ChartAxes ax = axes();
    if (ax.empty())
        return false;
    ax.computeScales();
    xScale = ax.xScale;
    yScale = ax.yScale;
    const ChartRect& plot = plotRect;
    const int hT = textHeight();
    const Pen dotted{zalb::charts::clBlack, 1, zalb::charts::PenMode::copy, PenStyle::dotted};

    // The first night and the special interval of the first day.
    const double day = std::trunc(xMin);
    const double ts = snapshot.periodTimeOfDay(0);
    double tw = snapshot.periodTimeOfDay(1);
    if (ts > tw)
        tw += 1;
    canvas.fillRect(ax.x(day + ts), plot.top, ax.x(day + tw), plot.bottom, asleepShade);
    const double ss = snapshot.periodTimeOfDay(2), se = snapshot.periodTimeOfDay(3);
    if (se > ss)
        canvas.fillRect(ax.x(day + ss), plot.top, ax.x(day + se), plot.bottom, specialShade);

    // Every label whole inside the chart, clear of the others.
    zalb::report::LabelPlacer labels({a, b, a + c, b + d});
    // Value grid: at least one and a half text heights between lines.
    if (yStep > 0 && std::isfinite(yStep)) {
        const int w5 = textWidth("000.0");
        const double k = std::trunc(1.5 * hT / (-yScale * yStep)) + 1;
        const double step = k * yStep;
        double v = std::trunc(yMin / step) * step;
        if (v < yMin)
            v += step;
        for (int y = ax.y(v); y > plot.top; y = ax.y(v)) {
            canvas.line(plot.left - 10, y, plot.right, y, dotted);
            drawLabel(canvas, labels, valueStrip.left + w5 / 4, y - hT / 2, zalb::charts::formatNumber(numberFormat, v),
                      true);
            if (!advances(v, step))
                break;
        }
    }

    // Time grid: the smallest clock step that leaves 1.3 label widths.
    const int wt = textWidth("00:00:00");
    const double s = 1.3 * wt * 86400 / xScale;
    double seconds = 3600;
    for (double candidate : {1.0, 5.0, 10.0, 30.0, 60.0, 300.0, 600.0, 1800.0})
        if (s <= candidate) {
            seconds = candidate;
            break;
        }
    xStep = seconds / 86400;
    const double k = std::trunc(1.3 * wt / (xScale * xStep)) + 1;
    const double tick = k * xStep;
    double t = std::trunc(xMin / tick) * tick;
    if (t < xMin)
        t += tick;
    for (int x = ax.x(t); x < plot.right; x = ax.x(t)) {
        canvas.line(x, plot.top, x, plot.bottom + 10, dotted);
        drawLabel(canvas, labels, x - wt / 2, timeStrip.bottom - hT, zalb::charts::formatClockTime(t), true);
        if (!advances(t, tick))
            break;
    }

    // Thresholds: awake outside the first night, asleep inside it.
    if (meanVisible) {
        const Pen solid{zalb::charts::clBlack, 1};
        const int x1 = ax.x(day + ts), x2 = ax.x(day + tw);
        const int pairs[2][2] = {{2, 0}, {3, 1}};
        for (const auto& pair : pairs) {
            const int ya = ax.y(snapshot.limitValue(pair[0]));
            const int ys = ax.y(snapshot.limitValue(pair[1]));
            canvas.line(plot.left, ya, x1, ya, solid);
            canvas.line(x2 + 1, ya, plot.right, ya, solid);
            canvas.line(x1 + 1, ys, x2, ys, solid);
        }
    }

    const Pen axis{zalb::charts::clBlack, 2};
    canvas.line(plot.left, plot.top, plot.left, plot.bottom, axis);
    canvas.line(plot.left, plot.bottom, plot.right, plot.bottom, axis);
    return true;
}

void TfrSeriesView::drawGraph(ChartCanvas& canvas)
{
    for (std::size_t a = 0; a < series.size() && a < static_cast<std::size_t>(snapshot.seriesCount); ++a)
        if (series[a].visible)
            drawCurve(canvas, a);
}

void TfrSeriesView::drawCurve(ChartCanvas& canvas, std::size_t a)
{
    if (a >= static_cast<std::size_t>(snapshot.seriesCount) || a >= series.size())
        return;
    const ChartAxes ax = axes();
    const TColor colour = static_cast<TColor>(color);
    const std::size_t n = static_cast<std::size_t>(snapshot.sampleCount);
    // Every valid sample up to the end of the time axis.
    std::vector<QPoint> points;
    points.reserve(n);
    for (std::size_t i = 0; i < n && snapshot.times[i] <= xMax; ++i) {
        if (!snapshot.validFlags[i])
            continue;
        const QPoint p(ax.x(snapshot.times[i]), ax.y(value(a, i)));
        if (points.empty())
            drawText(canvas, p.x() + 2, p.y() - 10, series[a].column, true, colour, true);
        points.push_back(p);
    }
    if (points.size() > 1)
        canvas.polyline(points, Pen{colour, 1});
}

void TfrSeriesView::drawBar(ChartCanvas& canvas)
{
    const std::size_t n = static_cast<std::size_t>(snapshot.sampleCount);
    if (n == 0 || snapshot.seriesCount == 0)
        return;
    const ChartAxes ax = axes();
    const TColor colour = static_cast<TColor>(color);
    const Pen pen{colour, 1};
    const double g = 1 / xScale; // one pixel in days
    const std::vector<double>& t = snapshot.times;
    std::size_t i = 0;
    while (i + 1 < n && t[i + 1] < xMin)
        ++i;
    const int y0 = ax.y(0);
    while (i < n && t[i] <= xMax) {
        const int x = ax.x(t[i]);
        if (i + 1 >= n) {
            // The last sample has no follower: a bar one pixel wide.
            canvas.fillRect(x, y0, x + 1, ax.y(value(0, i)), colour);
            break;
        }
        if (t[i + 1] - t[i] >= g) {
            canvas.fillRect(x, y0, ax.x(t[i + 1]), ax.y(value(0, i)), colour);
            ++i;
            continue;
        }
        double low = std::min(0.0, value(0, i)), high = std::max(0.0, value(0, i));
        std::size_t j = i;
        while (j + 1 < n && t[j + 1] - t[i] < g) {
            ++j;
            low = std::min(low, value(0, j));
            high = std::max(high, value(0, j));
        }
        canvas.line(x, y0, x, ax.y(low), pen);
        canvas.line(x, y0, x, ax.y(high), pen);
        i = j;
    }
}
