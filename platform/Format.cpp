#include "platform/Format.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <vector>

#include <QLocale>

namespace zalb::format {

std::string format(const char* pattern, ...)
{
    va_list args;
    va_start(args, pattern);
    va_list copy;
    va_copy(copy, args);
    int size = std::vsnprintf(nullptr, 0, pattern, copy);
    va_end(copy);
    std::string text;
    if (size > 0) {
        std::vector<char> buffer(static_cast<size_t>(size) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), pattern, args);
        text.assign(buffer.data(), static_cast<size_t>(size));
    }
    va_end(args);
    return text;
}

namespace {

std::string twoDigits(int value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", value);
    return buffer;
}

} // namespace

std::string formatDateTime(std::string_view pattern, TDateTime value)
{
    const datetime::DateParts date = datetime::decodeDate(value);
    const datetime::TimeParts time = datetime::decodeTime(value);
    std::string out;
    bool afterHour = false;
    size_t i = 0;
    while (i < pattern.size()) {
        char c = pattern[i];
        char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        size_t run = 1;
        while (i + run < pattern.size() && std::tolower(static_cast<unsigned char>(pattern[i + run])) == lower)
            ++run;
        if (c == '"' || c == '\'') {
            size_t end = pattern.find(c, i + 1);
            if (end == std::string_view::npos)
                end = pattern.size();
            out.append(pattern.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        // One letter: no leading zero; two or more: two digits.
        auto field = [run](int value) { return run >= 2 ? twoDigits(value) : std::to_string(value); };
        switch (lower) {
        case 'y':
            afterHour = false;
            out += run >= 3 ? std::to_string(date.year) : twoDigits(date.year % 100);
            break;
        case 'm':
            if (run >= 3 && !afterHour) {
                const QLocale::FormatType kind = run == 3 ? QLocale::ShortFormat : QLocale::LongFormat;
                out += QLocale().monthName(date.month, kind).toStdString();
                i += run;
                continue;
            }
            if (afterHour)
                out += field(time.minute);
            else
                out += field(date.month);
            afterHour = false;
            break;
        case 'd':
            afterHour = false;
            out += field(date.day);
            break;
        case 'h':
            out += field(time.hour);
            afterHour = true;
            i += run;
            continue;
        case 'n':
            afterHour = false;
            out += field(time.minute);
            break;
        case 's':
            afterHour = false;
            out += field(time.second);
            break;
        default:
            out.append(pattern.substr(i, run));
            i += run;
            continue;
        }
        i += run;
    }
    return out;
}

namespace {

// 15 significant digits of |value| and the number of digits before the point.
void significantDigits(double value, std::string& digits, int& pointAt)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
    digits = std::string(1, buffer[0]) + std::string(buffer + 2, 14);
    pointAt = std::atoi(std::strchr(buffer, 'e') + 1) + 1;
}

} // namespace

std::string formatGeneral(double value, char decimalSeparator)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? "NAN" : value < 0 ? "-INF" : "INF";
    if (value == 0)
        return "0";
    std::string digits;
    int pointAt = 0;
    significantDigits(value, digits, pointAt);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string out = value < 0 ? "-" : "";
    if (pointAt > 15 || pointAt < -3) {
        out += digits.substr(0, 1);
        if (digits.size() > 1)
            out += decimalSeparator + digits.substr(1);
        out += "E" + std::to_string(pointAt - 1);
        return out;
    }
    if (pointAt <= 0)
        return out + "0" + decimalSeparator + std::string(static_cast<size_t>(-pointAt), '0') + digits;
    if (pointAt >= static_cast<int>(digits.size()))
        return out + digits + std::string(static_cast<size_t>(pointAt) - digits.size(), '0');
    return out + digits.substr(0, static_cast<size_t>(pointAt)) + decimalSeparator +
           digits.substr(static_cast<size_t>(pointAt));
}

namespace {

std::string fixedPattern(bool grouped, int decimals)
{
    std::string pattern = grouped ? "#,##0" : "0";
    if (decimals > 0)
        pattern += "." + std::string(static_cast<size_t>(std::min(decimals, 18)), '0');
    return pattern;
}

bool tooWideForFixed(double value)
{
    return std::isfinite(value) && std::fabs(value) >= 1e15;
}

} // namespace

std::string formatFixed(double value, int decimals, char decimalSeparator)
{
    if (tooWideForFixed(value))
        return formatGeneral(value, decimalSeparator);
    return formatFloat(fixedPattern(false, decimals), value, decimalSeparator, ',');
}

std::string formatThousands(double value, int decimals, char decimalSeparator, char thousandSeparator)
{
    if (tooWideForFixed(value))
        return formatGeneral(value, decimalSeparator);
    return formatFloat(fixedPattern(true, decimals), value, decimalSeparator, thousandSeparator);
}

std::string formatFloat(std::string_view pattern, double value, char decimalSeparator, char thousandSeparator)
{
    if (pattern.empty())
        return formatGeneral(value, decimalSeparator);

    size_t point = pattern.find('.');
    std::string_view integerPart = pattern.substr(0, point);
    std::string_view fractionPart = point == std::string_view::npos ? std::string_view() : pattern.substr(point + 1);
    bool grouping = integerPart.find(',') != std::string_view::npos;
    int minInteger = 0;
    for (char c : integerPart)
        minInteger += c == '0';
    int minFraction = 0, maxFraction = 0;
    for (char c : fractionPart) {
        if (c == '0' && maxFraction == minFraction)
            ++minFraction;
        if (c == '0' || c == '#')
            ++maxFraction;
    }

    if (!std::isfinite(value))
        return std::isnan(value) ? "NAN" : value < 0 ? "-INF" : "INF";
    // The routine reads the double as 15 significant decimal digits first and
    // rounds that decimal text half away from zero, so 2.675 gives "2.68".
    std::string significant;
    int pointAt = 0; // digits before the point
    significantDigits(value, significant, pointAt);
    std::string whole, fractional;
    if (pointAt <= 0) {
        whole = "0";
        fractional = std::string(static_cast<size_t>(-pointAt), '0') + significant;
    } else if (pointAt >= static_cast<int>(significant.size())) {
        whole = significant + std::string(static_cast<size_t>(pointAt) - significant.size(), '0');
    } else {
        whole = significant.substr(0, static_cast<size_t>(pointAt));
        fractional = significant.substr(static_cast<size_t>(pointAt));
    }
    bool roundUp = false;
    if (static_cast<int>(fractional.size()) > maxFraction) {
        roundUp = fractional[static_cast<size_t>(maxFraction)] >= '5';
        fractional.resize(static_cast<size_t>(maxFraction));
    }
    fractional.append(static_cast<size_t>(maxFraction) - fractional.size(), '0');
    std::string digits = whole + fractional;
    for (size_t at = digits.size(); roundUp && at > 0; --at) {
        if (digits[at - 1] == '9') {
            digits[at - 1] = '0';
        } else {
            ++digits[at - 1];
            roundUp = false;
        }
    }
    if (roundUp)
        digits.insert(digits.begin(), '1');
    const bool negative = std::signbit(value) && digits.find_first_not_of('0') != std::string::npos;
    while (static_cast<int>(digits.size()) <= maxFraction)
        digits.insert(digits.begin(), '0');
    std::string integer = digits.substr(0, digits.size() - static_cast<size_t>(maxFraction));
    std::string fraction = digits.substr(integer.size());
    while (static_cast<int>(fraction.size()) > minFraction && !fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    while (integer.size() > 1 && integer.front() == '0' && static_cast<int>(integer.size()) > minInteger)
        integer.erase(integer.begin());
    if (integer == "0" && minInteger == 0)
        integer.clear();
    while (static_cast<int>(integer.size()) < minInteger)
        integer.insert(integer.begin(), '0');
    if (grouping) {
        for (int at = static_cast<int>(integer.size()) - 3; at > 0; at -= 3)
            integer.insert(static_cast<size_t>(at), 1, thousandSeparator);
    }
    std::string out = negative ? "-" : "";
    out += integer;
    if (!fraction.empty())
        out += decimalSeparator + fraction;
    if (out.empty() || out == "-")
        out = "0";
    return out;
}

bool readStamp(const char* stamp, TDateTime& value)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!stamp || std::sscanf(stamp, "%4d%2d%2d%2d%2d%2d", &year, &month, &day, &hour, &minute, &second) != 6)
        return false;
    try {
        value = datetime::encodeDateTime(year, month, day, hour, minute, second);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace zalb::format
