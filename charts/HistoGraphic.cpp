#include "charts/HistoGraphic.h"

#include "charts/ChartStudy.h"
#include "study/Signal.h"
#include "study/ZALBAnalyzer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace zalb::charts;

THistoGraphicZALBStudyObserver::THistoGraphicZALBStudyObserver(THistoGraphic* chart)
    : TChartStudyObserver(chart)
{
}

THistoGraphic::THistoGraphic(QWidget* owner)
    : TValueChart(owner, 300, 200, false)
{
    setObserver(std::make_unique<THistoGraphicZALBStudyObserver>(this));
    axes_.xMin = 0;
    axes_.xMax = 200;
    axes_.yMin = 0;
    axes_.yMax = 50;
    axes_.xStep = 10;
    axes_.yStep = 10;
}

void THistoGraphic::setStudy(TZALBStudy* value)
{
    attachStudy(value);
    updateGraphic();
}

void THistoGraphic::AddSeries(const char* column, TColor color, bool visible)
{
    series.push_back({column, color, visible});
}

void THistoGraphic::setStyle(TGraphStyle value)
{
    style = value;
    updateGraphic();
}

void THistoGraphic::setValueLimits(double xMin, double xMax, double yMin, double yMax)
{
    axes_.xMin = xMin;
    axes_.xMax = xMax;
    axes_.yMin = yMin;
    axes_.yMax = yMax;
}

void THistoGraphic::setScaleInterval(double xStep, double yStep)
{
    axes_.xStep = xStep;
    axes_.yStep = yStep;
}

void THistoGraphic::draw()
{
    Canvas target(canvasPicture());
    CanvasScope scope(canvas_, target);
    gridDrawn_ = false;
    target.fill(clWhite);
    if (!study)
        return;
    if (!readPeriods())
        return; // a protocol that is not a time of day: the empty chart
    const TZALBAnalyzer* analyzer = rangeAnalyzer();
    validCount = analyzer ? analyzer->valid : 0;
    drawGrid();
    drawGraph();
}

void THistoGraphic::drawGrid()
{
    gridDrawn_ = drawValueGrid(*canvas_, axes_, numberFormat);
    if (!gridDrawn_)
        return;
    drawUnitTexts(*canvas_, axes_, "%", "mmHg");
    if (meanValue >= 1) {
        const int x = axes_.X(meanValue);
        canvas_->line(x, axes_.top, x, axes_.bottom + 10, Pen{clBlack});
    }
}

void THistoGraphic::drawGraph()
{
    counts_.clear();
    if (!gridDrawn_)
        return; // axes without length: the empty chart
    for (std::size_t n = 0; n < series.size(); ++n) {
        if (!series[n].visible)
            continue;
        if (style == gsBar)
            drawBar(static_cast<int>(n));
        else
            drawCurve(static_cast<int>(n));
    }
}

void THistoGraphic::drawBar(int serie)
{
    const serieStruct& s = series[static_cast<std::size_t>(serie)];
    const TZALBAnalyzer* analyzer = rangeAnalyzer();
    // Count with the analysis' own period membership, so that the counted
    // samples and the denominator agree.
    std::vector<int> counts(binCount, 0);
    const int divisor = std::strcmp(s.column, "DP") == 0 ? 500 : 5;
    if (analyzer) {
        for (int i = 0; i < sampleCount; ++i) {
            if (sampleRejected(study, i) || !analyzer->inPeriod(i))
                continue;
            const int bin = std::clamp(sampleValue(study, s.column, i) / divisor, 0, binCount - 1);
            ++counts[static_cast<std::size_t>(bin)];
        }
    }
    if (counts_.empty())
        counts_ = counts;
    if (validCount <= 0)
        return;
    Canvas& c = *canvas_;
    // Bars stay inside the plot, whatever the axes show.
    const int clipLeft = axes_.left, clipRight = axes_.right, clipTop = axes_.top, clipBottom = axes_.bottom;
    for (int b = 0; b < binCount; ++b) {
        const double percent = counts[static_cast<std::size_t>(b)] * 100.0 / validCount;
        int x1 = axes_.X(5.0 * b), x2 = axes_.X(5.0 * b + 5);
        int y1 = axes_.bottom, y2 = axes_.Y(percent);
        if (x1 > x2)
            std::swap(x1, x2);
        if (y1 > y2)
            std::swap(y1, y2);
        x1 = std::max(x1, clipLeft);
        x2 = std::min(x2, clipRight);
        y1 = std::max(y1, clipTop);
        y2 = std::min(y2, clipBottom);
        if (x1 < x2 && y1 < y2)
            c.fillRect(x1, y1, x2, y2, s.color);
    }
}

void THistoGraphic::drawCurve(int serie)
{
    const serieStruct& s = series[static_cast<std::size_t>(serie)];
    Canvas& c = *canvas_;
    const Pen pen{s.color};
    for (int i = 0; i < sampleCount; ++i) {
        const double t = sampleTime(study, i);
        if (t > axes_.xMax)
            break;
        if (sampleRejected(study, i))
            continue;
        int j = i + 1;
        while (j < sampleCount && sampleRejected(study, j))
            ++j;
        const int x1 = axes_.X(t), y1 = axes_.Y(sampleValue(study, s.column, i));
        // Joined only to a sample before the last one and before the axis end.
        if (j < sampleCount - 1 && sampleTime(study, j) < axes_.xMax) {
            const int x2 = axes_.X(sampleTime(study, j)), y2 = axes_.Y(sampleValue(study, s.column, j));
            if (x1 != x2 || y1 != y2) {
                c.line(x1, y1, x2, y2, pen);
                continue;
            }
        }
        c.setPixel(x1, y1, clBlack);
    }
}

void THistoGraphic::paintBoxMouseDown(Qt::MouseButton button, QPoint position)
{
    if (button != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    const int x = position.x(), y = position.y();
    // Only the label bands start a drag, not the plot.
    if (!(x < axes_.left || x > axes_.right || y < axes_.top || y > axes_.bottom))
        return;
    lastX = x;
    lastY = y;
    if (interaction == giPan)
        panning = true;
    else
        zooming = true;
}

void THistoGraphic::paintBoxMouseMove(QPoint position)
{
    if (!panning && !zooming)
        return;
    const QWidget* box = paintBox();
    const double dx = (axes_.xMax - axes_.xMin) * (position.x() - lastX) / box->width();
    const double dy = -(axes_.yMax - axes_.yMin) * (position.y() - lastY) / box->height();
    if (panning) {
        axes_.xMin -= dx;
        axes_.xMax -= dx;
        axes_.yMin -= dy;
        axes_.yMax -= dy;
    } else {
        axes_.xMin += dx;
        axes_.xMax -= dx;
        axes_.yMin += dy;
        axes_.yMax -= dy;
    }
    updateGraphic();
    lastX = position.x();
    lastY = position.y();
}

void THistoGraphic::paintBoxMouseUp(Qt::MouseButton, QPoint)
{
    panning = false;
    zooming = false;
}
