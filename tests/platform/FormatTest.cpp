// The class library's formatting patterns.
#include "platform/Format.h"

#include <gtest/gtest.h>

#include <limits>
#include <tuple>

#include <QLocale>

namespace {

using namespace zalb::format;
namespace dt = zalb::datetime;

TEST(Format, DateTimePatterns)
{
    const TDateTime value = dt::encodeDateTime(2024, 3, 7, 9, 5, 4);
    const std::pair<const char*, const char*> rows[] = {
        {"dd/mm/yyyy", "07/03/2024"}, {"yyyy/mm/dd", "2024/03/07"},        {"hh:mm", "09:05"},
        {"hh:nn", "09:05"},           {"HH:nn", "09:05"},                  {"d/m/yy", "7/3/24"},
        {"dd/mm/yyyy hh:nn", "07/03/2024 09:05"}, {"h:nn:ss", "9:05:04"}, {"'Día' dd", "Día 07"},
        {"mm", "03"},
    };
    for (const auto& [pattern, expected] : rows)
        EXPECT_EQ(formatDateTime(pattern, value), expected) << pattern;
}

TEST(Format, FloatPatternsRoundHalfAwayFromZero)
{
    const std::tuple<const char*, double, const char*> rows[] = {
        {"0.00", 3.14159, "3.14"}, {"0.00", 2.5, "2.50"},   {"0", 2.5, "3"},     {"0", -2.5, "-3"},
        {"0.0", 0.05, "0.1"},      {"#,##0", 1234567, "1,234,567"}, {"0.##", 1.5, "1.5"}, {"0.##", 2.0, "2"},
        {"00", 7, "07"},           {"0.00", -0.001, "0.00"},
        // Rounded from the decimal reading, not the binary value just below it.
        {"0.00", 2.675, "2.68"},   {"0.00", 1.005, "1.01"}, {"0.00", -2.675, "-2.68"},
        {"0.00", 999.995, "1000.00"}, {"#,##0.00", 1234.5, "1,234.50"}, {"0", 1e20, "100000000000000000000"},
        {"0.0", 0.0, "0.0"},
    };
    for (const auto& [pattern, value, expected] : rows)
        EXPECT_EQ(formatFloat(pattern, value), expected) << pattern << " " << value;
    EXPECT_EQ(formatFloat("0.00", std::numeric_limits<double>::infinity()), "INF");
    EXPECT_EQ(formatFloat("0.00", std::numeric_limits<double>::quiet_NaN()), "NAN");
}

TEST(Format, PrintfPatterns)
{
    EXPECT_EQ(format("%d", 42), "42");
    EXPECT_EQ(format("%3.2f", 3.14159), "3.14");
    EXPECT_EQ(format("%s - %5.2f", "PAS", 121.456), "PAS - 121.46");
    EXPECT_EQ(format("%s", std::string(600, 'x').c_str()).size(), 600u);
}

TEST(Format, StampsReadOnlyWhenValid)
{
    TDateTime value = 0;
    EXPECT_TRUE(readStamp("20240313101500", value));
    EXPECT_EQ(formatDateTime("dd/mm/yyyy hh:nn", value), "13/03/2024 10:15");
    for (const char* bad : {"00000000000000", "20241313101500", "2024", "", "20240230101500"})
        EXPECT_FALSE(readStamp(bad, value)) << bad;
    EXPECT_FALSE(readStamp(nullptr, value));
}

} // namespace

namespace {

TEST(Format, MonthNamesFollowTheSystemLocale)
{
    const QLocale saved;
    const TDateTime value = zalb::datetime::encodeDate(1998, 11, 15);
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    const std::string shortName = QLocale().monthName(11, QLocale::ShortFormat).toStdString();
    EXPECT_EQ(zalb::format::formatDateTime("d mmm yyyy", value), "15 " + shortName + " 1998");
    EXPECT_EQ(zalb::format::formatDateTime("d mmmm yyyy", value), "15 noviembre 1998");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    EXPECT_EQ(zalb::format::formatDateTime("d mmmm yyyy", value), "15 November 1998");
    EXPECT_EQ(zalb::format::formatDateTime("hh:mm mmm", value), "00:00 Nov") << "mm after hh stays the minute";
    QLocale::setDefault(saved);
}

TEST(Format, SeparatorsAreArguments)
{
    using namespace zalb::format;
    const std::tuple<std::string, double, char, char, const char*> rows[] = {
        {"#,##0.00", 1234.5, ',', '.', "1.234,50"}, {"0.00", 1234.5, ',', '.', "1234,50"},
        {"###.##", 1234.5, '.', ',', "1234.5"},     {"", 1234.5, ',', '.', "1234,5"},
        {"", 1e20, '.', ',', "1E20"},               {"", 0.00001, '.', ',', "1E-5"},
        {"", 0.0001, '.', ',', "0.0001"},
    };
    for (const auto& [pattern, value, dec, thou, expected] : rows)
        EXPECT_EQ(formatFloat(pattern, value, dec, thou), expected) << "pattern '" << pattern << "' " << value;
    EXPECT_EQ(formatFixed(1234.5, 2, ','), "1234,50");
    EXPECT_EQ(formatFixed(1234.5, 0, '.'), "1235");
    EXPECT_EQ(formatFixed(-0.125, 2, '.'), "-0.13");
    EXPECT_EQ(formatThousands(1234567.891, 2, ',', '.'), "1.234.567,89");
    EXPECT_EQ(formatThousands(12, 1, '.', ','), "12.0");
    EXPECT_EQ(formatFixed(1e20, 2, '.'), "1E20") << "beyond 15 integer digits";
    EXPECT_EQ(formatGeneral(-2.5, ','), "-2,5");
    EXPECT_EQ(formatFloat("0.00", 3.14159), "3.14") << "the default separators stay '.' and ','";
}

} // namespace
