#pragma once
#include "charts/ChartCanvas.h"

#include <optional>
#include <string>
#include <utility>

class TZALBStudy;
class TSignal;

// What the charts read of a study, in one place: sample access that never
// throws, the protocol texts as times of day and numbers, the band colours as
// 0x00BBGGRR, and the label formats.
namespace zalb::charts {

int sampleCount(const TZALBStudy* study);
double sampleTime(const TZALBStudy* study, int index);
int sampleValue(const TZALBStudy* study, const char* column, int index);
bool sampleRejected(const TZALBStudy* study, int index);
// Smallest and largest value of a column over every sample, rejected ones
// too; the study must have samples.
std::pair<int, int> valueRange(const TZALBStudy* study, const char* column);

// "%2d%1c%2d": two-digit hour, any one separator, two-digit minute, as a
// fraction of a day; nothing for a text that is not a valid time of day.
std::optional<double> timeOfDay(const char* text);
// "%4d": a threshold text read as a number (0 when it holds none).
int thresholdValue(const char* text);

enum class ProtocolTime { sleep, wakeup, specialInit, specialEnd };
std::optional<double> protocolTime(const TZALBStudy* study, ProtocolTime which);

enum class Threshold { asleepPD, asleepPS, awakePD, awakePS };
int threshold(const TZALBStudy* study, Threshold which);

TColor sleepColor(const TZALBStudy* study);
TColor specialColor(const TZALBStudy* study);
void setSleepColor(TZALBStudy* study, TColor color);
void setSpecialColor(TZALBStudy* study, TColor color);

// Class-library float format of a pattern such as "0" or "0.0" (decimals after
// the point, halves away from zero) with the user's decimal separator.
std::string formatNumber(const std::string& pattern, double value);
// "hh:nn:ss" of a date-time (time of day, rounded to the millisecond first).
std::string formatClockTime(double dateTime);

} // namespace zalb::charts
