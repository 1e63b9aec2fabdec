// The two small curves of one reading beside its results: the cuff pressure over the samples of the
// reading's raw record, thinned to about one point per pixel, and the oscillometric curve, the oscillation
// amplitude of every deflation step over the step's cuff pressure. The vascular program shows them as its
// reliability check, the quality-check program for the reading just taken.
#pragma once

#include "controls/signals/plot_chart.h"

#include <cstdint>

namespace pulvo {

// Sets the charts up: one line series each ("PressurePoints", "DomePoints"), the curve's design axes
// 60..160 mmHg and 0..4.
void PrepareReadingCurveCharts(TPlotChart* pressureChart, TPlotChart* curveChart);

// Fills both charts from an open raw record (-1: both are left empty). The pressure axis spans the samples'
// range widened by 10 mmHg each way; the curve's pressure axis the whole mmHg of its steps widened by 10,
// its amplitude axis 0 to 4, or to the largest amplitude rounded up when that is larger.
void FillReadingCurves(int32_t process, TPlotChart* pressureChart, TPlotChart* curveChart);
// The same for a reading of an open data file; the raw record is opened for the call only.
void FillReadingCurves(int32_t fileHandle, int reading, TPlotChart* pressureChart, TPlotChart* curveChart);
// The same for the last online reading of the open monitor.
void FillOnlineReadingCurves(TPlotChart* pressureChart, TPlotChart* curveChart);

// The upper limit of the amplitude axis for the largest amplitude: 4, or the amplitude rounded up.
double CurveAmplitudeMaximum(double largestAmplitude);

}  // namespace pulvo
