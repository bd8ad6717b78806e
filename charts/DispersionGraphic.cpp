#include "charts/DispersionGraphic.h"

#include "charts/ChartStudy.h"
#include "study/Signal.h"

#include <QKeyEvent>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

using namespace zalb::charts;

void TDispersionGraphicZALBStudyObserver::studyChanged(TZALBStudy*)
{
    chart_->updateGraphic();
}

void TDispersionGraphicZALBStudyObserver::selectedTimeChanged(TZALBStudy*)
{
    chart_->updateGraphic();
}

TDispersionGraphic::TDispersionGraphic(QWidget* owner)
    : TChartPanel(owner, 300, 200)
{
    axes_.xMin = startTime();
    axes_.xMax = endTime();
    axes_.yMin = -1;
    axes_.yMax = 1;
    axes_.xStep = 1.0 / 8640;
    axes_.yStep = 1;
}

TDispersionGraphic::~TDispersionGraphic()
{
    detachObserver();
}

void TDispersionGraphic::detachObserver()
{
    if (observed_ && observer_)
        observed_->removeObserver(observer_.get());
    observed_ = nullptr;
}

void TDispersionGraphic::setStudy(TZALBStudy* value)
{
    detachObserver();
    study = value;
    if (study) {
        if (!observer_)
            observer_ = std::make_unique<TDispersionGraphicZALBStudyObserver>(this);
        study->addObserver(observer_.get());
        observed_ = study;
    }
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

void TDispersionGraphic::setRange(TGraphRange value)
{
    range = value;
    updateGraphic();
}

double TDispersionGraphic::startTime() const
{
    return zalb::charts::sampleCount(study) > 0 ? sampleTime(study, 0) : 0.0;
}

double TDispersionGraphic::endTime() const
{
    const int count = zalb::charts::sampleCount(study);
    return count > 0 ? sampleTime(study, count - 1) : 0.0;
}

void TDispersionGraphic::updateGraphic()
{
    if (!hasParentWindow())
        return;
    try {
        draw();
    } catch (...) {
        // A drawing never fails its caller; what was drawn stays.
    }
    showPicture();
}

void TDispersionGraphic::pictureResized()
{
    axes_.setPicture(picture().width(), picture().height());
    updateGraphic();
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
    sampleCount = zalb::charts::sampleCount(study);
    const double day = sampleCount > 0 ? std::trunc(sampleTime(study, 0)) : 0.0;
    const auto sleep = protocolTime(study, ProtocolTime::sleep);
    const auto wake = protocolTime(study, ProtocolTime::wakeup);
    const auto init = protocolTime(study, ProtocolTime::specialInit);
    const auto end = protocolTime(study, ProtocolTime::specialEnd);
    if (!sleep || !wake || !init || !end)
        return; // a protocol that is not a time of day: the empty chart
    asleepStart = day + *sleep;
    awakeStart = day + 1 + *wake;
    specialStart = day + *init;
    specialEnd = day + *end;
    drawGrid();
    drawGraph();
}

bool TDispersionGraphic::InRange(double time) const
{
    switch (range) {
    case grAll: return true;
    case grAwake: return time < asleepStart || time >= awakeStart;
    case grAsleep: return asleepStart <= time && time < awakeStart;
    case grSpecial: {
        const double s = specialStart - std::floor(specialStart);
        const double e = specialEnd - std::floor(specialEnd);
        const double f = time - std::floor(time);
        if (s < e)
            return s <= f && f <= e;
        if (s > e)
            return f >= s || f <= e;
        return false;
    }
    }
    return false;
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
    for (int i = 0; i < sampleCount; ++i) {
        if (sampleRejected(study, i) || !InRange(sampleTime(study, i)))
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

void TDispersionGraphic::setSelectedTime(double time)
{
    if (!study)
        return;
    study->setSelectedTime(time);
    if (OnSelect)
        OnSelect(this);
}

void TDispersionGraphic::paintBoxClick(QPoint position)
{
    if (!study || axes_.plotEmpty())
        return;
    const int x = position.x(), y = position.y();
    if (!(axes_.left < x && x < axes_.right && axes_.top < y && y < axes_.bottom))
        return;
    setSelectedTime(axes_.xMin + (x - axes_.left) * (axes_.xMax - axes_.xMin) / (axes_.right - axes_.left));
}

void TDispersionGraphic::keyPressEvent(QKeyEvent* event)
{
    const int step = stepOfKey(event->key());
    if (step == 0) {
        TChartPanel::keyPressEvent(event);
        return;
    }
    const int count = zalb::charts::sampleCount(study);
    if (count <= 0)
        return;
    const int target = study->indexOfTime(study->selectedTime) + step;
    if (target < 0 || target >= count)
        return;
    setSelectedTime(sampleTime(study, target));
}
