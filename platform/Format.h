#pragma once
#include <string>
#include <string_view>

#include "platform/DateTime.h"

// The class library's formatting patterns as the windows use them. Texts are
// locale-independent: "/" and ":" are shown as they are.
namespace zalb::format {

// printf-style formatting into a std::string ("%d", "%s", "%3.2f", ...).
[[gnu::format(printf, 1, 2)]] std::string format(const char* pattern, ...);

// Date-time patterns: d dd m mm yy yyyy h hh n nn s ss ("m" after "h" is the
// minute), mmm and mmmm the short and long month names of the system's locale
// (QLocale), '/' ':' and any other character copied; text in quotes is literal.
std::string formatDateTime(std::string_view pattern, TDateTime value);

// Number patterns of FormatFloat: '0' a digit always shown, '#' a digit when
// significant, '.' where the decimal separator goes, ',' thousands grouping.
// Rounds the value's 15-digit decimal reading half away from zero, as that
// routine does. The separators written are the arguments, so no caller changes
// what another sees. An empty pattern gives the general form (formatGeneral).
std::string formatFloat(std::string_view pattern, double value, char decimalSeparator = '.',
                        char thousandSeparator = ',');

// Fixed notation with `decimals` digits after the separator, and the same
// grouped in thousands: 15 significant digits, rounded half away from zero; a
// value of more than 15 integer digits falls back to the general form.
std::string formatFixed(double value, int decimals, char decimalSeparator = '.');
std::string formatThousands(double value, int decimals, char decimalSeparator = '.', char thousandSeparator = ',');

// The shortest text of 15 significant digits ("1234.5", "1E20", "1E-5").
std::string formatGeneral(double value, char decimalSeparator = '.');

// Reads "%4d%2d%2d%2d%2d%2d" from a 14-digit stamp; false unless it forms a
// valid date and time.
bool readStamp(const char* stamp, TDateTime& value);

} // namespace zalb::format
