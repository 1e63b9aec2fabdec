// The day-month-year record of the library boundary: text form, today, parsing, comparison.
#pragma once

#include <QString>
#include <QStringView>
#include <sfygox/sfygox_records.h>

namespace pulvo {

// Two-digit day and month and the full year, separated by points: 05.03.2021.
QString DateLibToStr(const TDateLib& date);

// Today from the system clock (local time).
TDateLib TodayDateLib();

// Parses a date text of up to three numbers separated by blanks, "-", "." or "/", day first or month
// first. Missing trailing parts come from today; a two-digit year below 71 lies in 2000..2070, others in
// the 1900s; a year of 0 counts as missing. Returns false, leaving date unchanged, when a number does not
// fit its field (a day or month of 256 or more, a year above 32767).
bool StrToDateLib(TDateLib& date, QStringView text, bool dayFirst, const TDateLib& today);
bool StrToDateLib(TDateLib& date, QStringView text, bool dayFirst);

bool SameDateLib(const TDateLib& a, const TDateLib& b);

}  // namespace pulvo
