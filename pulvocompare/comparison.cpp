/*
 * Turns the library's evaluation of two open records into whole numbers and texts ready for
 * display. Period charts fetch their values one by one through PeriodValue, while the hourly table
 * asks for averages by clock hour and lines both tests up on the start hour of test 1. On both
 * paths a value that cannot be used becomes kMissing, which later steps test for before
 * calculating or showing it. The pair check and start text work on header data alone, apart from
 * the time of the first reading.
 */
#include "comparison.h"

#include "util/codepage.h"
#include "util/dates.h"
#include "util/library_texts.h"
#include "util/rounding.h"
#include "util/translate.h"

#include <QLocale>
#include <cmath>
#include <sfygox/sfygox.h>

namespace pulvo::compare {

namespace {

QString Unit(const char* unit) { return TranslateText(unit); }
QString Short(const char* name) { return TranslateText(name); }

// "SYS (mmHg)"
QString ValueLabel(const char* name, const char* unit) {
  return Short(name) + QStringLiteral(" (") + Unit(unit) + u')';
}
// "Time index SYS (%)"
QString TimeIndexLabel(const char* name) { return TranslateText("Time index") + u' ' + Short(name) + QStringLiteral(" (%)"); }
// "Amplitude of morning raise SYS (mmHg)"
QString MorningLabel(const char* what, const char* name, const char* unit) {
  return TranslateText(what) + u' ' + Short(name) + QStringLiteral(" (") + Unit(unit) + u')';
}
// "Degree of nocturnal fall SYS(%)"
QString FallLabel(const char* name) {
  return TranslateText("Degree of nocturnal fall") + u' ' + Short(name) + QStringLiteral("(%)");
}

// Asks both records for the same parameter, kind and period, so the two bars of a group are
// comparable; either one can be kMissing without affecting the other.
TBarGroup Group(QString label, int32_t h1, int32_t h2, int param, int kind, int area) {
  return {std::move(label), PeriodValue(h1, param, kind, area), PeriodValue(h2, param, kind, area)};
}

}  // namespace

int PeriodValue(int32_t h, int param, int kind, int area) {
  TCalcParamValue value;
  // Two separate failures end here: the library refusing the request, and a request that succeeds
  // but returns a value flagged as not valid.
  if (GetCalcParamValue(h, param, kind, area, 0, &value) == SFX_FALSE || value._ParamValid == SFX_FALSE) return kMissing;
  const double real = value._ParamRValue;
  // The two roundings differ only on exact halves: 12.5 becomes 12 for piCNC but 13 for any other
  // parameter.
  return static_cast<int>(param == piCNC ? RoundHalfEven(real) : RoundHalfAway(real));
}

std::vector<TBarGroup> PeriodGroups(TPeriodChart chart, int32_t h1, int32_t h2, int area) {
  switch (chart) {
    case TPeriodChart::Averages:
      return {Group(ValueLabel(N_("SYS"), N_("mmHg")), h1, h2, piAvgMean, viSYS, area),
              Group(ValueLabel(N_("MBP"), N_("mmHg")), h1, h2, piAvgMean, viMBP, area),
              Group(ValueLabel(N_("DIA"), N_("mmHg")), h1, h2, piAvgMean, viDIA, area)};
    case TPeriodChart::Variability:
      return {Group(ValueLabel(N_("SYS"), N_("mmHg")), h1, h2, piAvgStd, viSYS, area),
              Group(ValueLabel(N_("DIA"), N_("mmHg")), h1, h2, piAvgStd, viDIA, area)};
    case TPeriodChart::TimeIndex:
      return {Group(TimeIndexLabel(N_("SYS")), h1, h2, piHyperTI, viSYS, area),
              Group(TimeIndexLabel(N_("DIA")), h1, h2, piHyperTI, viDIA, area),
              Group(TimeIndexLabel(N_("PWVao")), h1, h2, piHyperTI, viPWVao, area)};
    case TPeriodChart::MorningAmplitude:
      // The area argument is ignored from here on: the morning and nocturnal groups pass taALL24
      // whatever period the caller chose.
      return {Group(MorningLabel(N_("Amplitude of morning raise"), N_("SYS"), N_("mmHg")), h1, h2, piKab1, viSYS, taALL24),
              Group(MorningLabel(N_("Amplitude of morning raise"), N_("DIA"), N_("mmHg")), h1, h2, piKab1, viDIA, taALL24)};
    case TPeriodChart::MorningVelocity:
      return {Group(MorningLabel(N_("Velocity of morning raise"), N_("SYS"), N_("mmHg/hour")), h1, h2, piKab2, viSYS,
                    taALL24),
              Group(MorningLabel(N_("Velocity of morning raise"), N_("DIA"), N_("mmHg/hour")), h1, h2, piKab2, viDIA,
                    taALL24)};
    case TPeriodChart::NocturnalFall:
      return {Group(FallLabel(N_("SYS")), h1, h2, piCNC, viSYS, taALL24),
              Group(FallLabel(N_("DIA")), h1, h2, piCNC, viDIA, taALL24)};
  }
  return {};
}

std::pair<double, double> PeriodChartRange(TPeriodChart chart) {
  switch (chart) {
    case TPeriodChart::Averages: return {0, 260};
    case TPeriodChart::Variability: return {0, 40};
    case TPeriodChart::TimeIndex: return {0, 100};
    case TPeriodChart::NocturnalFall: return {-50, 100};
    case TPeriodChart::MorningAmplitude:
    case TPeriodChart::MorningVelocity: return {-100, 200};
  }
  return {0, 100};
}

// ---- Hourly averages -------------------------------------------------------------------------------------

int StartHour(const TBPInfoLib& info) { return ((info._TimeInit / 60) % 24 + 24) % 24; }

// Counts from 1 to 24 and wraps after 24. With start hour 23, rows 1, 2 and 3 give 23, 24 and 1.
// Start hour 0 is first turned into 24, so row 1 gives 24 and row 2 gives 1.
int RowHourNumber(int startHour, int row) {
  const int first = startHour == 0 ? 24 : startHour;
  return (first - 1 + (row - 1)) % 24 + 1;
}

QString HourCellText(int hourNumber) {
  // Brings hour number 24 back to clock hour 0, so 24 gives "0-1" and 23 gives "23-0".
  const int a = hourNumber % 24;
  return QString::number(a) + u'-' + QString::number((a + 1) % 24);
}

// Positions count from 0, unlike the table rows, which count from 1: start hour 22 at position 3
// gives 1.
int ChartHourLabel(int startHour, int position) { return (startHour + position) % 24; }

THourlyTable BuildHourlyTable(int32_t h1, int32_t h2, const TBPInfoLib& info1) {
  THourlyTable table;
  // Only test 1 sets the row order. Test 2 is read for the same clock hours, so a column compares
  // equal times of day, not equal times since each test began.
  table.StartHourValue = StartHour(info1);
  for (auto& row : table.Values) row.fill(kMissing);
  const bool valid1 = IsHourAvgValid(h1) != SFX_FALSE;
  const bool valid2 = IsHourAvgValid(h2) != SFX_FALSE;
  auto average = [](int32_t h, bool valid, int kind, int hour) {
    if (!valid) return kMissing;
    // Rounding comes before the check below, so an average that merely rounds to 0 is treated as
    // missing too.
    const auto value = static_cast<int>(RoundHalfEven(GetHourAvg(h, kind, static_cast<int16_t>(hour))));
    // The library's "none" (-1) and an average of 0 are no values.
    return value == 0 || value == -1 ? kMissing : value;
  };
  // Heart rate has no difference row. kHourlyRows, one past the last row, marks that and must
  // never be used as an index, which is why the loop tests for it before storing a difference.
  const struct {
    int kind;
    THourlyRow first, second, diff;
  } kinds[] = {{viSYS, hrSys1, hrSys2, hrSysDiff},
               {viDIA, hrDia1, hrDia2, hrDiaDiff},
               {viMBP, hrMbp1, hrMbp2, hrMbpDiff},
               {viHRT, hrHrt1, hrHrt2, kHourlyRows}};
  // s is the row number from 1 that RowHourNumber expects, while the arrays are indexed from 0
  // through col.
  for (int s = 1; s <= 24; ++s) {
    const int r = RowHourNumber(table.StartHourValue, s);
    const auto col = static_cast<size_t>(s - 1);
    table.TimeCells[col] = HourCellText(r);
    for (const auto& k : kinds) {
      const int a = average(h1, valid1, k.kind, r);
      const int b = average(h2, valid2, k.kind, r);
      table.Values[static_cast<size_t>(k.first)][col] = a;
      table.Values[static_cast<size_t>(k.second)][col] = b;
      if (k.diff != kHourlyRows)
        table.Values[static_cast<size_t>(k.diff)][col] = a != kMissing && b != kMissing ? b - a : kMissing;
    }
  }
  return table;
}

QString HourlyCellText(int value) { return value == kMissing ? QStringLiteral("-") : QString::number(value); }

// ---- The pair --------------------------------------------------------------------------------------------

TPairStatus CheckFilesOpenedStatus(const TPairRecord& test1, const TPairRecord& test2) {
  const QString warning = TranslateText("Warning") + QStringLiteral("! \n");
  // Has to come first: one file chosen twice has equal start dates and would otherwise end in the
  // warning about the older test.
  if (test1.FileName == test2.FileName) return {TranslateText("Test 1 and Test 2 are the same."), true};
  if (test1.PatName.toLower() != test2.PatName.toLower())
    return {warning + TranslateText("These files might belong to different patients."), true};
  const int years = test2.Start.year() - test1.Start.year();
  if (test2.Age != test1.Age + years && test2.Age != test1.Age + years + 1)
    return {warning + TranslateText("Age mismatch") + QStringLiteral(". \n") +
                TranslateText("You are about to compare the tests of different patients."),
            true};
  if (!(test1.Start < test2.Start))
    return {warning + TranslateText("Test 1 does not start before Test 2: open the older test as Test 1."), true};
  return {TranslateText("Files opened correctly."), false};
}

QString TestStartText(const TBPInfoLib& info, std::optional<int> firstReadingMinutes) {
  const int minutes = firstReadingMinutes.value_or(info._TimeInit);
  // Rounds down for negative times as well, where plain division would round towards zero. For -30
  // minutes days is -1 and ofDay is 1410, giving 23:30 on the day before; 1500 minutes gives 01:00
  // on the day after.
  const int days = minutes >= 0 ? minutes / 1440 : -((-minutes + 1439) / 1440);
  const int ofDay = minutes - days * 1440;
  const QDate date = QDate(info._DateInit._Year, info._DateInit._Month, info._DateInit._Day).addDays(days);
  return ShortDateText(date) + QStringLiteral(" (") +
         QStringLiteral("%1:%2").arg(ofDay / 60, 2, 10, QLatin1Char('0')).arg(ofDay % 60, 2, 10, QLatin1Char('0')) +
         u')';
}

std::optional<int> FirstReadingMinutes(int32_t h) {
  const int n = GetMeasCount(h);
  for (int i = 1; i <= n; ++i) {
    TMeasRecLib rec;
    // Records are numbered from 1. One that cannot be read, or is of another type, is passed over,
    // and with no match the empty result makes TestStartText fall back to the header's time.
    if (GetMeasRec(h, i, &rec) != SFX_FALSE && rec._MeasRecType == 1) return rec._Time;
  }
  return std::nullopt;
}

QString ReportExportName(const QString& patId1, const QString& patId2) { return patId1 + QStringLiteral("_CMP_") + patId2; }

}  // namespace pulvo::compare
