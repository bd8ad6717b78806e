#include "charts/ValueChart.h"

#include "charts/ChartStudy.h"
#include "study/ZALBAnalyzer.h"

#include <cmath>

using namespace zalb::charts;

void TValueChart::setRange(TGraphRange value)
{
    range = value;
    updateGraphic();
}

void TValueChart::pictureResized()
{
    axes_.setPicture(picture().width(), picture().height());
    updateGraphic();
}

bool TValueChart::readPeriods()
{
    sampleCount = zalb::charts::sampleCount(study);
    const double day = sampleCount > 0 ? std::trunc(sampleTime(study, 0)) : 0.0;
    const auto sleep = protocolTime(study, ProtocolTime::sleep);
    const auto wake = protocolTime(study, ProtocolTime::wakeup);
    const auto init = protocolTime(study, ProtocolTime::specialInit);
    const auto end = protocolTime(study, ProtocolTime::specialEnd);
    if (!sleep || !wake || !init || !end)
        return false;
    asleepStart = day + *sleep;
    awakeStart = day + 1 + *wake;
    specialStart = day + *init;
    specialEnd = day + *end;
    return true;
}

bool TValueChart::InRange(double time) const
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

const TZALBAnalyzer* TValueChart::rangeAnalyzer() const
{
    if (!study)
        return nullptr;
    switch (range) {
    case grAll: return study->totalAnalyzer;
    case grAwake: return study->awakeAnalyzer;
    case grAsleep: return study->asleepAnalyzer;
    case grSpecial: return study->specialAnalyzer;
    }
    return nullptr;
}
