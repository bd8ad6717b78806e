#include "platform/DateTime.h"

#include "platform/Errors.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <sys/time.h>

namespace zalb::datetime {
namespace {

constexpr std::int64_t msecsPerDay = 86400000;
// Days from 0001-01-01 (day 1) to 1899-12-30 (day 0 of TDateTime).
constexpr std::int64_t dateDelta = 693594;
// Valid range of the class library: 0001-01-01 .. 9999-12-31 23:59:59.999.
constexpr double minDateTime = -693593.0;
constexpr double maxDateTime = 2958466.0;

bool isLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int daysInMonth(int year, int month)
{
    static constexpr int table[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : table[month - 1];
}

std::string describeValue(TDateTime value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// The class library's time stamp: whole days since 0001-01-01 (day 1) and
// milliseconds of the day. The milliseconds are rounded to nearest, ties to
// even (std::nearbyint), from value * msecsPerDay; the day truncates toward
// zero and the time of day is the absolute remainder, so -1.25 is
// 1899-12-29 06:00.
struct TimeStamp {
    std::int64_t date = 0;
    std::int64_t time = 0;
};

TimeStamp toTimeStamp(TDateTime value)
{
    if (!std::isfinite(value) || value <= minDateTime - 1.0 || value >= maxDateTime)
        throw Failure(N_("Invalid date-time value"), {describeValue(value)});
    const auto msecs = static_cast<std::int64_t>(std::nearbyint(value * static_cast<double>(msecsPerDay)));
    TimeStamp stamp;
    stamp.date = dateDelta + msecs / msecsPerDay; // integer division truncates toward zero
    stamp.time = (msecs < 0 ? -msecs : msecs) % msecsPerDay;
    return stamp;
}

// Civil date of a day number counted from 0001-01-01 = 1.
DateParts civilFromDayNumber(std::int64_t dayNumber)
{
    if (dayNumber <= 0 || dayNumber > 3652059)
        throw Failure(N_("Date outside 0001-01-01..9999-12-31"));
    std::int64_t t = dayNumber - 1;
    constexpr std::int64_t d1 = 365, d4 = d1 * 4 + 1, d100 = d4 * 25 - 1, d400 = d100 * 4 + 1;
    int year = 1;
    year += static_cast<int>(t / d400) * 400;
    t %= d400;
    std::int64_t i = t / d100;
    t %= d100;
    if (i == 4) { // last day of a 400-year cycle
        i = 3;
        t += d100;
    }
    year += static_cast<int>(i) * 100;
    year += static_cast<int>(t / d4) * 4;
    t %= d4;
    i = t / d1;
    t %= d1;
    if (i == 4) { // last day of a leap year
        i = 3;
        t += d1;
    }
    year += static_cast<int>(i);
    int month = 1;
    while (t >= daysInMonth(year, month)) {
        t -= daysInMonth(year, month);
        ++month;
    }
    return DateParts{year, month, static_cast<int>(t) + 1};
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int digitsValue(std::string_view text)
{
    int value = 0;
    for (char c : text)
        value = value * 10 + (c - '0');
    return value;
}

std::string twoDigits(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

} // namespace

TDateTime encodeDate(int year, int month, int day)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) {
        throw Failure(N_("Invalid date"),
                      {std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day)});
    }
    std::int64_t dayOfYear = day;
    for (int m = 1; m < month; ++m)
        dayOfYear += daysInMonth(year, m);
    const std::int64_t y = year - 1;
    return static_cast<double>(y * 365 + y / 4 - y / 100 + y / 400 + dayOfYear - dateDelta);
}

TDateTime encodeTime(int hour, int minute, int second, int msec)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999) {
        throw Failure(N_("Invalid time"), {std::to_string(hour) + ":" + std::to_string(minute) + ":" +
                                           std::to_string(second) + "." + std::to_string(msec)});
    }
    const std::int64_t msecs = hour * 3600000LL + minute * 60000LL + second * 1000LL + msec;
    return static_cast<double>(msecs) / static_cast<double>(msecsPerDay);
}

TDateTime encodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec)
{
    const TDateTime date = encodeDate(year, month, day);
    const TDateTime time = encodeTime(hour, minute, second, msec);
    // Before 1899-12-30 the fraction is still the time of day, counted away from zero.
    return date >= 0 ? date + time : date - time;
}

DateParts decodeDate(TDateTime value)
{
    return civilFromDayNumber(toTimeStamp(value).date);
}

TimeParts decodeTime(TDateTime value)
{
    const std::int64_t t = toTimeStamp(value).time;
    return TimeParts{static_cast<int>(t / 3600000), static_cast<int>(t / 60000 % 60), static_cast<int>(t / 1000 % 60),
                     static_cast<int>(t % 1000)};
}

TDateTime dateOf(TDateTime value)
{
    return std::trunc(value);
}

TDateTime timeOf(TDateTime value)
{
    // The time of day, also for values before 1899-12-30 (whose fraction is negative).
    return std::fabs(value - std::trunc(value));
}

TDateTime now()
{
    struct timeval tv {};
    gettimeofday(&tv, nullptr);
    struct tm local {};
    const time_t seconds = tv.tv_sec;
    localtime_r(&seconds, &local);
    int second = local.tm_sec > 59 ? 59 : local.tm_sec; // a leap second stays in its minute
    return encodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, second,
                          static_cast<int>(tv.tv_usec / 1000));
}

TDateTime fromStamp(std::string_view stamp)
{
    bool digits = stamp.size() == 14;
    for (char c : stamp)
        digits = digits && isDigit(c);
    if (!digits)
        throw Failure(N_("Invalid date-time stamp"), {"\"" + std::string(stamp) + "\""});
    try {
        return encodeDateTime(digitsValue(stamp.substr(0, 4)), digitsValue(stamp.substr(4, 2)),
                              digitsValue(stamp.substr(6, 2)), digitsValue(stamp.substr(8, 2)),
                              digitsValue(stamp.substr(10, 2)), digitsValue(stamp.substr(12, 2)));
    } catch (const Failure&) {
        throw Failure(N_("Invalid date-time stamp"), {"\"" + std::string(stamp) + "\""});
    }
}

std::string toStamp(TDateTime value)
{
    const DateParts d = decodeDate(value);
    const TimeParts t = decodeTime(value);
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", d.year, d.month, d.day, t.hour, t.minute, t.second);
    return text;
}

TDateTime fromHourMinute(std::string_view text)
{
    // "h:mm", "hh:mm", "h:mm:ss" or "hh:mm:ss".
    const auto fail = [&]() -> Failure { return Failure(N_("Invalid time"), {"\"" + std::string(text) + "\""}); };
    const std::size_t colon = text.find(':');
    if (colon != 1 && colon != 2)
        throw fail();
    const std::string_view hours = text.substr(0, colon);
    std::string_view rest = text.substr(colon + 1);
    std::string_view minutes = rest.substr(0, 2);
    std::string_view seconds;
    if (rest.size() == 5 && rest[2] == ':')
        seconds = rest.substr(3);
    else if (rest.size() != 2)
        throw fail();
    for (std::string_view part : {hours, minutes, seconds}) {
        for (char c : part) {
            if (!isDigit(c))
                throw fail();
        }
    }
    try {
        return encodeTime(digitsValue(hours), digitsValue(minutes), digitsValue(seconds));
    } catch (const Failure&) {
        throw fail();
    }
}

std::string toHourMinute(TDateTime value)
{
    const TimeParts t = decodeTime(value);
    return twoDigits(t.hour) + ":" + twoDigits(t.minute);
}

std::string toDateText(TDateTime value)
{
    const DateParts d = decodeDate(value);
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", d.day, d.month, d.year);
    return text;
}

std::string toTimeText(TDateTime value)
{
    const TimeParts t = decodeTime(value);
    return twoDigits(t.hour) + ":" + twoDigits(t.minute) + ":" + twoDigits(t.second);
}

} // namespace zalb::datetime
