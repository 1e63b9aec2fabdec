// The cosinor chart (hourly means of SYS, DIA and MBP over one day with the fitted 24-hour and 12+24-hour
// cosine curves) and the correlation chart with its figures (the scatter of two value kinds, both
// regression lines, and R, the equations, means and deviations as a text table), for an open record
// (file handle fh). Free routines like those of the trend charts: the examination window and the report
// call them on charts they lay out with the Setup routines.
#pragma once

#include "controls/charts/bp_chart.h"
#include "exam/text_grid.h"

#include <QString>
#include <cstdint>
#include <sfygox/sfygox.h>

namespace pulvo {

// The cosinor chart: 0 to 2 the hourly means of SYS, DIA and MBP (red squares, green diagonal crosses,
// blue crosses), 3 to 5 their 24-hour curves (width 3), 6 to 8 the 12+24-hour curves (thin); the legend
// lists the means and one curve of each kind.
void SetupCosinorChart(TBPChart& chart);
// The correlation chart: 0 the readings (red circles), 1 the regression of Y on X (black), 2 that of X
// on Y (dark blue in the examination window, dotted black in the report).
void SetupCorrelationChart(TBPChart& chart, bool report);

void FillCosinorChart(int32_t fh, TBPChart& chart);

// "Heart Rate (HR)": the kind's long name and its short name in brackets, translated.
QString ValueAxisCaption(TValue kind);
// The readings of the time area (0 all, 1 day, 2 night, 3 special) that hold both kinds, the correlation
// into corr, and both regression lines; false (with the axes at 0 to 2000) when no correlation could be
// computed. A rejected kind or handle leaves corr as the caller preset it.
bool FillCorrelationChart(int32_t fh, TBPChart& chart, TValue x, TCorrRecord& corr, int interval, TValue y);
// The figures of a correlation as the window and the report show them: column 0 the short forms, column
// 1 the long forms (empty where R was not computed, -1000 or less); 2 columns, 10 rows.
void FillCorrelationFigures(const TCorrRecord& corr, TValue x, TValue y, TTextGrid& grid);
// FillCorrelationChart, then the figures into the grid; its result.
bool FillCorrelationTable(int32_t fh, TBPChart& chart, TValue x, TTextGrid& grid, TCorrRecord& corr, int interval,
                          TValue y);

}  // namespace pulvo
