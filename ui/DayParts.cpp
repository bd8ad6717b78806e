#include "ui/DayParts.h"

#include "study/ZALBStudy.h"

#include <QColor>
#include <QVariant>
#include <cmath>
#include <cstdio>

namespace zalb::ui {
namespace {

constexpr int secondsPerDay = 86400;

QColor fromTColor(TColor color)
{
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

} // namespace

TDayParts::TDayParts(const TZALBStudy* study)
{
    if (!study)
        return;
    sleep = protocolSecond(study->getSleepTime());
    wakeup = protocolSecond(study->getWakeupTime());
    specialInit = protocolSecond(study->getSpecialTimeInit());
    specialEnd = protocolSecond(study->getSpecialTimeEnd());
}

int TDayParts::protocolSecond(const char* text)
{
    int hour = 0, minute = 0;
    char separator = 0;
    if (!text || std::sscanf(text, "%2d%1c%2d", &hour, &separator, &minute) != 3)
        return 0;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return 0;
    return hour * 3600 + minute * 60;
}

int TDayParts::secondOfDay(TDateTime dateTime)
{
    if (!std::isfinite(dateTime))
        return 0;
    const double fraction = dateTime - std::floor(dateTime);
    const long long second = std::llround(fraction * secondsPerDay);
    return static_cast<int>(second % secondsPerDay);
}

int TDayParts::relative(int second) const
{
    int place = second - wakeup;
    if (place < 0)
        place += secondsPerDay;
    return place;
}

TDayParts::Part TDayParts::partOfSecond(int second) const
{
    const int place = relative(second);
    const int from = relative(specialInit);
    const int to = relative(specialEnd);
    if (from != to && from <= place && place <= to)
        return Part::Special;
    if (place > relative(sleep))
        return Part::Asleep;
    return Part::Awake;
}

TDayParts::Part TDayParts::partOf(TDateTime dateTime) const
{
    return partOfSecond(secondOfDay(dateTime));
}

QVariant TDayParts::background(const TZALBStudy* study, Part part)
{
    if (!study || part == Part::Awake)
        return {};
    return fromTColor(part == Part::Special ? study->specialColor : study->sleepColor);
}

} // namespace zalb::ui
