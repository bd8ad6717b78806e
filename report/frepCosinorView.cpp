#include "report/frepCosinorView.h"

#include <QPointF>

#include <cmath>
#include <cstdio>
#include <numbers>

using ChartCanvas = zalb::charts::Canvas;
using zalb::charts::Pen;
using zalb::charts::PenStyle;
using zalb::charts::Rounding;
using zalb::charts::TColor;
using zalb::charts::toPixel;

namespace {

int cut(double v) { return toPixel(v, Rounding::truncate); }

// "%2d%1c%2d" as minutes of the day; none for a text that holds no time.
bool minuteOf(const std::string& text, int& minute)
{
    int hour = 0, minutes = 0;
    char separator = 0;
    if (std::sscanf(text.c_str(), "%2d%1c%2d", &hour, &separator, &minutes) != 3)
        return false;
    minute = hour * 60 + minutes;
    return true;
}

} // namespace

TfrCosinorView::TfrCosinorView() { BaseName = "Cosinor"; }

void TfrCosinorView::Assign(const TfrView& from)
{
    TfrView::Assign(from);
    const auto* other = dynamic_cast<const TfrCosinorView*>(&from);
    if (!other)
        return;
    series = other->series;
    assignSettings(*this, *other);
    values = other->values;
    meanVisible = other->meanVisible;
    extraValues = other->extraValues;
    amplitude = other->amplitude;
    acrophase = other->acrophase;
}

void TfrCosinorView::SaveToStream(TfrStream& stream)
{
    TfrView::SaveToStream(stream);
    stream.WriteU8(meanVisible);
    writeSamples(stream, snapshot, {&values});
    for (const auto* trio : {&extraValues, &amplitude, &acrophase})
        for (double v : *trio)
            writeDouble(stream, v);
    writeSettings(stream, *this);
    writeSerieRecords(stream, series, static_cast<std::size_t>(snapshot.seriesCount));
}

void TfrCosinorView::LoadFromStream(TfrStream& stream)
{
    TfrView::LoadFromStream(stream);
    const std::uint8_t mean = stream.ReadU8("cosinor mean flag");
    zalb::report::ChartSnapshot read;
    readCounts(stream, read.sampleCount, read.seriesCount, 9, 8, 12, 210);
    std::vector<double> rows;
    readSamples(stream, read, "cosinor", {{&rows, "values"}});
    std::array<double, 3> extra{}, amp{}, acro{};
    for (auto* trio : {&extra, &amp, &acro})
        for (double& v : *trio)
            v = readDouble(stream, "cosinor results");
    ChartSettings settings = readSettings(stream, read, "cosinor");
    std::vector<serieStruct> records = readSerieRecords(stream, static_cast<std::size_t>(read.seriesCount), "cosinor");
    meanVisible = mean;
    snapshot = std::move(read);
    values = std::move(rows);
    extraValues = extra;
    amplitude = amp;
    acrophase = acro;
    applySettings(*this, std::move(settings));
    series = std::move(records);
}

void TfrCosinorView::CustomDraw(ChartCanvas& canvas) { drawChart(canvas); }

QPointF TfrCosinorView::Dial::at(double minute, double rho) const
{
    const double angle = (0.25 * minute - 90) * std::numbers::pi / 180;
    return {L + r + rho * std::cos(angle), T + r + rho * std::sin(angle)};
}

TfrCosinorView::Dial TfrCosinorView::dial() const
{
    Dial g;
    g.L = plotRect.left;
    g.R = plotRect.right - 30;
    g.w = g.R - g.L;
    g.m = cut(0.05 * g.w);
    g.T = cut(plotRect.top + 3.2 * g.m);
    g.B = g.T + g.w;
    g.r = (g.w - 1) / 2;
    return g;
}

void TfrCosinorView::drawGraphic(ChartCanvas& canvas, int a, int b, int c, int d)
{
    const Layout l = layout(a, b, c, d, "000.0", false);
    plotRect = l.plot;
    valueStrip = l.valueStrip;
    timeStrip = l.labelStrip;
    const Dial g = dial();
    drawDial(canvas, g, a, b, c, d);
    if (xMax - xMin <= 0 || yMax - yMin <= 0 || plotRect.empty() || g.w < 2)
        return;
    // The fit holds three series; a further one has no vector.
    for (std::size_t k = 0; k < series.size() && k < amplitude.size(); ++k)
        if (series[k].visible)
            drawCurve(canvas, g, k);
}

void TfrCosinorView::drawDial(ChartCanvas& canvas, const Dial& g, int a, int b, int c, int d)
{
    const TColor white = zalb::charts::clWhite;
    canvas.fillRect(a, b, a + c, b + d, white);
    if (g.w < 2)
        return;
    const Pen black{zalb::charts::clBlack, 1};
    canvas.ellipse(g.L, g.T, g.R, g.B, black, &white);

    // A sector clockwise from `from` to `to` (minutes), outlined in black.
    const auto sector = [&](int from, int to, TColor shade) {
        const int span = ((to - from) % 1440 + 1440) % 1440;
        if (span == 0)
            return;
        canvas.pie(g.L, g.T, g.R, g.B, 0.25 * from - 90, 0.25 * span, shade);
        for (int minute : {from, to}) {
            const QPointF rim = g.at(minute, g.r);
            canvas.line(g.L + g.r, g.T + g.r, cut(rim.x()), cut(rim.y()), black);
        }
    };
    int from = 0, to = 0;
    if (snapshot.periodTime(0) != snapshot.periodTime(1) && minuteOf(snapshot.periodTime(0), from) &&
        minuteOf(snapshot.periodTime(1), to))
        sector(from, to, 0xF1F1F1);
    if (snapshot.periodTime(2) != snapshot.periodTime(3) && minuteOf(snapshot.periodTime(2), from) &&
        minuteOf(snapshot.periodTime(3), to))
        sector(from, to, 0xF5F5F5);

    const int hT = textHeight();
    for (int h = 0; h < 12; ++h) {
        for (int hour : {h, h + 12}) {
            const std::string label = std::to_string(hour);
            const QPointF p = g.at(60.0 * hour, g.r + 0.6 * g.m);
            drawText(canvas, cut(p.x()) - textWidth(label) / 2, cut(p.y()) - hT / 2, label, true);
        }
        const QPointF p1 = g.at(60.0 * h, g.r), p2 = g.at(60.0 * h + 720, g.r);
        canvas.line(cut(p1.x()), cut(p1.y()), cut(p2.x()), cut(p2.y()), black);
    }
    canvas.ellipse(g.L, g.T, g.R, g.B, black, nullptr);
    canvas.ellipse(g.L + g.m, g.T + g.m, g.R - g.m, g.B - g.m, black, &white);

    const Pen dotted{zalb::charts::clBlack, 1, zalb::charts::PenMode::copy, PenStyle::dotted};
    for (int inset : {cut(g.r / 3.0), cut(2.0 * g.r / 3.0)})
        canvas.ellipse(g.L + inset, g.T + inset, g.R - inset, g.B - inset, dotted, &white);
    canvas.line(cut(g.L + g.r), g.T + g.m, cut(g.L + g.r), cut(g.T + 2.0 * g.r - g.m), dotted);
    canvas.line(g.L + g.m, cut(g.T + g.r), cut(g.L + 2.0 * g.r - g.m), cut(g.T + g.r), dotted);

    // The scale: the radius stands for 60 mmHg.
    const double ys = g.T - 1.7 * g.m;
    canvas.line(g.L, cut(ys), g.L + g.r, cut(ys), dotted);
    for (int j = 0; j < 4; ++j) {
        const int x = cut(g.L + j * g.r / 3.0);
        canvas.line(x, cut(ys - 4), x, cut(ys + 4), black);
        drawText(canvas, x - g.m / 2, cut(ys - 1.5 * g.m), std::to_string(60 - 20 * j), true);
    }
    drawText(canvas, g.L + g.r + g.m, cut(ys - 1.5 * g.m), "[mmHg]", true);
}

void TfrCosinorView::drawCurve(ChartCanvas& canvas, const Dial& g, std::size_t k)
{
    const Pen pen{static_cast<TColor>(series[k].color), 2};
    const double length = amplitude[k] / 60 * g.r;
    const double theta = 3 * std::numbers::pi / 2 - acrophase[k];
    const int cx = g.L + g.r, cy = g.T + g.r;
    const int tx = cut(cx + std::cos(theta) * length), ty = cut(cy + std::sin(theta) * length);
    canvas.line(cx, cy, tx, ty, pen);
    canvas.ellipse(tx - g.m, ty - g.m, tx + g.m, ty + g.m, pen, nullptr);
}
