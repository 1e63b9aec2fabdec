// The charts of one reading's raw record beside its signals: the oscillometric curve (the oscillation
// amplitude of every deflation step against the step's cuff pressure), the pressure samples and their
// first derivative around the current step and its two neighbours, the marks and reading values drawn
// over them, and the supra-systolic pulse wave at the arm and as derived for the aorta.
//
// The curve and step routines open the reading's raw record for the time of one call and free it
// before they return; the pulse-wave routine draws from a record its caller has opened. They clear and
// refill their series on every call and keep nothing between calls.
#pragma once

#include "controls/signals/plot_chart.h"

#include <array>
#include <cstdint>
#include <vector>

class QPainter;

namespace pulvo {

// Previous, current and next step.
using TChartMass = std::array<TPlotChart*, 3>;

// Sets a chart up as the curve chart (series 0 "Dome": the step amplitudes, a dotted grey line with
// circles; series 1 "SmoothDome": the averaged amplitudes, a black line; the curve's label rules), as a
// step or derivative chart (one black line), or as a pulse-wave chart (one line of that colour).
void PrepareOscilCurveChart(TPlotChart* chart);
void PrepareStepChart(TPlotChart* chart);
void PreparePulseWaveChart(TPlotChart* chart, const QString& title, const QColor& color);

// Fills the curve chart and clamps step to 1 .. the number of curve points.
void FillOscilCurveChart(int32_t fh, TPlotChart* chart, int reading, int& step);
// One step's pressure samples, and their first derivative.
void FillStepPressureChart(int32_t fh, TPlotChart* chart, int reading, int step);
void FillStepDerivChart(int32_t fh, TPlotChart* chart, int reading, int step);
// The steps step - 1, step and step + 1 into the three positions of both sets.
void FillStepCharts(int32_t fh, const TChartMass& stepCharts, const TChartMass& derivCharts, int step, int reading);
// The curve, then the step charts of the clamped step.
void ShowOscilCurveStep(int32_t fh, TPlotChart* curveChart, const TChartMass& stepCharts, int& step, int reading,
                        const TChartMass& derivCharts);

// After-draw decorations: the instant-rise marks and the reading's levels on a step chart; the reading's
// levels and the current step on the curve chart.
void DrawOscilStepChart(int32_t fh, TPlotChart* chart, QPainter& p, int reading);
void DrawOscilCurveMarks(int32_t fh, TPlotChart* chart, QPainter& p, int reading, int& step);

// Label rules of the curve chart: the pressure axis reads the pressures without their sign.
QString OscilChartGetAxisLabel(const TPlotAxis& axis, const QString& labelText);
double OscilChartGetNextAxisLabel(const TPlotAxis& axis, double labelValue, bool& stop);

// Fills series 0 of a pulse-wave chart from an open raw record (process -1: emptied); kind 0 the arm,
// 1 the aorta.
void FillSupraSystolicChart(TPlotChart* chart, int32_t process, int kind);

// The decimation step for drawing n samples across the chart's width.
int GetSamplesPerPixel(const TPlotChart* chart, int n);

// The x positions of the curve's points (minus the step pressures), for selecting a step by a click.
std::vector<double> CurvePointPositions(const TPlotChart* curveChart);

}  // namespace pulvo
