#pragma once
#include "platform/DateTime.h"

#include <QString>

namespace zalb::ui {

// A number with two decimals, halves away from zero, and the decimal
// separator of the user's locale (the "%3.2f" and "%f" of the views' texts).
QString twoDecimals(double value);
// The time of day of a date-time as "hh:nn".
QString clockTime(TDateTime value);
// The date of a date-time as "dd/mm/yyyy", as the series writes it.
QString dateText(TDateTime value);

} // namespace zalb::ui
