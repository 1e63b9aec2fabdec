// The analysis tables and texts of an open exam (file handle h), shown on the analysis pages of the
// examination window and printed on the report pages: the start of the recording, summary statistics,
// highest and lowest pressures, cosinor, morning trend, limits and loads, the counted pressure load,
// hourly means, heart-rate extremes, the rows of the short summary, the masked-hypertension text and
// the distribution histogram.
//
// Free routines without state: each call refills its table (a TTextGrid, row 0 the header row, column 0
// the label column) or its texts from the exam. Values come from the program's parameter catalogue
// BPParamManager() and, where the routine counts readings itself, from the rows through the catalogue's
// library. Labels, captions and unit words are translated here; values and bound texts are written as
// they come. A missing or invalid value shows as " ---" (blank and three hyphens), in the hourly means
// as "-". No routine reports an error.
//
// An included reading, wherever a routine counts readings itself: a reading row (type 1) with an empty
// edit status code and no device error; where stated, also with a valid value of the kind.
#pragma once

#include "exam/text_grid.h"

#include <QDate>
#include <QPointF>
#include <QString>
#include <array>
#include <cstdint>
#include <sfygox/sfygox_enums.h>
#include <span>
#include <vector>

namespace pulvo {

// The invalid marker of the tables.
inline constexpr const char* kTableInvalid = " ---";

// ---- Shared routines ------------------------------------------------------------------------------------

QString GetParamName(TParamId param);
QString GetParamDimension(TParamId param, int kind);
// The value of the whole recording as text, " ---" when invalid.
QString ParamValueText(int32_t h, TParamId param, TValue kind, TTimeArea area);
// The value's time text of the whole recording, " ---" when invalid.
QString ParamTimeText(int32_t h, TParamId param, TValue kind, TTimeArea area);

// ---- Texts --------------------------------------------------------------------------------------------

// The start of the recording: the programming record's date with the time of the first reading (else
// the programming record's start time); 1440 minutes or more move the date on by whole days.
struct TExamStart {
  QDate date;       // null when the programming record could not be read
  int minutes = 0;  // of the day, 0..1439
};
TExamStart GetExamStart(int32_t h);
// The start date in the short date format, then " (hh:mm)".
QString GetExamStartText(int32_t h);

// Label, value with unit, conclusion with bound of one parameter (whole recording).
void GetParamRowTexts(int32_t h, std::array<QString, 3>& texts, TTimeArea area, TParamId param, TValue kind);
// The highest and the lowest heart rate of a time area and day, with their times; the label flag puts
// the parameter's name in front.
void GetHighestLowestText(int32_t h, TTimeArea area, QString& highest, QString& lowest, bool label, int day);
// The number of included readings of a time area whose value lies above the exam's hypertension limit
// of their period, as "7 (35%)" (the percentage of the readings taken, halves away from zero), and the
// header naming the limits. The count always covers the whole recording (the day is not used).
void CountPressureLoad(int32_t h, TValue kind, TTimeArea area, QString& header, QString& count, int day = 0);
QString GetProbAHCaption();
QString GetProbAHText(int32_t h);

// ---- Tables -------------------------------------------------------------------------------------------

// Summary statistics: 7 columns, 8 rows; minimum, mean, maximum, variability and Var3 of SYS, DIA, MBP,
// PP, HR and DP with the unit in column 6; row 7 stays empty.
void FillStatTable(int32_t h, TTextGrid& grid, TTimeArea area, int day);
// Highest and lowest SYS and DIA with the heart rate of that reading and its time: 4 columns, 5 rows.
void FillMinMaxTable(int32_t h, TTextGrid& grid, TTimeArea area, int day);
// Mesor, amplitudes and acrophases of SYS, DIA and MBP with their spreads: 6 columns, 5 rows.
void FillCosinorTable(int32_t h, TTextGrid& grid);
// The morning-trend parameters, piKarioMS first; the caller sizes the grid (6 columns, 10 rows).
void FillMorningTrendTable(int32_t h, TTextGrid& grid);
// Limits and loads of the hypertension (pc_Hyper) or hypotension (pc_Hypo) class: 6 columns, 11 rows.
void FillPressureLoadTable(int32_t h, TTextGrid& grid, TPrmClass paramClass);

// Hourly means. The caller prepares the grid (5 columns, a header row and one empty row) and removes
// the last row afterwards. The routine groups the readings by hour from the first reading on (a reading
// 60 minutes or more after its group's opening opens the next group), writes each group into the
// grid's last row and adds a row after it: column 0 "1 - 2h", "2 - 3h" ...; columns 1 to 3 the mean SYS,
// DIA and HR of the group's included readings (halves to even), "-" without any or when not above 0;
// column 4 their number, "-" without any. The group still open when the readings end is written too,
// so the last hour shows and a recording of one hour gives one row.
void FillHourlyMeansTable(int32_t h, TTextGrid& grid);
// The whole hourly table: the header "Hours", "SYS", "DIA", "HR", "Measurements" and one row per group.
TTextGrid MakeHourlyMeansTable(int32_t h);

// The distribution histogram of values as (class start, count) points, the count in percent of all
// values when absolute is false: k = 1 + 3.322 x log10(n) classes (halves to even) of width
// (largest - smallest) / k rounded to one decimal (1 when k is below 2 or the width comes to 0), the
// first class closed on both sides, the others open below; a closing point (end of the last class, 0)
// follows. Values above the last class, which the rounded width can leave, count in the last class.
// No values give no points.
std::vector<QPointF> FillHistogramChart(std::span<const double> values, bool absolute);

}  // namespace pulvo
