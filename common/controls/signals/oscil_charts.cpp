/*
 * Draws one reading's raw record as an amplitude-over-pressure curve and as close-ups of single
 * pressure steps, and paints marks and pressure levels over both. The fill and paint routines that
 * take a file handle open the record anew on every call, so no state is kept here between them.
 * Painting uses the axis limits and points the fill routines left in the chart, so a chart has to
 * be filled first. The step number travels by reference through the curve routines, which clamp it
 * to the steps that exist. The supra-systolic chart stands apart and reads from a process the
 * caller has opened.
 */
#include "controls/signals/oscil_charts.h"

#include "controls/signals/raw_record.h"
#include "controls/signals/signal_scales.h"
#include "records/boundary_tables.h"
#include "records/lib_records.h"
#include "settings/bp_config.h"
#include "ui/design.h"
#include "util/translate.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <optional>
#include <vector>

namespace pulvo {
namespace {

constexpr int kStepEdge = 20;  // samples added to the widest span of a step chart
constexpr int kFinishTail = 8; // samples shown after the step's finish

struct TStepWindow {
  int Start = 0;
  int End = 0;
  int Rate = 1;
};

// Returns -1 for a missing finish, since sample 0 is a possible position; callers test the sign.
int StepFinish(const TRawRecord& record, int step) {
  const std::optional<TRawMark> finish = record.MarkOnStep(mtStepFinish, 1, step);
  return finish ? finish->Sample : -1;
}

// The samples a step chart shows: every step chart the same length of time, aligned on its step's finish.
std::optional<TStepWindow> StepWindow(const TRawRecord& record, int step) {
  const int samples = record.SampleCount();
  const int steps = record.CountMarks(mtStepStart);
  if (samples <= 0 || step < 1 || step > steps) return std::nullopt;
  // The widest distance over all steps sets the span for each of them, which gives the charts a
  // common time scale.
  int widest = -1;
  for (int i = 1; i <= steps; ++i) {
    const int h = record.CountMarksOnStep(mtInstRaiseMax, i);
    if (h < 1) continue;
    // Measures from the fourth-last rise, or from the first when there are four or fewer: with 6
    // rises from mark 3, with 3 rises from mark 1.
    const std::optional<TRawMark> mark = record.MarkOnStep(mtInstRaiseMax, h > 4 ? h - 3 : 1, i);
    const int finish = StepFinish(record, i);
    if (mark && finish >= 0) widest = std::max(widest, finish - mark->Sample);
  }
  const int span = (widest < 0 ? 0 : widest) + kStepEdge;
  const int finish = StepFinish(record, step);
  if (finish < 0) return std::nullopt;
  TStepWindow w;
  w.End = std::min(finish + kFinishTail, samples - 1);
  // With a widest distance of 600 the span is 620; a finish at sample 5000 gives End 5008 and
  // Start 4388. A step too near the beginning of the record starts at 0 and gets a shorter window.
  w.Start = span >= w.End ? 0 : w.End - span;
  // The fill routines divide by the rate, so it is kept at 1 or more.
  w.Rate = std::max(1, record.SampleRate());
  return w;
}

// A missing mark gives 0, which callers cannot tell from a stored zero.
float StepValue(const TRawRecord& record, int kind, int step) {
  const std::optional<TRawMark> mark = record.MarkOnStep(kind, 1, step);
  return mark ? mark->Value : 0.0f;
}

// SYS, DIA and MBP of the reading; 0 each when it cannot be read.
std::array<double, 3> ReadingLevels(int32_t fh, int reading) {
  TMeasRecLib rec;
  if (::GetMeasRec(fh, reading, &rec) == SFX_FALSE) return {0, 0, 0};
  return {double(rec._SYS), double(rec._DIA), double(rec._MBP)};
}

// Same order as ReadingLevels, because the paint routines pair level and colour by index.
std::array<QColor, 3> LevelColors() {
  const TTrendsOptions& t = UserOptions.Trends;
  return {ColorFromStored(t.SYSColor), ColorFromStored(t.DIAColor), ColorFromStored(t.MBPColor)};
}

void SetAxis(TPlotAxis& axis, double min, double max) {
  // Written as a negation so that NaN is refused along with empty and reversed ranges; the axis
  // then keeps its former limits.
  if (!(max > min)) return;
  axis.Minimum = min;
  axis.Maximum = max;
}

QRectF PlotArea(const TPlotChart* chart) {
  const QRect r = chart->ChartRect();
  // One pixel larger each way, so that strokes on the right and bottom border are not clipped off.
  return QRectF(r.left(), r.top(), r.width() + 1, r.height() + 1);
}

TCurveAxis CurveAxisOf(const TPlotAxis& axis) {
  return axis.Id == TPlotAxisId::Bottom ? TCurveAxis::Bottom : TCurveAxis::Left;
}

}  // namespace

// FillOscilCurveChart addresses the series by position: 0 takes the step amplitudes, 1 the
// averaged ones. The label callbacks lead to the two OscilChart functions below.
void PrepareOscilCurveChart(TPlotChart* chart) {
  chart->Title = TranslateText("Oscil. curve");
  chart->Series.clear();
  TPlotSeries& dome = chart->AddSeries(QStringLiteral("Dome"));
  dome.Pen = QPen(Qt::gray, 1, Qt::DotLine);
  dome.ShowPointers = true;
  TPlotSeries& smooth = chart->AddSeries(QStringLiteral("SmoothDome"));
  smooth.Pen = QPen(Qt::black, 1);
  chart->OnGetAxisLabel = [](const TPlotAxis& axis, double, const QString& proposed) {
    return OscilChartGetAxisLabel(axis, proposed);
  };
  chart->OnGetNextAxisLabel = [](const TPlotAxis& axis, double value, bool& stop) {
    return OscilChartGetNextAxisLabel(axis, value, stop);
  };
}

void PrepareStepChart(TPlotChart* chart) {
  chart->Series.clear();
  chart->AddSeries(QString()).Pen = QPen(Qt::black, 1);
  chart->BottomAxis().Decimals = 2;
  chart->LeftAxis().Decimals = 2;
}

void PreparePulseWaveChart(TPlotChart* chart, const QString& title, const QColor& color) {
  chart->Title = title;
  chart->Series.clear();
  chart->AddSeries(title).Pen = QPen(color, 1);
  chart->BottomAxis().Automatic = true;
  chart->LeftAxis().Automatic = true;
}

// Plots each step at its negated pressure, so high pressures stand on the left: 180 lies at -180,
// left of 80 at -80. The clamped step goes back to the caller; without a curve it stays as it was.
void FillOscilCurveChart(int32_t fh, TPlotChart* chart, int reading, int& step) {
  if (chart->Series.size() < 2) PrepareOscilCurveChart(chart);
  chart->Series[0].Clear();
  chart->Series[1].Clear();
  const TRawRecord record = TRawRecord::Open(fh, reading);
  const int n = record.IsOpen() ? record.CountMarks(mtStepAmpl) : 0;
  if (record.IsOpen() && n > 0) {
    chart->Title = TranslateText("Oscil. curve Points: ") + QString::number(n);
    step = std::clamp(step, 1, n);
    double first = 0, last = 0, largest = 0;
    for (int i = 1; i <= n; ++i) {
      const double x = -StepValue(record, mtStepPress, i), y = StepValue(record, mtStepAmpl, i);
      chart->Series[0].Add(x, y);
      // The pressure axis is derived from the first and last step alone; the ones between are not
      // looked at.
      if (i == 1) first = x;
      if (i == n) last = x;
      largest = std::max(largest, y);
    }
    const int averaged = record.CountMarks(mtAvgStepAmpl);
    // Averaged amplitudes have a count of their own and take the pressure of the step with the
    // same number.
    for (int i = 1; i <= averaged; ++i)
      chart->Series[1].Add(-StepValue(record, mtStepPress, i), StepValue(record, mtAvgStepAmpl, i));
    const TAxisRange amplitude = CurveAmplitudeRange(largest);
    const TAxisRange pressure = CurvePressureRange(first, last);
    SetAxis(chart->LeftAxis(), amplitude.Min, amplitude.Max);
    SetAxis(chart->BottomAxis(), pressure.Min, pressure.Max);
  } else {
    // Fixed limits for the empty chart, covering pressures 185 down to 75.
    SetAxis(chart->BottomAxis(), -185, -75);
    SetAxis(chart->LeftAxis(), -0.04, 4.04);
    chart->Title = TranslateText("Oscil. curve is not available.");
  }
  chart->update();
}

namespace {

// Empties a step chart, then opens the reading's record and finds the step's window; nothing more is
// drawn when either fails.
std::optional<TStepWindow> StartStepChart(int32_t fh, TPlotChart* chart, int reading, int step, TRawRecord& record) {
  if (chart->Series.empty()) PrepareStepChart(chart);
  // Emptied before the record is opened, so a failure leaves a blank chart and not the previous
  // step's curve.
  chart->Series[0].Clear();
  chart->update();
  record = TRawRecord::Open(fh, reading);
  if (!record.IsOpen()) return std::nullopt;
  return StepWindow(record, step);
}

}  // namespace

// The pressure axis is always 11 units high and ends 1 above the peak. If MaxR gives 150 from the
// step's start, the axis is 140 to 151. If it gives only 143 from the last rise on, 151 - 144 = 7
// exceeds 6 and the axis becomes 133 to 144, leaving the early peak outside.
void FillStepPressureChart(int32_t fh, TPlotChart* chart, int reading, int step) {
  TRawRecord record;
  const std::optional<TStepWindow> w = StartStepChart(fh, chart, reading, step, record);
  if (!w) return;
  const std::optional<TRawMark> start = record.MarkOnStep(mtStepStart, 1, step);
  // The search begins at the step's start but never before the window; without a start mark it
  // covers the whole window.
  const int m = std::max(start ? start->Sample : w->Start, w->Start);
  double top = record.MaxR(1, m, w->End) + 1;
  // A step whose last pulse stands well below its start follows the pulses.
  const int t = record.CountMarksOnStep(mtInstRaiseMax, step);
  if (t > 0) {
    if (const std::optional<TRawMark> rise = record.MarkOnStep(mtInstRaiseMax, t, step)) {
      const double v = record.MaxR(1, rise->Sample, w->End) + 1;
      if (top - v > 6) top = v;
    }
  }
  // The axis extends another kFinishTail samples beyond the last one drawn.
  SetAxis(chart->BottomAxis(), double(w->Start) / w->Rate, double(w->End + kFinishTail) / w->Rate);
  SetAxis(chart->LeftAxis(), top - 11, top);
  for (int s = w->Start; s <= w->End; ++s) chart->Series[0].Add(double(s) / w->Rate, record.Sample(1, s));
  chart->update();
}

// Uses the same window and time axis as the pressure chart, so the two line up. The value axis is
// fixed and not fitted to the data, which keeps steps comparable by height.
void FillStepDerivChart(int32_t fh, TPlotChart* chart, int reading, int step) {
  TRawRecord record;
  const std::optional<TStepWindow> w = StartStepChart(fh, chart, reading, step, record);
  if (!w) return;
  const int samples = record.SampleCount();
  for (int s = w->Start; s <= w->End && s < samples; ++s)
    chart->Series[0].Add(double(s) / w->Rate, record.Deriv1(1, s) / w->Rate);
  SetAxis(chart->BottomAxis(), double(w->Start) / w->Rate, double(w->End + kFinishTail) / w->Rate);
  SetAxis(chart->LeftAxis(), -0.3, 0.3);
  chart->update();
}

void FillStepCharts(int32_t fh, const TChartMass& stepCharts, const TChartMass& derivCharts, int step, int reading) {
  for (int position = 0; position < 3; ++position) {
    // The chosen step sits in the middle chart, its neighbours on either side. For step 1 the
    // first chart asks for step 0, which StepWindow rejects, so it stays blank; the same happens
    // after the last step.
    const int shown = step - 1 + position;
    FillStepPressureChart(fh, stepCharts[static_cast<size_t>(position)], reading, shown);
    stepCharts[static_cast<size_t>(position)]->update();
    FillStepDerivChart(fh, derivCharts[static_cast<size_t>(position)], reading, shown);
    derivCharts[static_cast<size_t>(position)]->update();
  }
}

void ShowOscilCurveStep(int32_t fh, TPlotChart* curveChart, const TChartMass& stepCharts, int& step, int reading,
                        const TChartMass& derivCharts) {
  // Has to run first: it clamps step, and the step charts then use the corrected number.
  FillOscilCurveChart(fh, curveChart, reading, step);
  FillStepCharts(fh, stepCharts, derivCharts, step, reading);
}

void DrawOscilStepChart(int32_t fh, TPlotChart* chart, QPainter& p, int reading) {
  const TRawRecord record = TRawRecord::Open(fh, reading);
  if (!record.IsOpen()) return;
  p.save();
  p.setClipRect(PlotArea(chart));
  const TPlotAxis& t = chart->BottomAxis();
  const TPlotAxis& v = chart->LeftAxis();
  const int samples = record.SampleCount();
  const int rate = std::max(1, record.SampleRate());
  // A chart left blank still has the axis limits of an earlier step, so without this test that
  // step's marks would appear with no curve under them.
  const bool hasPoints = !chart->Series.empty() && chart->Series[0].Count() > 0;
  p.setFont(DesignFont(QStringLiteral("Times New Roman"), 13));
  const QFontMetrics metrics(p.font());
  const uint32_t c = MarkDefs[mtInstRaiseMax].Color;
  // The stored colour has red in its lowest byte: 0x0000FF is pure red.
  const QColor color(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
  const QString sign = QString::fromLatin1(MarkDefs[mtInstRaiseMax].Sign.data(),
                                           static_cast<qsizetype>(MarkDefs[mtInstRaiseMax].Sign.size()));
  const int count = record.CountMarks(0);
  // Walks the marks of the whole record and keeps the pulse rises whose sample exists and whose
  // time lies on the axis.
  for (int n = 1; n <= count && hasPoints; ++n) {
    const std::optional<TRawMark> mark = record.Mark(n);
    if (!mark || mark->Kind != mtInstRaiseMax || mark->Sample < 0 || mark->Sample >= samples) continue;
    const double x = double(mark->Sample) / rate;
    if (x < t.Minimum || x > t.Maximum) continue;
    const double px = chart->XToPixel(x), py = chart->YToPixel(record.Sample(1, mark->Sample));
    const double w = metrics.horizontalAdvance(sign);
    // The sign's box reaches 5 pixels below the curve point: at a font height of 20 it spans py -
    // 15 to py + 5. It is filled first to keep the sign readable over the curve, and the short
    // tick is drawn last, on top.
    const double top = py - (metrics.height() - 5);
    p.fillRect(QRectF(px - w / 2, top, w, metrics.height()), chart->BackColor);
    p.setPen(color);
    p.drawText(QPointF(px - w / 2, top + metrics.ascent()), sign);
    p.setPen(QPen(color, 2));
    p.drawLine(QPointF(px, py - 3), QPointF(px, py + 3));
  }
  const std::array<double, 3> levels = ReadingLevels(fh, reading);
  const std::array<QColor, 3> colors = LevelColors();
  const double xl = chart->XToPixel(t.Minimum), xr = chart->XToPixel(t.Maximum);
  for (size_t k = 0; k < levels.size(); ++k) {
    // Only levels within the chart's narrow range are drawn: on an axis from 120 to 131 a SYS of
    // 128 shows, a DIA of 80 does not.
    if (levels[k] < v.Minimum || levels[k] > v.Maximum) continue;
    p.setPen(QPen(colors[k], 1, Qt::DotLine));
    const double y = chart->YToPixel(levels[k]);
    p.drawLine(QPointF(xl, y), QPointF(xr, y));
    // A second line one pixel lower doubles the thickness; a wider pen would also stretch the
    // dots, as Qt scales dash patterns with the pen width.
    p.drawLine(QPointF(xl, y + 1), QPointF(xr, y + 1));
  }
  p.restore();
}

void DrawOscilCurveMarks(int32_t fh, TPlotChart* chart, QPainter& p, int reading, int& step) {
  const TRawRecord record = TRawRecord::Open(fh, reading);
  const int n = record.IsOpen() ? record.CountMarks(mtStepAmpl) : 0;
  if (n == 0) return;
  // Painting also corrects the caller's step when the record has fewer steps than it asks for.
  step = std::clamp(step, 1, n);
  const double pressure = StepValue(record, mtStepPress, step);
  const std::array<double, 3> levels = ReadingLevels(fh, reading);
  const std::array<QColor, 3> colors = LevelColors();
  p.save();
  p.setClipRect(PlotArea(chart));
  const double top = chart->YToPixel(chart->LeftAxis().Maximum), bottom = chart->YToPixel(chart->LeftAxis().Minimum);
  for (size_t k = 0; k < levels.size(); ++k) {
    p.setPen(QPen(colors[k], 1, Qt::DotLine));
    // Levels are negated like the curve's points; those beyond the axis are left to the clip
    // rectangle.
    const double x = chart->XToPixel(-levels[k]);
    p.drawLine(QPointF(x, bottom), QPointF(x, top));
    p.drawLine(QPointF(x + 1, bottom), QPointF(x + 1, top));
  }
  // The chosen step's line comes last, so it stays visible where it meets a level line.
  p.setPen(QPen(Qt::magenta, 1));
  const double x = chart->XToPixel(-pressure);
  p.drawLine(QPointF(x, bottom), QPointF(x, top));
  p.restore();
}

QString OscilChartGetAxisLabel(const TPlotAxis& axis, const QString& labelText) {
  return CurveAxisLabelText(CurveAxisOf(axis), labelText);
}

double OscilChartGetNextAxisLabel(const TPlotAxis& axis, double labelValue, bool& stop) {
  return NextCurveLabel(CurveAxisOf(axis), axis.Minimum, axis.Maximum, labelValue, stop);
}

// Fills series 0 from an open process, which stays the caller's to free. It sets no axis limits,
// so the chart needs automatic axes such as PreparePulseWaveChart turns on. A process of -1 or an
// unknown kind leaves the chart empty.
void FillSupraSystolicChart(TPlotChart* chart, int32_t process, int kind) {
  if (chart->Series.empty()) chart->AddSeries(QString());
  chart->Series[0].Clear();
  chart->update();
  if (process == -1) return;
  // The library call is given no length, so the buffer must hold the full
  // SFX_SUPRA_SYSTOLIC_POINTS.
  std::vector<float> wave(SFX_SUPRA_SYSTOLIC_POINTS, 0.0f);
  int count = 0;
  if (kind == 0) count = ::GetSupraSystolic_Arm(process, wave.data());
  else if (kind == 1) count = ::GetSupraSystolic_Aorta(process, wave.data());
  // A negative count becomes 0, and one above the buffer size is cut, so the loop stays inside the
  // buffer.
  count = std::clamp(count, 0, static_cast<int>(wave.size()));
  chart->BottomAxis().DesiredIncrement = 0.05;
  // Point 25 lies at 0.25, so the label step of 0.05 covers five points.
  for (int i = 0; i < count; ++i) chart->Series[0].Add(i / 100.0, wave[static_cast<size_t>(i)]);
}

// Counts the full widget width, not just the plot area.
int GetSamplesPerPixel(const TPlotChart* chart, int n) { return SamplesPerPixel(chart->width(), n); }

// The positions are negated pressures in step order, so entry i belongs to step i + 1.
std::vector<double> CurvePointPositions(const TPlotChart* curveChart) {
  std::vector<double> xs;
  if (curveChart->Series.empty()) return xs;
  for (const QPointF& pt : curveChart->Series[0].Points) xs.push_back(pt.x());
  return xs;
}

}  // namespace pulvo
