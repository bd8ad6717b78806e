#include "report/frepCorrelView.h"

#include "charts/ChartStudy.h"
#include "report/frepHistogramView.h"
#include "study/ZALBStudy.h"

#include <QImage>

#include <algorithm>
#include <cmath>

using ChartCanvas = zalb::charts::Canvas;
using zalb::charts::Pen;
using zalb::charts::Rounding;
using zalb::charts::TColor;
using zalb::charts::toPixel;
using zalb::report::ChartAxes;

TfrCorrelView::TfrCorrelView() { BaseName = "Correl"; }

void TfrCorrelView::setStudy(TZALBStudy* study_) { study = study_; }

void TfrCorrelView::AddSeries(const char* xColumn, const char* yColumn, std::int32_t color_, bool visible)
{
    const char* x = zalb::report::chartColumn(xColumn);
    const char* y = zalb::report::chartColumn(yColumn);
    if (!x || !y)
        throw zalb::Failure(std::string("chart column not in the table: ") + (xColumn ? xColumn : "") + "/" +
                            (yColumn ? yColumn : ""));
    series.push_back(correlSerieStruct{x, y, color_, visible});
}

void TfrCorrelView::setRange(std::uint8_t code) { range = code; }

void TfrCorrelView::setValueLimits(double xMin_, double xMax_, double yMin_, double yMax_)
{
    xMin = xMin_;
    xMax = xMax_;
    yMin = yMin_;
    yMax = yMax_;
}

void TfrCorrelView::setScaleInterval(double xStep_, double yStep_)
{
    xStep = xStep_;
    yStep = yStep_;
}

void TfrCorrelView::setNumberFormat(const std::string& format) { numberFormat = format; }

void TfrCorrelView::setTitle(const std::string& title_)
{
    if (title != title_)
        title = title_;
}

void TfrCorrelView::copyStudyData()
{
    xValues.clear();
    yValues.clear();
    validCount = 0;
    if (!copySnapshot(study, snapshot, series.size()))
        return;
    xValues = sampleRows(*study, snapshot, [&](std::size_t a) { return series[a].xColumn; });
    yValues = sampleRows(*study, snapshot, [&](std::size_t a) { return series[a].yColumn; });
    validCount = zalb::report::periodValidCount(*study, range, snapshot.sampleCount);
}

void TfrCorrelView::Assign(const TfrView& from)
{
    TfrView::Assign(from);
    const auto* other = dynamic_cast<const TfrCorrelView*>(&from);
    if (!other)
        return;
    series = other->series;
    assignSettings(*this, *other);
    xValues = other->xValues;
    yValues = other->yValues;
    validCount = other->validCount;
    style = other->style;
    range = other->range;
}

void TfrCorrelView::SaveToStream(TfrStream& stream)
{
    TfrView::SaveToStream(stream);
    stream.WriteU8(0); // reserved
    writeSamples(stream, snapshot, {&xValues, &yValues});
    writeSettings(stream, *this);
    stream.WriteU8(style);
    stream.WriteU8(range);
    stream.WriteI32(validCount);
    for (std::size_t a = 0; a < static_cast<std::size_t>(snapshot.seriesCount); ++a) {
        const correlSerieStruct record = a < series.size() ? series[a] : correlSerieStruct{};
        writeColumn(stream, record.xColumn);
        writeColumn(stream, record.yColumn);
        stream.WriteI32(record.color);
        stream.WriteU8(record.visible ? 1 : 0);
        stream.WriteBytes(std::string(3, '\0'));
    }
}

void TfrCorrelView::LoadFromStream(TfrStream& stream)
{
    TfrView::LoadFromStream(stream);
    stream.ReadU8("correlation reserved flag");
    zalb::report::ChartSnapshot read;
    readCounts(stream, read.sampleCount, read.seriesCount, 9, 16, 16, 144);
    const std::size_t m = static_cast<std::size_t>(read.seriesCount);
    std::vector<double> xs, ys;
    readSamples(stream, read, "correlation", {{&xs, "x values"}, {&ys, "y values"}});
    ChartSettings settings = readSettings(stream, read, "correlation");
    const std::uint8_t kind = stream.ReadU8("correlation style");
    const std::uint8_t period = stream.ReadU8("correlation range");
    const std::int32_t count = stream.ReadI32("correlation valid count");
    std::vector<correlSerieStruct> records;
    for (std::size_t a = 0; a < m; ++a) {
        correlSerieStruct record;
        record.xColumn = readColumn(stream, "correlation x column");
        record.yColumn = readColumn(stream, "correlation y column");
        record.color = stream.ReadI32("correlation series colour");
        record.visible = stream.ReadU8("correlation series visibility") != 0;
        stream.Skip(3, "correlation series padding");
        records.push_back(record);
    }
    snapshot = std::move(read);
    xValues = std::move(xs);
    yValues = std::move(ys);
    applySettings(*this, std::move(settings));
    style = kind;
    range = period;
    validCount = count;
    series = std::move(records);
}

void TfrCorrelView::CustomDraw(ChartCanvas& canvas) { drawChart(canvas); }

std::string TfrCorrelView::coefficientText(double r)
{
    return "R\xC2\xB2: " + zalb::charts::formatNumber("0.000", r * r);
}

ChartAxes TfrCorrelView::axes() const { return axesOf(*this); }

void TfrCorrelView::drawGraphic(ChartCanvas& canvas, int a, int b, int c, int d)
{
    const Layout l = layout(a, b, c, d, "000", true);
    plotRect = l.plot;
    valueStrip = l.valueStrip;
    xStrip = l.labelStrip;
    ChartAxes ax = axes();
    const int titleLeft = toPixel((c - textWidth(title)) * 0.55 + a, Rounding::truncate);
    if (!drawFramedGrid(canvas, a, b, c, d, l, ax, xStep, yStep, numberFormat, textBox(titleLeft, b, title)))
        return;
    xScale = ax.xScale;
    yScale = ax.yScale;
    if (!series.empty()) {
        drawText(canvas, toPixel(valueStrip.left + 0.12 * c, Rounding::truncate),
                 toPixel(valueStrip.top + 0.05 * d, Rounding::truncate), series[0].yColumn, false);
        drawText(canvas, toPixel(xStrip.right - 0.1 * c, Rounding::truncate),
                 toPixel(xStrip.bottom - 0.12 * d, Rounding::truncate), series[0].xColumn, false);
    }
    drawText(canvas, titleLeft, b, title, false);
    for (std::size_t s = 0; s < series.size() && s < static_cast<std::size_t>(snapshot.seriesCount); ++s)
        if (series[s].visible)
            drawDots(canvas, s, c, d);
}

void TfrCorrelView::drawDots(ChartCanvas& canvas, std::size_t s, int c, int d)
{
    if (xScale == 0)
        return;
    const ChartAxes ax = axes();
    const Pen pen{static_cast<TColor>(series[s].color), 1};
    const std::size_t n = static_cast<std::size_t>(snapshot.sampleCount);
    // Every circle is the same few pixels: draw one and stamp it.
    QImage stamp(8, 8, QImage::Format_RGB32);
    stamp.fill(Qt::white);
    {
        ChartCanvas circle(stamp);
        circle.ellipse(2, 2, 6, 6, pen, nullptr);
    }
    std::vector<QPoint> marks;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (zalb::charts::fromRgb(stamp.pixel(x, y)) != zalb::charts::clWhite)
                marks.emplace_back(x - 4, y - 4);
    const TColor ink = static_cast<TColor>(series[s].color);
    std::vector<QPoint> points;
    int minX = 0, maxX = 0;
    const PeriodTest inPeriod(range, snapshot);
    for (std::size_t i = 0; i < n; ++i) {
        const double xv = xValues[s * n + i];
        // A value beyond the axis (an artefact) is left out; the rest of the day stays.
        if (xv > xMax)
            continue;
        if (!snapshot.validFlags[i] || !inPeriod(snapshot.times[i]))
            continue;
        const QPoint p(toPixel(xv, Rounding::truncate), toPixel(yValues[s * n + i], Rounding::truncate));
        if (points.empty()) {
            minX = p.x();
            maxX = p.x();
        }
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        const int X = ax.x(p.x()), Y = ax.y(p.y());
        for (const QPoint& mark : marks)
            canvas.setPixel(X + mark.x(), Y + mark.y(), ink);
        points.push_back(p);
    }
    const double N = static_cast<double>(points.size());
    if (points.size() <= 5)
        return;
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    for (const QPoint& p : points) {
        const double x = p.x(), y = p.y();
        sx += x;
        sy += y;
        sxx += x * x;
        syy += y * y;
        sxy += x * y;
    }
    const double mx = sx / N, my = sy / N;
    const double sdx = std::sqrt(sxx / N - mx * mx);
    const double sdy = std::sqrt(syy / N - my * my);
    const double denominator = sxx - N * mx * mx;
    // All x (or all y) equal: no line and no coefficient.
    if (!(sdx > 0) || !(sdy > 0) || denominator == 0)
        return;
    const double r = (sxy / N - mx * my) / (sdx * sdy);
    const double slope = (sxy - N * mx * my) / denominator;
    const double intercept = my - slope * mx;
    const double x1 = minX - 10, x2 = maxX + 10;
    canvas.line(ax.x(x1), ax.y(slope * x1 + intercept), ax.x(x2), ax.y(slope * x2 + intercept),
                Pen{zalb::charts::clBlack, 1});
    drawText(canvas, toPixel(plotRect.right - 0.22 * c, Rounding::truncate),
             toPixel(plotRect.top + 0.05 * d, Rounding::truncate), coefficientText(r), false);
}
