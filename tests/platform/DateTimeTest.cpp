#include "platform/DateTime.h"

#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

using namespace zalb::datetime;

namespace {

struct DateRow {
    int year, month, day;
    double expected;
};

// Day numbers counted by hand from 1899-12-30 = 0 (1900 is not a leap year,
// 2000 is: 2000-01-01 = 36526, 2023-01-01 = 36526 + 23 * 365 + 6 = 44927).
const std::vector<DateRow> dateRows = {
    {1899, 12, 30, 0},        {1899, 12, 31, 1},       {1900, 1, 1, 2},         {1899, 12, 29, -1},
    {1900, 2, 28, 60},        {1900, 3, 1, 61},        {2000, 1, 1, 36526},     {2000, 2, 29, 36585},
    {2000, 3, 1, 36586},      {2023, 1, 1, 44927},     {2023, 3, 26, 45011},    {2024, 2, 29, 45351},
    {2024, 12, 31, 45657},    {1, 1, 1, -693593},      {9999, 12, 31, 2958465}, {1600, 2, 29, -109512},
};

TEST(DateTime, EncodesAndDecodesDates)
{
    for (const DateRow& row : dateRows) {
        const std::string name = std::to_string(row.year) + "-" + std::to_string(row.month) + "-" + std::to_string(row.day);
        EXPECT_EQ(encodeDate(row.year, row.month, row.day), row.expected) << name;
        const DateParts parts = decodeDate(row.expected);
        EXPECT_EQ(parts.year, row.year) << name;
        EXPECT_EQ(parts.month, row.month) << name;
        EXPECT_EQ(parts.day, row.day) << name;
    }
}

TEST(DateTime, RefusesInvalidDatesAndTimes)
{
    struct Row {
        int year, month, day;
    };
    for (const Row& row : std::vector<Row>{{1900, 2, 29}, {2100, 2, 29}, {2023, 2, 29}, {2023, 4, 31}, {2023, 13, 1},
                                           {2023, 0, 1}, {2023, 1, 0}, {0, 1, 1}, {10000, 1, 1}, {2023, 1, 32}}) {
        EXPECT_THROW(encodeDate(row.year, row.month, row.day), zalb::Failure)
            << row.year << "-" << row.month << "-" << row.day;
    }
    struct TimeRow {
        int hour, minute, second, msec;
    };
    for (const TimeRow& row : std::vector<TimeRow>{{24, 0, 0, 0}, {-1, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0},
                                                   {0, 0, 0, 1000}, {0, 0, 0, -1}}) {
        EXPECT_THROW(encodeTime(row.hour, row.minute, row.second, row.msec), zalb::Failure)
            << row.hour << ":" << row.minute << ":" << row.second << "." << row.msec;
    }
}

TEST(DateTime, TimesAreFractionsOfADay)
{
    EXPECT_EQ(encodeTime(12, 0, 0), 0.5);
    EXPECT_EQ(encodeTime(6, 0, 0), 0.25);
    EXPECT_EQ(encodeTime(18, 0, 0), 0.75);
    EXPECT_EQ(encodeDateTime(2000, 1, 1, 18, 0, 0), 36526.75);
    const TimeParts t = decodeTime(encodeTime(23, 59, 59, 999));
    EXPECT_EQ(t.hour, 23);
    EXPECT_EQ(t.minute, 59);
    EXPECT_EQ(t.second, 59);
    EXPECT_EQ(t.msec, 999);
}

TEST(DateTime, ValuesBeforeTheEpochKeepTheTimeOfDayAsAbsoluteFraction)
{
    // 1899-12-29 06:00 is -1.25: one day back, then a quarter day further from zero.
    EXPECT_EQ(encodeDateTime(1899, 12, 29, 6, 0, 0), -1.25);
    const DateParts d = decodeDate(-1.25);
    const TimeParts t = decodeTime(-1.25);
    EXPECT_EQ(d.year, 1899);
    EXPECT_EQ(d.month, 12);
    EXPECT_EQ(d.day, 29);
    EXPECT_EQ(t.hour, 6);
    EXPECT_EQ(dateOf(-1.25), -1.0);
    EXPECT_EQ(timeOf(-1.25), 0.25);
    // -0.25 is 1899-12-30 06:00 (the whole-day part truncates toward zero).
    EXPECT_EQ(decodeDate(-0.25).day, 30);
    EXPECT_EQ(decodeTime(-0.25).hour, 6);
    EXPECT_EQ(toStamp(-0.25), "18991230060000");
}

TEST(DateTime, DecodingRoundsToTheNearestMillisecond)
{
    struct Row {
        const char* name;
        double value;
        const char* stamp;
        int msec;
    };
    const double day = 86400000.0;
    const std::vector<Row> rows = {
        {"23:59:59.9994 stays", 36526.0 + 86399999.4 / day, "20000101235959", 999},
        {"23:59:59.9996 is the next day", 36526.0 + 86399999.6 / day, "20000102000000", 0},
        {"00:00:00.0004 of day 0", 0.4 / day, "18991230000000", 0},
        {"12:00:00.0006", 0.5 + 0.6 / day, "18991230120000", 1},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(toStamp(row.value), row.stamp) << row.name;
        EXPECT_EQ(decodeTime(row.value).msec, row.msec) << row.name;
    }
    // An exact half millisecond is a tie: to even, as the class library's rounding does.
    const double tieUp = 86399999.5 / day;   // rounds to 86400000 (even): next day
    const double tieDown = 86399998.5 / day; // rounds to 86399998 (even)
    ASSERT_EQ(tieUp * day, 86399999.5);
    ASSERT_EQ(tieDown * day, 86399998.5);
    EXPECT_EQ(toStamp(tieUp), "18991231000000");
    EXPECT_EQ(decodeTime(tieDown).msec, 998);
}

TEST(DateTime, RefusesValuesOutsideTheCalendar)
{
    for (double value : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity(), 1e300, -1e300, -693594.0, 2958466.0,
                         2958465.0 + 86399999.9 / 86400000.0}) {
        EXPECT_THROW(decodeDate(value), zalb::Failure) << value;
        EXPECT_THROW(toStamp(value), zalb::Failure) << value;
    }
    EXPECT_NO_THROW(decodeDate(-693593.5)); // 0001-01-01 12:00
    const DateParts first = decodeDate(-693593.5);
    EXPECT_EQ(first.year, 1);
    EXPECT_EQ(first.month, 1);
    EXPECT_EQ(first.day, 1);
    EXPECT_EQ(decodeTime(-693593.5).hour, 12);
    EXPECT_EQ(toStamp(2958465.5), "99991231120000");
}

TEST(DateTime, ReadsAndWritesStamps)
{
    struct Row {
        const char* stamp;
        double value;
    };
    const double second = 1.0 / 86400.0;
    for (const Row& row : std::vector<Row>{{"18991230000000", 0.0},
                                           {"20000101000000", 36526.0},
                                           {"20000101180000", 36526.75},
                                           {"20240229120000", 45351.5},
                                           {"20240229235959", 45351.0 + 86399 * second}}) {
        EXPECT_EQ(fromStamp(row.stamp), row.value) << row.stamp;
        EXPECT_EQ(toStamp(row.value), row.stamp) << row.stamp;
    }
    // Milliseconds are dropped, not rounded, once decoded.
    EXPECT_EQ(toStamp(encodeDateTime(2024, 2, 29, 12, 0, 0, 999)), "20240229120000");
}

TEST(DateTime, RefusesBadStamps)
{
    for (const char* stamp : {"20231332000000", "2023133", "", "202301011200000", "2024022912000a", "20230229120000",
                              "20240229240000", "20240229126000", "20240229120060", "00000101000000",
                              "2024-02-29 120", " 2024022912000", "+2024022912000", "-2024022912000"}) {
        EXPECT_THROW(fromStamp(stamp), zalb::Failure) << '"' << stamp << '"';
    }
}

TEST(DateTime, ReadsAndWritesHoursAndMinutes)
{
    struct Row {
        const char* text;
        double value;
    };
    for (const Row& row : std::vector<Row>{{"00:00", 0.0},
                                           {"08:30", 8.5 / 24},
                                           {"8:30", 8.5 / 24},
                                           {"18:00", 0.75},
                                           {"23:59", (23 * 60 + 59) / 1440.0},
                                           {"12:00:30", encodeTime(12, 0, 30)},
                                           {"7:05:09", encodeTime(7, 5, 9)}}) {
        EXPECT_DOUBLE_EQ(fromHourMinute(row.text), row.value) << row.text;
    }
    for (const char* text : {"24:00", "12:60", "12", "12:3", "ab:cd", "12:30:", "", " 8:30", "8:30 ", "123:00",
                             "12:00:60", "12-30", "1:2:3"}) {
        EXPECT_THROW(fromHourMinute(text), zalb::Failure) << '"' << text << '"';
    }
    EXPECT_EQ(toHourMinute(0.75), "18:00");
    EXPECT_EQ(toHourMinute(36526.0 + 8.5 / 24), "08:30");
    EXPECT_EQ(toHourMinute(encodeTime(9, 5, 59, 999)), "09:05");
}

TEST(DateTime, FixedDateAndTimeTexts)
{
    EXPECT_EQ(toDateText(36526.0), "01/01/2000");
    EXPECT_EQ(toDateText(45351.99), "29/02/2024");
    EXPECT_EQ(toTimeText(encodeTime(7, 5, 9, 400)), "07:05:09");
    EXPECT_EQ(toTimeText(36526.75), "18:00:00");
}

void setTimeZone(const char* zone)
{
    setenv("TZ", zone, 1);
    tzset();
}

// Wall-clock values: the same texts give the same numbers in any time zone,
// also on the night the clocks change.
TEST(DateTime, ResultsDoNotDependOnTheTimeZone)
{
    const char* stamps[] = {"20230326023000", "20230326013000", "20231029023000", "20231029033000"};
    std::vector<double> utc;
    setTimeZone("UTC");
    for (const char* stamp : stamps)
        utc.push_back(fromStamp(stamp));
    setTimeZone("Europe/Madrid");
    for (std::size_t i = 0; i < std::size(stamps); ++i) {
        EXPECT_EQ(fromStamp(stamps[i]), utc[i]) << stamps[i];
        EXPECT_EQ(toStamp(utc[i]), stamps[i]) << stamps[i];
    }
    // 2023-03-26 02:30 does not exist in Madrid, but is a valid recorder time.
    EXPECT_EQ(fromStamp("20230326023000"), 45011.0 + 2.5 / 24);
    EXPECT_EQ(toStamp(fromStamp("20230326010000") + 2.0 / 24), "20230326030000");
    unsetenv("TZ");
    tzset();
}

TEST(DateTime, NowIsTheLocalWallClock)
{
    const auto localNow = [] {
        const std::time_t t = std::time(nullptr);
        std::tm local{};
        localtime_r(&t, &local);
        return encodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                              local.tm_sec);
    };
    for (const char* zone : {"UTC", "Europe/Madrid", "America/New_York"}) {
        setTimeZone(zone);
        const double before = localNow();
        const double value = now();
        const double after = localNow();
        EXPECT_GE(value, before) << zone;
        EXPECT_LT(value, after + 1.0 / 86400) << zone;
    }
    unsetenv("TZ");
    tzset();
}

} // namespace
