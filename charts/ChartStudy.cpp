#include "charts/ChartStudy.h"

#include "study/Signal.h"
#include "study/ZALBStudy.h"

#include <QLocale>

#include <algorithm>

#include <cmath>
#include <cstdio>

namespace zalb::charts {

int sampleCount(const TZALBStudy* study)
{
    if (!study || !study->getSignal())
        return 0;
    return std::max(study->getSignal()->size(), 0);
}

double sampleTime(const TZALBStudy* study, int index)
{
    return study->getSignal()->getTime(index);
}

int sampleValue(const TZALBStudy* study, const char* column, int index)
{
    return study->getSignal()->getValue(column, index);
}

bool sampleRejected(const TZALBStudy* study, int index)
{
    return study->getSignal()->getValue("Rejected", index) != 0;
}

std::pair<int, int> valueRange(const TZALBStudy* study, const char* column)
{
    const int count = sampleCount(study);
    int lo = sampleValue(study, column, 0), hi = lo;
    for (int i = 1; i < count; ++i) {
        const int v = sampleValue(study, column, i);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    return {lo, hi};
}

std::optional<double> timeOfDay(const char* text)
{
    if (!text)
        return std::nullopt;
    int hour = 0, minute = 0;
    char separator = 0;
    if (std::sscanf(text, "%2d%1c%2d", &hour, &separator, &minute) != 3)
        return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return std::nullopt;
    return (hour * 60 + minute) / 1440.0;
}

int thresholdValue(const char* text)
{
    int value = 0;
    if (!text || std::sscanf(text, "%4d", &value) != 1)
        return 0;
    return value;
}

std::optional<double> protocolTime(const TZALBStudy* study, ProtocolTime which)
{
    if (!study)
        return std::nullopt;
    switch (which) {
    case ProtocolTime::sleep: return timeOfDay(study->getSleepTime());
    case ProtocolTime::wakeup: return timeOfDay(study->getWakeupTime());
    case ProtocolTime::specialInit: return timeOfDay(study->getSpecialTimeInit());
    case ProtocolTime::specialEnd: return timeOfDay(study->getSpecialTimeEnd());
    }
    return std::nullopt;
}

int threshold(const TZALBStudy* study, Threshold which)
{
    if (!study)
        return 0;
    switch (which) {
    case Threshold::asleepPD: return thresholdValue(study->getAsleepPD());
    case Threshold::asleepPS: return thresholdValue(study->getAsleepPS());
    case Threshold::awakePD: return thresholdValue(study->getAwakePD());
    case Threshold::awakePS: return thresholdValue(study->getAwakePS());
    }
    return 0;
}

TColor sleepColor(const TZALBStudy* study)
{
    return study ? (study->sleepColor & 0xFFFFFFu) : 0xC0C0C0u;
}

TColor specialColor(const TZALBStudy* study)
{
    return study ? (study->specialColor & 0xFFFFFFu) : 0xF5F5F5u;
}

void setSleepColor(TZALBStudy* study, TColor color)
{
    if (study)
        study->sleepColor = color;
}

void setSpecialColor(TZALBStudy* study, TColor color)
{
    if (study)
        study->specialColor = color;
}

std::string formatNumber(const std::string& pattern, double value)
{
    if (!std::isfinite(value))
        return {};
    int decimals = 0;
    if (const auto point = pattern.find('.'); point != std::string::npos)
        decimals = static_cast<int>(pattern.size() - point - 1);
    const double scale = std::pow(10.0, decimals);
    double rounded = std::round(value * scale) / scale; // halves away from zero
    if (rounded == 0)
        rounded = 0; // no "-0.0"
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, rounded);
    std::string result = text;
    const QString point = QLocale().decimalPoint();
    if (decimals > 0 && point != QStringLiteral("."))
        if (const auto at = result.find('.'); at != std::string::npos)
            result.replace(at, 1, point.toStdString());
    return result;
}

std::string formatClockTime(double dateTime)
{
    if (!std::isfinite(dateTime))
        return {};
    const double fraction = std::fabs(dateTime - std::trunc(dateTime));
    auto msecs = static_cast<long long>(std::nearbyint(fraction * 86400000.0));
    if (msecs >= 86400000)
        msecs = 0;
    const long long seconds = msecs / 1000;
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

} // namespace zalb::charts
