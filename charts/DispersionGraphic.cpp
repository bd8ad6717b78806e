#include "charts/DispersionGraphic.h"

#include "charts/ChartStudy.h"
#include "study/Signal.h"
#include "study/ZALBAnalyzer.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

using namespace zalb::charts;

TDispersionGraphicZALBStudyObserver::TDispersionGraphicZALBStudyObserver(TDispersionGraphic* chart)
    : TChartStudyObserver(chart)
{
}

TDispersionGraphic::TDispersionGraphic(QWidget* owner)
    : TValueChart(owner, 300, 200, true)
{
    setObserver(std::make_unique<TDispersionGraphicZALBStudyObserver>(this));
    axes_.xMin = startTime();
    axes_.xMax = endTime();
    axes_.yMin = -1;
    axes_.yMax = 1;
    axes_.xStep = 1.0 / 8640;
    axes_.yStep = 1;
}

void TDispersionGraphic::setStudy(TZALBStudy* value)
{
    attachStudy(value);
    setTimeLimits(startTime(), endTime());
    updateGraphic();
}

void TDispersionGraphic::AddSeries(const char* xColumn, const char* yColumn, TColor color, bool visible)
{
    series.push_back({xColumn, yColumn, color, visible});
}

void TDispersionGraphic::setTimeLimits(double min, double max)
{
    axes_.xMin = min;
    axes_.xMax = max;
}

void TDispersionGraphic::setValueLimits(double min, double max)
{
    axes_.yMin = min;
    axes_.yMax = max;
}

void TDispersionGraphic::draw()
{
    if (axes_.xMax == axes_.xMin)
        return; // equal horizontal limits keep the picture shown
    Canvas target(canvasPicture());
    CanvasScope scope(canvas_, target);
    gridDrawn_ = false;
    regression_.reset();
    target.fill(clWhite);
    if (!study)
        return;
    if (!readPeriods())
        return; // a protocol that is not a time of day: the empty chart
    drawGrid();
    drawGraph();
}

void TDispersionGraphic::drawGrid()
{
    gridDrawn_ = drawValueGrid(*canvas_, axes_, numberFormat);
    if (!gridDrawn_ || series.empty())
        return;
    const auto unit = [](const char* column) { return std::strcmp(column, "FC") == 0 ? "bpm" : "mmHg"; };
    drawUnitTexts(*canvas_, axes_, unit(series[0].yColumn), unit(series[0].xColumn));
}

void TDispersionGraphic::drawGraph()
{
    if (!gridDrawn_)
        return;
    for (std::size_t n = 0; n < series.size(); ++n)
        if (series[n].visible)
            drawDots(static_cast<int>(n));
}

namespace {

std::string r2Text(double r2)
{
    char text[64];
    std::snprintf(text, sizeof text, "R\xC2\xB2: %0.4f", r2);
    std::string result = text;
    const QString point = QLocale().decimalPoint();
    if (point != QStringLiteral("."))
        if (const auto at = result.rfind('.'); at != std::string::npos)
            result.replace(at, 1, point.toStdString());
    return result;
}

} // namespace

void TDispersionGraphic::drawDots(int serie)
{
    if (axes_.xScale == 0)
        return;
    Canvas& c = *canvas_;
    const serieStruct& s = series[static_cast<std::size_t>(serie)];
    const Pen pen{s.color};
    points_.clear();
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    // The analysis' own period membership, as the histograms, the bands and the
    // report count them.
    const TZALBAnalyzer* analyzer = rangeAnalyzer();
    for (int i = 0; analyzer && i < sampleCount; ++i) {
        if (sampleRejected(study, i) || !analyzer->inPeriod(i))
            continue;
        const int x = sampleValue(study, s.xColumn, i), y = sampleValue(study, s.yColumn, i);
        if (points_.empty()) {
            minX = maxX = x;
            minY = maxY = y;
        }
        points_.emplace_back(x, y);
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
        c.ellipse(axes_.X(x) - 2, axes_.Y(y) - 2, axes_.X(x) + 2, axes_.Y(y) + 2, pen, nullptr);
    }
    const double n = static_cast<double>(points_.size());
    if (points_.size() <= 5)
        return;
    // No line where a spread is zero: the fit has no divisor there.
    if (minX == maxX || minY == maxY)
        return;
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    for (const auto& [x, y] : points_) {
        sx += x;
        sy += y;
        sxx += static_cast<double>(static_cast<long long>(x) * x);
        syy += static_cast<double>(static_cast<long long>(y) * y);
        sxy += static_cast<double>(static_cast<long long>(x) * y);
    }
    const double meanX = sx / n, meanY = sy / n;
    const double devX = std::sqrt(sxx / n - meanX * meanX), devY = std::sqrt(syy / n - meanY * meanY);
    const double r = (sxy / n - meanX * meanY) / (devX * devY);
    const double slope = (sxy - n * meanX * meanY) / (sxx - n * meanX * meanX);
    const double intercept = meanY - slope * meanX;
    if (!std::isfinite(r) || !std::isfinite(slope) || !std::isfinite(intercept) || !(devX > 0) || !(devY > 0))
        return;
    const int x1 = minX - 10, x2 = maxX + 10;
    c.line(axes_.X(x1), axes_.Y(slope * x1 + intercept), axes_.X(x2), axes_.Y(slope * x2 + intercept), Pen{clBlack});
    c.text(axes_.X(240), axes_.Y(170), r2Text(r * r), clBlack, chartFont());
    regression_ = Regression{slope, intercept, r * r, x1, x2};
}

void TDispersionGraphic::paintBoxClick(QPoint position)
{
    selectTimeAt(position, axes_.left, axes_.top, axes_.right, axes_.bottom, axes_.xMin, axes_.xMax);
}
