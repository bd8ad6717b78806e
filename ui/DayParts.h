#pragma once
#include "platform/DateTime.h"

class QColor;
class QVariant;
class TZALBStudy;

namespace zalb::ui {

// Which part of the day a time of day falls in, for the row colours of the
// measurements table and the hourly averages. The protocol times are read once
// per refresh; places are counted from the wake-up time in whole seconds of
// the day, so a measurement exactly at a boundary lands where the rules say.
class TDayParts {
public:
    enum class Part { Awake, Asleep, Special };

    TDayParts() = default;
    // Reads the study's sleep, wake-up and special times ("%2d%1c%2d"); a
    // text that is no time of day reads as 0 (painting must never fail).
    explicit TDayParts(const TZALBStudy* study);

    // Special when inside [special start, special end] counted from the
    // wake-up time and the interval is not empty; else asleep when strictly
    // after the sleep time; else awake.
    Part partOfSecond(int secondOfDay) const;
    Part partOf(TDateTime dateTime) const;

    // The row background of a part: the study's special or sleep colour, or
    // nothing (the view's own background) for the awake part.
    static QVariant background(const TZALBStudy* study, Part part);

    // Whole seconds of the time of day of a date-time (nearest second).
    static int secondOfDay(TDateTime dateTime);
    // "%2d%1c%2d" as seconds of the day; 0 when it does not read.
    static int protocolSecond(const char* text);

private:
    int relative(int second) const;

    int sleep = 0;
    int wakeup = 0;
    int specialInit = 0;
    int specialEnd = 0;
};

} // namespace zalb::ui
