#pragma once
#include <string>
#include <string_view>

// The class library's date-time: days since 1899-12-30, the fraction being the
// time of day. Naive wall-clock values: no time zone, no daylight saving.
using TDateTime = double;

namespace zalb::datetime {

struct DateParts {
    int year = 0, month = 0, day = 0;
};
struct TimeParts {
    int hour = 0, minute = 0, second = 0, msec = 0;
};

// Raise zalb::Failure on an invalid date or time.
TDateTime encodeDate(int year, int month, int day);
TDateTime encodeTime(int hour, int minute, int second, int msec = 0);
TDateTime encodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec = 0);

// Decoding rounds to the nearest millisecond, as the class library does.
DateParts decodeDate(TDateTime value);
TimeParts decodeTime(TDateTime value);

TDateTime dateOf(TDateTime value); // whole days
TDateTime timeOf(TDateTime value); // time of day only
TDateTime now();                   // local wall clock

// 14-digit "yyyymmddhhnnss" stamps of the files and records.
TDateTime fromStamp(std::string_view stamp); // raises on anything but 14 digits of a valid date-time
std::string toStamp(TDateTime value);

// "hh:mm" times of day ("h:mm" and "hh:mm:ss" are read too).
TDateTime fromHourMinute(std::string_view text); // raises when it does not parse
std::string toHourMinute(TDateTime value);

// Fixed, locale-independent texts: "dd/mm/yyyy" and "hh:nn:ss".
std::string toDateText(TDateTime value);
std::string toTimeText(TDateTime value);

} // namespace zalb::datetime
