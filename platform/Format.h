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
// minute), '/' ':' and any other character copied; text in quotes is literal.
std::string formatDateTime(std::string_view pattern, TDateTime value);

// Number patterns of FormatFloat: '0' a digit always shown, '#' a digit when
// significant, '.' the decimal point, ',' thousands grouping. Rounds the value's
// 15-digit decimal reading half away from zero, as that routine does.
std::string formatFloat(std::string_view pattern, double value);

// Reads "%4d%2d%2d%2d%2d%2d" from a 14-digit stamp; false unless it forms a
// valid date and time.
bool readStamp(const char* stamp, TDateTime& value);

} // namespace zalb::format
