// The day-month-year record of the library boundary: text form, today, parsing, comparison.
#pragma once

#include <QDate>
#include <QLocale>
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

// The locale whose date texts the interface shows: the user's locale of dates (LC_ALL, LC_TIME, LANG) when
// it is of the interface language (CurrentLanguage; its territory's formats then stay), else that
// language's main locale. The plain C locale counts as English. Numbers keep the user's locale wherever
// they are shown.
QLocale InterfaceLocale();
QLocale InterfaceLocale(const QString& language, const QLocale& user);
// A date in the short form of the interface locale with the year in full: 05.03.2024 in Russian,
// "5 Mar 2024" in English under the plain C locale.
QString ShortDateText(const QDate& date);
QString ShortDateFormat(const QLocale& locale = InterfaceLocale());

}  // namespace pulvo
