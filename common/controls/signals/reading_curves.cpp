/*
 * Draws the pressure trace and the amplitude curve of one reading into two charts. The overload
 * that takes a process handle does the drawing and leaves the handle open; the other two ways in
 * open a record, pass it on and free it afterwards. PrepareReadingCurveCharts gives the series
 * their pens and the curve its first axis ranges.
 */
#include "controls/signals/reading_curves.h"

#include "controls/signals/signal_scales.h"
#include "util/translate.h"

#include <sfygox/sfygox.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace pulvo {
namespace {

constexpr double kPressureMargin = 10;  // mmHg around the samples and the steps
constexpr double kAmplitudeAxis = 4;

void Axis(TPlotAxis& axis, double min, double max) {
  axis.Automatic = false;
  axis.Minimum = min;
  // A maximum below the minimum is raised to it, so the axis is not reversed.
  axis.Maximum = std::max(max, min);
}

TPlotSeries& FirstSeries(TPlotChart* chart) {
  // Lets the fill work on a chart that was not prepared, by adding a nameless series.
  if (chart->Series.empty()) chart->AddSeries(QString());
  return chart->Series[0];
}

}  // namespace

void PrepareReadingCurveCharts(TPlotChart* pressureChart, TPlotChart* curveChart) {
  pressureChart->Series.clear();
  pressureChart->AddSeries(QStringLiteral("PressurePoints")).Pen = QPen(Qt::blue, 1);
  pressureChart->BottomAxis().LabelsVisible = false;
  pressureChart->LeftAxis().Decimals = 0;
  curveChart->Series.clear();
  TPlotSeries& dome = curveChart->AddSeries(QStringLiteral("DomePoints"));
  dome.Pen = QPen(Qt::red, 1);
  dome.ShowPointers = true;
  curveChart->BottomAxis().Decimals = 0;
  curveChart->LeftAxis().Decimals = 1;
  Axis(curveChart->BottomAxis(), 60, 160);
  Axis(curveChart->LeftAxis(), 0, kAmplitudeAxis);
}

double CurveAmplitudeMaximum(double largestAmplitude) {
  // An amplitude of 4.2 gives 5, while 3.7 stays at 4.
  return std::max(kAmplitudeAxis, std::ceil(largestAmplitude));
}

void FillReadingCurves(int32_t process, TPlotChart* pressureChart, TPlotChart* curveChart) {
  TPlotSeries& pressure = FirstSeries(pressureChart);
  TPlotSeries& curve = FirstSeries(curveChart);
  pressure.Clear();
  curve.Clear();
  pressureChart->update();
  curveChart->update();
  // Checked after the clearing, so that a missing record leaves no trace of the reading before it.
  if (process == -1) return;

  const int array = ::GetChannelArray(process, 1, 1);
  const int n = ::GetNumOfSamples(process);
  if (n > 0) {
    const int last = n - 1;
    Axis(pressureChart->LeftAxis(), ::GetMinR(process, array, 0, last) - kPressureMargin,
         ::GetMaxR(process, array, 0, last) + kPressureMargin);
    Axis(pressureChart->BottomAxis(), 0, last);
    const int step = SamplesPerPixel(pressureChart->width(), n);
    for (int i = 0; i <= last; i += step) pressure.Add(i, ::GetSampleR(process, array, i));
  }

  double lowest = std::numeric_limits<double>::max(), highest = std::numeric_limits<double>::lowest(), largest = 0;
  const int steps = ::GetNumOfSteps(process);
  for (int i = 1; i <= steps; ++i) {
    SfxStepRecord s{};
    // Written as a negated comparison so that an amplitude that is not a number is left out along
    // with zero and negative ones.
    if (::GetStepData(process, i, &s) == SFX_FALSE || !(s.Amplitude > 0)) continue;
    curve.Add(s.Pressure, s.Amplitude);
    lowest = std::min(lowest, static_cast<double>(s.Pressure));
    highest = std::max(highest, static_cast<double>(s.Pressure));
    largest = std::max(largest, static_cast<double>(s.Amplitude));
  }
  // Steps from 71.6 to 148.3 give an axis from 61 to 158; without a point the limits would still
  // be the extreme start values, so the axis stays as it is.
  if (curve.Count() > 0)
    Axis(curveChart->BottomAxis(), std::trunc(lowest) - kPressureMargin, std::trunc(highest) + kPressureMargin);
  Axis(curveChart->LeftAxis(), 0, CurveAmplitudeMaximum(largest));
}

void FillReadingCurves(int32_t fileHandle, int reading, TPlotChart* pressureChart, TPlotChart* curveChart) {
  // The record is opened only for a positive file handle and an existing wave; otherwise -1
  // empties the charts.
  const int32_t p = fileHandle > 0 && ::WaveExist(fileHandle, reading) != SFX_FALSE ? ::OpenMeasProcess(fileHandle, reading) : -1;
  FillReadingCurves(p, pressureChart, curveChart);
  if (p != -1) ::FreeMeasProcess(p);
}

void FillOnlineReadingCurves(TPlotChart* pressureChart, TPlotChart* curveChart) {
  const int32_t p = ::OpenCurrentMeasProcess();
  FillReadingCurves(p, pressureChart, curveChart);
  if (p != -1) ::FreeMeasProcess(p);
}

}  // namespace pulvo
