// The arithmetic of the signal displays, kept apart from the widgets so that it can be checked on its
// own: the step tables of the time and value axes, where the axis labels go and how they read, which
// marks a view of a given width shows, and the small number formats of the read-outs.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace pulvo {

// Time window spans: 22 steps of one entry (0.22 s to 110 s).
inline constexpr std::array<double, 15> TimeStepTable = {0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1,  1.5,
                                                         2,    2.5,  3,    3.5, 4,   4.5, 5};
// Pressure value spans: 10 steps of one entry.
inline constexpr std::array<double, 11> PressureStepTable = {0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 50};
// ECG and tone value grids and spans of 4 steps.
inline constexpr std::array<double, 10> EcgStepTable = {0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5, 20};
inline constexpr std::array<double, 14> ToneStepTable = {0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1,
                                                         0.2,   0.5,   1,     2,    5,    20,   50};
// Distances of the time and pressure axis labels, widest first.
inline constexpr std::array<double, 15> TimeLabelStepTable = {1000, 500, 100, 50,   10,   5,    4,   2,
                                                              1,    0.5, 0.25, 0.1, 0.05, 0.02, 0.01};
inline constexpr std::array<double, 15> PressureLabelStepTable = {5000, 1000, 500, 100, 50,   20,   10,  5,
                                                                  2,    1,    0.5, 0.25, 0.1, 0.05, 0.01};

inline constexpr int kTimeSteps = 22;      // a time window is 22 entries of TimeStepTable wide
inline constexpr int kPressureSteps = 10;  // a pressure range is 10 entries of PressureStepTable high
inline constexpr int kGridSteps = 4;       // an ECG or tone range is 4 grid steps high

// Signal kinds of a panel (the signal sources of a raw record, and 4 for a channel without its own kind).
enum TSignalKind : int32_t { skPressure = 1, skEcg = 2, skTones = 3, skOther = 4 };

// The first entry of the table that is at least value (a tolerance of a few ulps hides the noise of
// sums of doubles); the last entry when none is.
double FirstEntryAtLeast(std::span<const double> table, double value);

// The time window of a record from minTime to maxTime: minTime to minTime + 22 entries of
// TimeStepTable, the first entry that is at least a 22nd of the span (5 when none is).
double TimeWindowMax(double minTime, double maxTime);

// Position 1..15 in TimeStepTable of the narrowest 22-step window that holds span (with the tolerance),
// 15 when none does.
int TimeStepPosition(double span, double tolerance);

// The value step table and step count of a signal kind; empty for kind 4 and unknown kinds.
std::span<const double> ValueStepTable(int32_t kind);
int ValueStepCount(int32_t kind);
// Position 1..n in the kind's table of the narrowest range of its step count that holds span (with a
// tolerance of 1e-5), the last position when none does; 0 for a kind without a table.
int ValueStepPosition(int32_t kind, double span);

// The grid step of an ECG or tone range of that span: the first entry whose 4.5-fold is at least the
// span, else the table's last entry.
double GridStep(int32_t kind, double span);

// Label positions. Each function answers the label after the value v (the axis minimum for the first
// label), as the chart asks for them one after another until a value passes the axis maximum.
// Time axis: the next whole multiple of a step from TimeLabelStepTable above the minimum, then every step.
double NextTimeLabel(double axisMin, double axisMax, double v);
// Pressure axis: the same with PressureLabelStepTable; the divisor is 15, 12 or 8 by how many text
// heights the axis is tall (axisPixels and textHeight: the height of "HHHH").
double NextPressureLabel(double axisMin, double axisMax, double v, int axisPixels, int textHeight);
// ECG and tone axes: the axis minimum, then every grid step.
double NextGridLabel(double axisMin, double gridStep, double v);

// The text of a signal axis label from the text the chart proposes: only "0123456789.,Ee+-" kept, empty
// for an empty or negative number, else the number rounded to hundredths ("12.50").
QString SignalAxisLabelText(const QString& proposed);

// A value as the axes propose it: at most `decimals` decimals, trailing zeros dropped ("###0.##").
QString FormatAxisValue(double value, int decimals);

// Fixed notation with `digits` decimals after rounding to `precision` significant digits, as the
// read-outs use it.
QString FixedText(double value, int precision, int digits);
// The scale-bar text of a grid step: fixed with 2 decimals, or the shortest exact form when that
// would read as zero.
QString GridStepText(double step);

// Marks of a view whose visible span rounds to roundedSpan whole seconds: which kinds a pressure panel
// draws, and whether their signs are written.
bool PressureMarkKindTaken(int kind);
bool MarkKindDrawn(int32_t signalKind, int markKind, double roundedSpan);
bool MarkSignsDrawn(double roundedSpan);

// Oscillometric curve axes: the label text (bottom axis: the pressure of a negative value, left axis:
// non-negative values) and the next label position; stop is set when the next value passes b.
enum class TCurveAxis { Bottom, Left };
QString CurveAxisLabelText(TCurveAxis axis, const QString& proposed);
double NextCurveLabel(TCurveAxis axis, double a, double b, double v, bool& stop);
// The pressure axis of a curve whose steps run from firstX to lastX (minus their pressures), with a
// margin of 5 % of that distance, and the amplitude axis from -3 % to 103 % of the largest amplitude.
struct TAxisRange {
  double Min = 0;
  double Max = 0;
};
TAxisRange CurvePressureRange(double firstX, double lastX);
TAxisRange CurveAmplitudeRange(double largest);

// The step a click at curve position x selects among the curve's points xs (ascending, at least two):
// 1 at or before the first point, n at or after the last, else the nearer of the two points around x
// (the earlier one on a tie).
int CurveStepAt(const std::vector<double>& xs, double x);

// The decimation step for drawing n samples across width pixels: n div width, one less when n is a
// multiple of width, at least 1; 1 for a width of 0.
int SamplesPerPixel(int width, int n);

}  // namespace pulvo
