#include "report/frepZALBView.h"

#include <QImage>

#include <algorithm>
#include <cmath>

using ChartCanvas = zalb::charts::Canvas;
using zalb::charts::Pen;
using zalb::charts::Rounding;
using zalb::charts::TColor;
using zalb::charts::toPixel;
using zalb::report::ChartAxes;

namespace {

constexpr TColor pressureGreen = 0x008000;
constexpr TColor bandGreen = 0x00CC00;
constexpr TColor hyperRed = 0x0000FF;

// Rows above the threshold y, yellow at it and red 127 rows away.
void redZone(ChartCanvas& z, int x1, int x2, int y)
{
    TColor colour = 0x00FFFF;
    for (int i = 1; i < y; ++i) {
        if (i < 128)
            colour -= 0x200;
        if (y - i < z.height())
            z.line(x1, y - i, x2, y - i, Pen{colour});
    }
}

// Rows below the threshold y, yellow at it and green 127 rows away.
void greenZone(ChartCanvas& z, int x1, int x2, int y)
{
    TColor colour = 0x00FFFF;
    for (int i = 1; y + i < z.height(); ++i) {
        if (i < 128)
            colour -= 2;
        if (y + i >= 0)
            z.line(x1, y + i, x2, y + i, Pen{colour});
    }
}

} // namespace

TfrZALBView::TfrZALBView()
{
    BaseName = "ZALB";
    setViewStyle(0);
    AddSeries("PS", pressureGreen, true);
    AddSeries("PD", pressureGreen, true);
    AddSeries("FC", 0xFF00FF, true);
    AddSeries("PAM", 0xFFFF00, true);
    numberFormat = "0";
}

void TfrZALBView::setViewStyle(std::uint8_t style_)
{
    if (viewStyle != style_)
        viewStyle = style_;
}

void TfrZALBView::Assign(const TfrView& from)
{
    TfrSeriesView::Assign(from);
    if (const auto* other = dynamic_cast<const TfrZALBView*>(&from))
        viewStyle = other->viewStyle;
}

void TfrZALBView::SaveToStream(TfrStream& stream)
{
    TfrSeriesView::SaveToStream(stream);
    stream.WriteU8(viewStyle);
}

void TfrZALBView::LoadFromStream(TfrStream& stream)
{
    TfrSeriesView::LoadFromStream(stream);
    viewStyle = stream.ReadU8("main chart view style");
}

void TfrZALBView::drawGraphic(ChartCanvas& canvas, int a, int b, int c, int d)
{
    const Layout l = layout(a, b, c, d, "000.0", false);
    plotRect = l.plot;
    valueStrip = l.valueStrip;
    timeStrip = l.labelStrip;
    // An empty time or value range: the background only.
    if (!drawGrid(canvas, a, b, c, d))
        return;
    if (viewStyle == 2 || viewStyle == 3)
        drawHipoHiper(canvas);
    else
        drawZALB(canvas);
    if (series.size() > 2 && series[2].visible)
        drawCurve(canvas, 2);
    if (series.size() > 3 && series[3].visible)
        drawCurve(canvas, 3);
}

void TfrZALBView::drawZALB(ChartCanvas& canvas)
{
    if (snapshot.seriesCount < 2 || series.empty())
        return;
    const ChartAxes ax = axes();
    const std::size_t n = static_cast<std::size_t>(snapshot.sampleCount);
    // Every valid measurement up to the end of the time axis.
    std::vector<QPoint> upper, lower;
    for (std::size_t i = 0; i < n && snapshot.times[i] <= xMax; ++i) {
        if (!snapshot.validFlags[i])
            continue;
        const int x = ax.x(snapshot.times[i]);
        upper.emplace_back(x, ax.y(value(0, i)));
        lower.emplace_back(x, ax.y(value(1, i)));
    }
    if (upper.empty())
        return;
    if (viewStyle == 0) {
        // Along the systolic points and back along the diastolic ones. The
        // samples run left to right, so the even-odd fill of that outline is
        // the band between each pair of neighbours: filled piece by piece, as
        // one polygon of thousands of edges costs far more.
        if (upper.size() == 1) {
            canvas.polygon({upper[0], lower[0], upper[0]}, bandGreen, nullptr);
        }
        for (std::size_t k = 0; k + 1 < upper.size(); ++k)
            canvas.polygon({upper[k], upper[k + 1], lower[k + 1], lower[k]}, bandGreen, nullptr);
        std::vector<QPoint> outline = upper;
        outline.insert(outline.end(), lower.rbegin(), lower.rend());
        outline.push_back(upper.front());
        const Pen pen{static_cast<TColor>(series[0].color), 2};
        canvas.polyline(outline, pen);
        return;
    }
    const Pen pen{pressureGreen, 2};
    const TColor white = zalb::charts::clWhite;
    for (std::size_t k = 0; k < upper.size(); ++k) {
        const QPoint u = upper[k], l = lower[k];
        canvas.ellipse(u.x() - 2, u.y() - 3, u.x() + 3, u.y() + 2, pen, &white);
        canvas.line(u.x(), u.y(), l.x(), l.y(), pen);
        canvas.ellipse(l.x() - 2, l.y() - 2, l.x() + 3, l.y() + 3, pen, &white);
    }
}

void TfrZALBView::drawHipoHiper(ChartCanvas& canvas)
{
    if (snapshot.seriesCount < 2)
        return;
    const int zw = plotRect.width(), zh = plotRect.height();
    const double sx = zw / (xMax - xMin);
    const double sy = (plotRect.top - plotRect.bottom) / (yMax - yMin);
    const auto column = [&](double t) { return toPixel((t - xMin) * sx + 0.5, Rounding::truncate); };
    const auto row = [&](double v) { return zh + toPixel((v - yMin) * sy + 0.5, Rounding::truncate); };
    const double ts = snapshot.periodTimeOfDay(0);
    double tw = snapshot.periodTimeOfDay(1);
    if (ts > tw)
        tw += 1;
    const double day = std::trunc(xMin);
    const int xs = column(day + ts), xw = column(day + tw), xe = column(xMax);

    QImage zones(zw, zh, QImage::Format_RGB32);
    QImage mask(zw, zh, QImage::Format_RGB32);
    const int n = snapshot.sampleCount;
    // Pass 0 systolic with the systolic limits, pass 1 diastolic.
    const int limitsOf[2][2] = {{3, 1}, {2, 0}};
    for (int pass = 0; pass < 2; ++pass) {
        const int ya = row(snapshot.limitValue(limitsOf[pass][0]));
        const int ys = row(snapshot.limitValue(limitsOf[pass][1]));
        std::vector<QPoint> points;
        for (int i = 0; i < n - 1 && snapshot.times[static_cast<std::size_t>(i)] < xMax; ++i) {
            const std::size_t k = static_cast<std::size_t>(i);
            if (snapshot.validFlags[k])
                points.emplace_back(column(snapshot.times[k]), row(value(static_cast<std::size_t>(pass), k)));
        }
        // The last sample is never taken: a recording whose only valid
        // sample is the last draws no zones.
        if (points.empty())
            continue;
        zones.fill(Qt::white);
        mask.fill(Qt::white);
        ChartCanvas z(zones);
        {
            // The area between the pressure curve and the threshold steps.
            ChartCanvas m(mask);
            const QPoint first = points.front();
            for (const QPoint p : {QPoint(xe, ya), QPoint(xw, ya), QPoint(xw, ys), QPoint(xs, ys), QPoint(xs, ya),
                                   QPoint(0, ya), first})
                points.push_back(p);
            const Pen black{zalb::charts::clBlack, 1};
            m.polygon(points, zalb::charts::clBlack, &black);
        }
        if (viewStyle == 2) {
            z.fillRect(0, 0, xs, ya, hyperRed);
            z.fillRect(xs, 0, xw, ys, hyperRed);
            z.fillRect(xw, 0, zw, ya, hyperRed);
            z.fillRect(0, ya + 1, xs, zh, pressureGreen);
            z.fillRect(xs, ys + 1, xw, zh, pressureGreen);
            z.fillRect(xw, ya + 1, zw, zh, pressureGreen);
        } else {
            redZone(z, 0, xs, ya);
            redZone(z, xs, xw, ys);
            redZone(z, xw, zw, ya);
            greenZone(z, 0, xs, ya);
            greenZone(z, xs, xw, ys);
            greenZone(z, xw, zw, ya);
        }
        // The mask's black is transparent: the zones stay inside the area.
        zalb::charts::transparentCopy(zones, mask, zalb::charts::clBlack);
        const Pen black{zalb::charts::clBlack, 1};
        z.line(0, ya, xs, ya, black);
        z.line(xs, ys, xw, ys, black);
        z.line(xw, ya, zw, ya, black);
        // Onto the chart at the plot's corner, white transparent.
        for (int y = 0; y < zh; ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(zones.constScanLine(y));
            for (int x = 0; x < zw; ++x)
                if ((line[x] & 0x00FFFFFFu) != 0x00FFFFFFu)
                    canvas.setPixel(plotRect.left + x, plotRect.top + y, zalb::charts::fromRgb(line[x]));
        }
    }
}
