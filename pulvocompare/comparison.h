// What the comparison window shows of two records, as plain computations: the groups of the five period
// bar charts, the table of hourly averages with its differences, the clock hours of its rows and of the
// hourly chart's axis, the pair checks, the test start text and the report's export name. Every number
// comes from the device library's evaluation of each record; a value the library marks invalid is
// carried as -1000 and never drawn.
#pragma once

#include "records/lib_records.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace pulvo::compare {

inline constexpr int kMissing = -1000;

// ---- Period bar charts -----------------------------------------------------------------------------------

// One group of bars: its label and each test's value (kMissing: no bar).
struct TBarGroup {
  QString Label;
  int Test1 = kMissing;
  int Test2 = kMissing;
};

// One calculated value of the whole record as a whole number; kMissing when the library marks it invalid.
// The nocturnal fall (piCNC) is rounded halves to even, the others as their fixed text without decimals
// (halves away from zero).
int PeriodValue(int32_t h, int param, int kind, int area);

enum class TPeriodChart { Averages, Variability, TimeIndex, MorningAmplitude, MorningVelocity, NocturnalFall };
// The groups of a chart for the period (the morning and nocturnal charts always take 24 hours).
std::vector<TBarGroup> PeriodGroups(TPeriodChart chart, int32_t h1, int32_t h2, int area);
// The fixed value range of a chart.
std::pair<double, double> PeriodChartRange(TPeriodChart chart);

// ---- Hourly averages -------------------------------------------------------------------------------------

// The clock hour 0..23 at which test 1 started.
int StartHour(const TBPInfoLib& info);
// The hour number 1..24 of table row 1..24 (hour 0 is number 24).
int RowHourNumber(int startHour, int row);
// The time cell of an hour number: "23-0", "0-1" ...
QString HourCellText(int hourNumber);
// The label of hourly chart position 0..23: the clock hour.
int ChartHourLabel(int startHour, int position);

// CompareTableArray: 11 rows of 24 values (test 1 SYS, test 2 SYS, SYS difference, the same for DIA and
// mean BP, then test 1 and test 2 heart rate).
enum THourlyRow : int {
  hrSys1, hrSys2, hrSysDiff, hrDia1, hrDia2, hrDiaDiff, hrMbp1, hrMbp2, hrMbpDiff, hrHrt1, hrHrt2, kHourlyRows
};
struct THourlyTable {
  int StartHourValue = 0;
  std::array<std::array<int, 24>, kHourlyRows> Values{};
  std::array<QString, 24> TimeCells;
};
THourlyTable BuildHourlyTable(int32_t h1, int32_t h2, const TBPInfoLib& info1);
// A table cell: the value, or "-" when missing.
QString HourlyCellText(int value);

// ---- The pair --------------------------------------------------------------------------------------------

struct TPairRecord {
  QString FileName;  // full path
  QString PatName;
  QDate Start;       // the header's start date
  int Age = 0;
};
struct TPairStatus {
  QString Text;
  bool Warning = false;  // maroon; "Files opened correctly." is green
};
// The first rule that applies: the same file, other patients, ages that do not fit the years, test 1 not
// older than test 2; otherwise "Files opened correctly.".
TPairStatus CheckFilesOpenedStatus(const TPairRecord& test1, const TPairRecord& test2);

// The start of a record as the opening dialog shows it: the header's date plus the days of the time, then
// " (hh:mm)". The time is that of the first reading, or the header's start time without one.
QString TestStartText(const TBPInfoLib& info, std::optional<int> firstReadingMinutes);
// The time of the first blood-pressure reading that can be read.
std::optional<int> FirstReadingMinutes(int32_t h);

// The report's export file name: test 1's identifier, "_CMP_", test 2's.
QString ReportExportName(const QString& patId1, const QString& patId2);

}  // namespace pulvo::compare
