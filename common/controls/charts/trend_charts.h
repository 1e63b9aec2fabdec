// The trend charts of an open record (file handle fh): SYS, DIA and MBP with their limit lines, the
// heart rate, any trend value for one day, the pressure-load chart with its shaded load areas, the day
// marks, cursor and quality bars painted over a trend chart, and the record's duration in minutes and
// days. The examination window and the report call the same routines, the report on hidden charts.
//
// Free routines without state: each clears and refills the series it owns from the device library,
// addresses series by position (the Setup routines lay a chart out that way), sets the axis ranges and
// commits the chart. Trend values are the corrected values of qualifying readings: reading rows without
// a device error and without an edit status. Nothing is reported: a row that cannot be read is skipped,
// a record without qualifying readings gives empty value series beside its limit lines.
#pragma once

#include "controls/charts/bp_chart.h"

#include <QPointF>
#include <cstdint>
#include <functional>
#include <sfygox/sfygox_enums.h>
#include <span>
#include <vector>

class QPainter;

namespace pulvo {

// ---- The record's extent -------------------------------------------------------------------------------

// Minutes from the start time to the last row (allRows) or to the last qualifying reading; 0 when the
// header cannot be read, the record has no row or none qualifies.
int GetExamDuration(int32_t fh, bool allRows);
// GetExamDuration in days of 1440 minutes, rounded up, at least 1.
int GetExamDays(int32_t fh, bool allRows);

// Calls the function with the row number, time and row of every qualifying reading, in row order.
struct TQualifyingReading {
  int Row;
  int Time;
};
void ForEachQualifyingReading(int32_t fh, const std::function<void(const TQualifyingReading&)>& visit);

// ---- Layouts -------------------------------------------------------------------------------------------
// Each clears the chart's series and lays out those the routines address, with their looks; time
// charts label their bottom axis with clock times.

// The examination window's SYS/DIA chart: 0 SYS, 1 DIA, 2 MBP (lines), 3 the control series (one
// inactive point per row, in row order), 4 the marks of excluded readings (points), 5 to 8 the SYS and
// DIA hypertension and the SYS and DIA hypotension limits (dotted stairs).
void SetupExamBPTrendChart(TBPChart& chart);
// The report overview's chart: 0 SYS, 1 DIA, 2 MBP (lines of width 2), 3 and 4 the SYS and DIA
// hypertension limits.
void SetupReportBPTrendChart(TBPChart& chart);
// The report's per-day chart: 0 to 2 as above, 3 to 6 the four limits, 7 the control series and 8 the
// marks (both inactive).
void SetupDayBPTrendChart(TBPChart& chart);
// A one-value trend chart of a trend chart index (0..13): series 0 (bars of activity for index 0, with
// the position changes as line 1), a line for every other index.
void SetupValueTrendChart(TBPChart& chart, int chartIdx);
// The pressure-load chart: 0 the values (light red area), 1 the hypertension limit (white stair area),
// 2 the hypotension limit (light red stair area), 3 the white mask, then 4 to 6 the lines of 0 to 2.
void SetupLoadChart(TBPChart& chart);

// ---- Routines ------------------------------------------------------------------------------------------

// SYS, DIA and MBP of the whole record with the SYS and DIA hypertension limits (report layout).
void FillBPTrendChart(int32_t fh, TBPChart& chart, bool allRows);
// The heart rate of the whole record in series 0.
void FillHRTrendChart(int32_t fh, TBPChart& chart, bool allRows);
// SYS, DIA and MBP of day 1.. with the hypertension limits (per-day layout).
void FillBPLimitTrendChart(int32_t fh, TBPChart& chart, int day);
// The value of a trend chart index for day 1.. .
void FillValueTrendChart(int32_t fh, TBPChart& chart, int day, int chartIdx);
// The value axis of a trend chart from the record's smallest and largest value of its kind.
void SetValueAxisRange(int32_t fh, TChartAxis& axis, int chartIdx);
// The pressure-load chart of viSYS or viDIA.
void FillValueLoadChart(int32_t fh, TBPChart& chart, TValue kind, bool allRows);
// The stair line of one limit (bound 4 hypertension, bound 1 hypotension) into a series, on the chart's
// time axis; a record of at most 150 minutes gets the short form.
void FillLimitStepSeries(int32_t fh, TChartSeries& series, TValue kind, int bound, const TBPChart& chart,
                         bool allRows);
// The four limit lines of the SYS/DIA chart (series 5 to 8 as far as the chart has them): SYS and DIA
// hypertension, SYS and DIA hypotension, for the days 0 .. lastDay.
void FillTrendLimitLines(int32_t fh, TBPChart& chart, int lastDay);

// ---- Painted over a trend chart ------------------------------------------------------------------------

// The examination window's trend charts: the day marks ("1 Day->" ...) and the cursor; on the SYS/DIA
// chart (tag 1) also a bar from SYS to DIA of every reading, solid black when it is reliable, dotted
// grey when it is questionable for movement or a wrong ratio. quality[row] is the quality of row 1..;
// entry 0 is unused.
void DrawTrendChartDays(QPainter& painter, const TBPChart& chart, int32_t fh, std::span<const int> quality,
                        double cursorX);
// The report's blood-pressure charts: the day marks and a grey bar from SYS to DIA of every reading.
void DrawBigTrendChartDays(QPainter& painter, const TBPChart& chart, int32_t fh);

}  // namespace pulvo
