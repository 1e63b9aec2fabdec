/*
 * Lays out and fills the trend and load charts of an open record, and paints day marks, a cursor
 * and pressure bars over them. A Setup function removes the old series and adds new ones in a
 * fixed order; the Fill functions then find them by index, so each filling needs a layout with
 * matching positions. A filling reads the record through its handle and sets the time axis first,
 * because short limit lines and the day window are taken from it. The value axis follows once the
 * series have their points, and Commit comes last. The Draw functions change neither chart nor
 * record.
 */
#include "controls/charts/trend_charts.h"

#include "controls/charts/chart_lines.h"
#include "controls/charts/chart_scales.h"
#include "exam/analysis_library.h"
#include "records/lib_records.h"
#include "records/meas_defs.h"
#include "util/rounding.h"
#include "util/translate.h"

#include <QFont>
#include <QPainter>
#include <algorithm>
#include <sfygox/sfygox.h>

namespace pulvo {
namespace {

const QColor kLightRed(255, 170, 170);

bool ReadHeader(int32_t fh, TBPInfoLib& info) { return GetMeasInfo(fh, &info) != SFX_FALSE; }

double Corrected(int32_t fh, int row, TValue kind) {
  return static_cast<double>(GetCorrectedMeasValueR(fh, row, kind));
}

// The smallest and largest y of the active series with points; 0 for a chart without any, as an empty
// chart answers.
std::pair<double, double> ActiveYExtent(const TBPChart& chart) {
  // Both stay unset until a series with points is met. Starting from 0 would pull the lower end of
  // a pressure chart down to 0.
  std::optional<double> lo, hi;
  for (int i = 0; i < chart.SeriesCount(); ++i) {
    const TChartSeries& s = chart.Series(i);
    // Inactive series don't count, so the control series can hold any y without moving the axis.
    // The check for points also makes it valid to dereference MinY and MaxY below.
    if (!s.Active() || s.Count() == 0) continue;
    lo = lo ? std::min(*lo, *s.MinY()) : *s.MinY();
    hi = hi ? std::max(*hi, *s.MaxY()) : *s.MaxY();
  }
  return {lo.value_or(0), hi.value_or(0)};
}

// Call this after the series are filled, since it looks at their points. With 64 as the lowest and
// 134 as the highest point, the SYS steps give 21 to 181.
void SetStepValueAxis(TBPChart& chart, int chartIdx) {
  const auto [lo, hi] = ActiveYExtent(chart);
  chart.Left().SetMinMax(GetAxisLowerStep(chartIdx, static_cast<int>(RoundHalfEven(lo))),
                         GetAxisUpperStep(chartIdx, static_cast<int>(RoundHalfEven(hi))));
}

// The bound number picks the limit: the load chart takes 4 for its hyper series and 1 for its hypo
// series. Day and night values are fetched apart, and the stair changes between them at the ends
// of the active period.
TLimitStair LimitStairOf(int32_t fh, const TBPInfoLib& info, TValue kind, int bound, int days) {
  TLimitStair s;
  s.ActiveFrom = info._ActivePeriodFrom;
  s.ActiveTo = info._ActivePeriodTo;
  s.DayValue = GetParamBoundValue(fh, piAvgMean, kind, taDAY, bound);
  s.NightValue = GetParamBoundValue(fh, piAvgMean, kind, taNight, bound);
  s.Days = days;
  return s;
}

// A chart laid out afresh: every series gone, clock times along the bottom, round numbers up the left.
void StartLayout(TBPChart& chart) {
  // Removing the old series makes the next one added number 0, which the fixed indices of the Fill
  // functions rely on, also when a chart is laid out again.
  chart.RemoveAllSeries();
  chart.Bottom().SetLabels(TAxisLabels::Time);
  chart.Left().SetLabels(TAxisLabels::Value);
}

TChartSeries& Line(TBPChart& chart, const QColor& color, qreal width, const QString& title = QString()) {
  TChartSeries& s = chart.AddSeries(TSeriesStyle::Line, title);
  s.SetLine(color, width);
  return s;
}

TChartSeries& LimitLine(TBPChart& chart, bool active = true) {
  TChartSeries& s = chart.AddSeries(TSeriesStyle::Stairs);
  s.SetLine(Qt::black, 1, Qt::DotLine);
  s.SetActive(active);
  return s;
}

// Holds one point for each row of the record, so that DrawTrendChartDays can get from a reading's
// time to its row number. It's inactive and so stays out of the value axis.
TChartSeries& ControlSeries(TBPChart& chart) {
  TChartSeries& s = chart.AddSeries(TSeriesStyle::Points);
  s.SetOrdered(false);
  s.SetActive(false);
  return s;
}

TChartSeries& MarkSeries(TBPChart& chart, bool active) {
  TChartSeries& s = chart.AddSeries(TSeriesStyle::Points);
  s.SetMarker(TMarkerShape::Circle, 7);
  s.SetActive(active);
  return s;
}

// Must run before FillLimitStepSeries, which reads this axis when the record is short.
void SetWholeRecordTimeAxis(int32_t fh, TBPChart& chart, const TBPInfoLib& info, bool allRows) {
  const TAxisRange r = RecordTimeAxis(info._TimeInit, GetExamDuration(fh, allRows));
  chart.Bottom().SetMinMax(r.Min, r.Max);
}

std::pair<int, int> DayPeriodOf(const TBPInfoLib& info) { return {info._ActivePeriodFrom, info._ActivePeriodTo}; }

void SetDayTimeAxis(int32_t fh, TBPChart& chart, const TBPInfoLib& info, int day) {
  // The duration is taken over all rows, counted or not, so a late excluded reading can still
  // lengthen the axis.
  const TAxisRange r = DayTimeAxis(info._TimeInit, day, GetExamDuration(fh, true));
  chart.Bottom().SetMinMax(r.Min, r.Max);
}

// SYS, DIA and MBP of the qualifying readings at the times taken, into series 0 to 2.
void FillPressureSeries(int32_t fh, TBPChart& chart, const std::function<bool(int)>& take) {
  // Clearing first makes a second filling replace the points and not add to them.
  for (int i = 0; i < 3; ++i) chart.Series(i).Clear();
  ForEachQualifyingReading(fh, [&](const TQualifyingReading& r) {
    if (!take(r.Time)) return;
    chart.Series(0).Add(r.Time, Corrected(fh, r.Row, viSYS));
    chart.Series(1).Add(r.Time, Corrected(fh, r.Row, viDIA));
    chart.Series(2).Add(r.Time, Corrected(fh, r.Row, viMBP));
  });
}

// Takes the 30 minutes of margin off each end of the axis again, so the axis must already be set
// for the day. For day 2 of a record from 08:00 the axis 1890 to 3510 leaves 1920 to 3480, both
// ends included.
bool InsideDayWindow(const TBPChart& chart, int time) {
  return time >= chart.Bottom().Minimum() + 30 && time <= chart.Bottom().Maximum() - 30;
}

// The day marks of a trend chart: a dotted teal line at the start of every further day and its number.
void DrawDayMarks(QPainter& painter, const TBPChart& chart, int32_t fh) {
  // Marks are whole pixels wide, as thin as the chart's own lines.
  painter.setRenderHint(QPainter::Antialiasing, false);
  TBPInfoLib info;
  if (!ReadHeader(fh, info)) info._TimeInit = 0;
  const QRectF plot = chart.PlotRect();
  const int days = GetExamDays(fh, true);
  QFont font = painter.font();
  font.setPointSize(7);
  painter.setFont(font);
  const QString dayWord = TranslateText(" Day");
  for (int d = 1; d <= days; ++d) {
    // Mark d stands where day d ends and the next begins: with a start at 480, mark 1 is at 1920.
    // The loop includes the last day, whose end shows only if it falls strictly inside the plot.
    const double x = chart.XPixel(info._TimeInit + d * 24 * 60);
    if (x <= plot.left() || x >= plot.right()) continue;
    painter.setPen(QPen(QColor(0, 128, 128), 1, Qt::DotLine));
    painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.top()));
    // The text starts left of the line by about its own width, 5 pixels for each letter of the day
    // word and 10 for the rest, so its arrow points at the line.
    const double left = x - 5 * dayWord.size() - 10;
    painter.drawText(QRectF(left, plot.top() + 2, 200, 20), Qt::AlignLeft | Qt::AlignTop,
                     QString::number(d) + dayWord + QStringLiteral("->"));
  }
}

// Keeps a bar inside the plot when a reading lies beyond the value axis. The axis minimum must not
// exceed its maximum, as std::clamp requires.
double ClampedY(const TBPChart& chart, double y) {
  return chart.YPixel(std::clamp(y, chart.Left().Minimum(), chart.Left().Maximum()));
}

bool InsideTimeAxis(const TBPChart& chart, double x) {
  return x >= chart.Bottom().Minimum() && x <= chart.Bottom().Maximum();
}

}  // namespace

// ---- The record's extent -------------------------------------------------------------------------------

void ForEachQualifyingReading(int32_t fh, const std::function<void(const TQualifyingReading&)>& visit) {
  // Rows count from 1. A row is visited if it has type 1, its record can be read and the reading
  // is included; the others are passed over silently. The row number goes along with the time, so
  // the visitor can fetch further values itself.
  const int count = GetMeasCount(fh);
  for (int row = 1; row <= count; ++row) {
    if (GetMeasType(fh, row) != 1) continue;
    TMeasRecLib rec;
    if (GetMeasRec(fh, row, &rec) == SFX_FALSE || !IsIncludedReading(rec)) continue;
    visit({row, rec._Time});
  }
}

// Minutes from the start in the header to the last row, or to the last counted reading. An
// unreadable header, a record without rows and one without a counted reading all give 0, which
// callers can't tell apart from a record that ends at its start.
int GetExamDuration(int32_t fh, bool allRows) {
  TBPInfoLib info;
  if (!ReadHeader(fh, info)) return 0;
  const int count = GetMeasCount(fh);
  if (count < 1) return 0;
  if (allRows) return GetMeasTime(fh, count) - info._TimeInit;
  // Walking backwards, the first reading that counts is the last one of the record. The conditions
  // must stay the same as in ForEachQualifyingReading, or axis and curves would disagree.
  for (int row = count; row >= 1; --row) {
    if (GetMeasType(fh, row) != 1) continue;
    TMeasRecLib rec;
    if (GetMeasRec(fh, row, &rec) == SFX_FALSE || !IsIncludedReading(rec)) continue;
    return GetMeasTime(fh, row) - info._TimeInit;
  }
  return 0;
}

int GetExamDays(int32_t fh, bool allRows) { return ExamDaysOf(GetExamDuration(fh, allRows)); }

// ---- Layouts -------------------------------------------------------------------------------------------

void SetupExamBPTrendChart(TBPChart& chart) {
  // The indices are 0 to 2 for the pressures, 3 for the control series, 4 for the marks and 5 to 8
  // for the limits. FillTrendLimitLines counts on the 5, DrawTrendChartDays on the 3 and on the
  // tag 1.
  StartLayout(chart);
  Line(chart, Qt::red, 1, TranslateText("SYS"));
  Line(chart, Qt::green, 1, TranslateText("DIA"));
  Line(chart, Qt::blue, 1, TranslateText("MBP"));
  ControlSeries(chart);
  MarkSeries(chart, true);
  for (int i = 0; i < 4; ++i) LimitLine(chart);
  chart.Tag = 1;
}

void SetupReportBPTrendChart(TBPChart& chart) {
  // The limits follow the pressures directly, at 3 and 4, where FillBPTrendChart writes them.
  StartLayout(chart);
  Line(chart, Qt::red, 2, TranslateText("SYS"));
  Line(chart, Qt::green, 2, TranslateText("DIA"));
  Line(chart, Qt::blue, 2, TranslateText("MBP"));
  LimitLine(chart);
  LimitLine(chart);
}

void SetupDayBPTrendChart(TBPChart& chart) {
  // Here the limits are at 3 to 6 and the control series at 7, unlike the exam layout.
  // FillBPLimitTrendChart fills only the first two limits.
  StartLayout(chart);
  Line(chart, Qt::red, 2, TranslateText("SYS"));
  Line(chart, Qt::green, 2, TranslateText("DIA"));
  Line(chart, Qt::blue, 2, TranslateText("MBP"));
  for (int i = 0; i < 4; ++i) LimitLine(chart);
  ControlSeries(chart);
  MarkSeries(chart, false);
}

void SetupValueTrendChart(TBPChart& chart, int chartIdx) {
  StartLayout(chart);
  // Chart 0 is the only one with two series, bars and a line, which FillValueTrendChart fills from
  // the sensor data.
  if (chartIdx == 0) {
    TChartSeries& bars = chart.AddSeries(TSeriesStyle::Bars, TranslateText("ACT"));
    bars.SetColor(QColor(0, 0, 160));
    bars.SetFill(QColor(90, 110, 200));
    Line(chart, QColor(200, 120, 0), 1, TranslateText("NMV"));
  } else {
    Line(chart, QColor(128, 0, 128), 1);
  }
  chart.Tag = chartIdx;
}

// FillValueLoadChart expects the values at 0, the upper and lower limit areas at 1 and 2, the mask
// at 3, and at 4 to 6 the lines that repeat the first three. The order also matters to the
// picture: the white mask has to lie over the light red values to hide them up to the level.
void SetupLoadChart(TBPChart& chart) {
  StartLayout(chart);
  TChartSeries& values = chart.AddSeries(TSeriesStyle::Area);
  values.SetFill(kLightRed);
  TChartSeries& hyper = chart.AddSeries(TSeriesStyle::StairArea);
  hyper.SetFill(Qt::white);
  TChartSeries& hypo = chart.AddSeries(TSeriesStyle::StairArea);
  hypo.SetFill(kLightRed);
  TChartSeries& mask = chart.AddSeries(TSeriesStyle::Area);
  mask.SetFill(Qt::white);
  Line(chart, Qt::red, 1);
  LimitLine(chart);
  LimitLine(chart);
}

// ---- Routines ------------------------------------------------------------------------------------------

void FillLimitStepSeries(int32_t fh, TChartSeries& series, TValue kind, int bound, const TBPChart& chart,
                         bool allRows) {
  series.Clear();
  TBPInfoLib info;
  ReadHeader(fh, info);
  const int duration = GetExamDuration(fh, allRows);
  const TLimitStair stair = LimitStairOf(fh, info, kind, bound, ExamDaysOf(duration));
  // A record of up to 150 minutes gets only the changes inside its axis, so the bottom axis must
  // be set by now. A record without rows has duration 0 too, but its axis spans a whole day, so it
  // takes the stairs for whole days.
  if (duration > 150 || GetMeasCount(fh) < 1) {
    series.SetPoints(LimitStairPoints(stair, stair.Days));
  } else {
    series.SetPoints(ShortLimitStairPoints(stair, RoundHalfEven(chart.Bottom().Minimum()), chart.Bottom().Maximum()));
  }
}

// Meant for the exam layout, with its limits from index 5 on; a chart with fewer series gets as
// many as fit. The stairs reach to lastDay, whatever the record's length. There is no Commit here,
// so that's left to the caller.
void FillTrendLimitLines(int32_t fh, TBPChart& chart, int lastDay) {
  TBPInfoLib info;
  ReadHeader(fh, info);
  struct Limit {
    TValue kind;
    int bound;
  };
  constexpr Limit limits[] = {{viSYS, 4}, {viDIA, 4}, {viSYS, 1}, {viDIA, 1}};
  for (int i = 0; i < 4 && 5 + i < chart.SeriesCount(); ++i)
    chart.Series(5 + i).SetPoints(LimitStairPoints(LimitStairOf(fh, info, limits[i].kind, limits[i].bound, 0), lastDay));
}

void FillBPTrendChart(int32_t fh, TBPChart& chart, bool allRows) {
  TBPInfoLib info;
  ReadHeader(fh, info);
  // The minimum goes to 0 first so that no step leaves it above the maximum.
  chart.Bottom().SetMinimum(0);
  SetWholeRecordTimeAxis(fh, chart, info, allRows);
  chart.SetDayPeriod(DayPeriodOf(info));
  // The limits are filled before the value axis is chosen, so a limit above or below all readings
  // still fits into the chart.
  FillLimitStepSeries(fh, chart.Series(3), viSYS, 4, chart, allRows);
  FillLimitStepSeries(fh, chart.Series(4), viDIA, 4, chart, allRows);
  FillPressureSeries(fh, chart, [](int) { return true; });
  SetStepValueAxis(chart, 1);
  chart.Commit();
}

void FillHRTrendChart(int32_t fh, TBPChart& chart, bool allRows) {
  TBPInfoLib info;
  ReadHeader(fh, info);
  SetWholeRecordTimeAxis(fh, chart, info, allRows);
  chart.SetDayPeriod(DayPeriodOf(info));
  // This range holds only until SetStepValueAxis replaces it with the steps around the readings.
  chart.Left().SetMinMax(0, 219);
  chart.Series(0).Clear();
  ForEachQualifyingReading(fh, [&](const TQualifyingReading& r) { chart.Series(0).Add(r.Time, Corrected(fh, r.Row, viHRT)); });
  SetStepValueAxis(chart, 3);
  chart.Commit();
}

void FillBPLimitTrendChart(int32_t fh, TBPChart& chart, int day) {
  TBPInfoLib info;
  ReadHeader(fh, info);
  // Must come before FillPressureSeries, whose window is read from this axis. Days count from 1.
  SetDayTimeAxis(fh, chart, info, day);
  chart.SetDayPeriod(DayPeriodOf(info));
  const int days = GetExamDays(fh, true);
  // The stairs count calendar days from midnight while the record's days count from its start, so
  // they go one day further. For a two-day record from 08:00, day 2 ends at 3510, on the third
  // calendar day.
  chart.Series(3).SetPoints(LimitStairPoints(LimitStairOf(fh, info, viSYS, 4, days), days + 1));
  chart.Series(4).SetPoints(LimitStairPoints(LimitStairOf(fh, info, viDIA, 4, days), days + 1));
  chart.Left().SetMinMax(20, 279);
  FillPressureSeries(fh, chart, [&](int time) { return InsideDayWindow(chart, time); });
  SetStepValueAxis(chart, 1);
  chart.Commit();
}

void FillValueTrendChart(int32_t fh, TBPChart& chart, int day, int chartIdx) {
  TBPInfoLib info;
  ReadHeader(fh, info);
  SetDayTimeAxis(fh, chart, info, day);
  chart.SetDayPeriod(DayPeriodOf(info));
  chart.Left().SetMinMax(0, 219);
  chart.Series(0).Clear();
  if (chartIdx == 0 && chart.SeriesCount() > 1) chart.Series(1).Clear();
  const TValue kind = ChartIdxToValue(chartIdx);
  const bool sensorData = GetMeasCount(fh) > 0 && IsMAPdataInFile(fh) != SFX_FALSE;
  const int count = GetMeasCount(fh);
  for (int row = 1; row <= count; ++row) {
    if (GetMeasType(fh, row) != 1) continue;
    TMeasRecLib rec;
    // Unlike ForEachQualifyingReading, the loop doesn't demand an included reading here, because
    // chart 0 also shows rows whose pressure reading was excluded or failed.
    if (GetMeasRec(fh, row, &rec) == SFX_FALSE || !InsideDayWindow(chart, rec._Time)) continue;
    if (chartIdx != 0) {
      // A reading can count while this one value of it is invalid, so both are asked.
      if (IsIncludedReading(rec) && IsValueValid(fh, row, kind) != SFX_FALSE)
        chart.Series(0).Add(rec._Time, Corrected(fh, row, kind));
    } else if (sensorData && IsMAPdataValid(fh, row) != SFX_FALSE) {
      // Activity belongs to the wearer, not to the pressure reading: it is drawn whatever became of the
      // reading itself.
      chart.Series(0).Add(rec._Time, Corrected(fh, row, viAct));
      if (chart.SeriesCount() > 1) chart.Series(1).Add(rec._Time, Corrected(fh, row, viNmv));
    }
  }
  // The range comes from the lowest and highest value of the whole record and not of this day, so
  // the charts of all its days share one scale.
  SetValueAxisRange(fh, chart.Left(), chartIdx);
  chart.Commit();
}

void SetValueAxisRange(int32_t fh, TChartAxis& axis, int chartIdx) {
  const TValue kind = ChartIdxToValue(chartIdx);
  // The values are passed on unrounded, since TrendValueAxisRange widens the steps when rounding
  // has left a value outside: 501.4 gives 502 and not 501.
  const TAxisRange r = TrendValueAxisRange(chartIdx, GetValueMinR(fh, kind), GetValueMaxR(fh, kind));
  axis.SetMinMax(r.Min, r.Max);
}

void FillValueLoadChart(int32_t fh, TBPChart& chart, TValue kind, bool allRows) {
  TBPInfoLib info;
  ReadHeader(fh, info);
  SetWholeRecordTimeAxis(fh, chart, info, allRows);
  FillLimitStepSeries(fh, chart.Series(1), kind, 4, chart, allRows);
  FillLimitStepSeries(fh, chart.Series(2), kind, 1, chart, allRows);
  chart.Left().SetMinMax(20, 279);
  chart.Series(0).Clear();
  chart.Series(3).Clear();
  // One level serves the whole record, the night limit with bound 4, also for readings taken by
  // day.
  const double level = GetParamBoundValue(fh, piAvgMean, kind, taNight, 4);
  // The readings are gathered first because the mask needs each one together with its neighbour to
  // find where the curve crosses the level.
  std::vector<QPointF> readings;
  ForEachQualifyingReading(fh, [&](const TQualifyingReading& r) { readings.emplace_back(r.Time, Corrected(fh, r.Row, kind)); });
  chart.Series(3).SetPoints(LoadMaskPoints(readings, level, chart.Bottom().Minimum(), chart.Bottom().Maximum()));
  for (const QPointF& p : readings) chart.Series(0).Add(p.x(), p.y());
  // The lines over the areas.
  for (int i = 0; i < 3 && 4 + i < chart.SeriesCount(); ++i) chart.Series(4 + i).SetPoints(chart.Series(i).Points());
  SetStepValueAxis(chart, 1);
  chart.Commit();
}

// ---- Painted over a trend chart ------------------------------------------------------------------------

void DrawTrendChartDays(QPainter& painter, const TBPChart& chart, int32_t fh, std::span<const int> quality,
                        double cursorX) {
  // Also turns off antialiasing on the painter, which then holds for the cursor and the bars
  // below.
  DrawDayMarks(painter, chart, fh);
  const QRectF plot = chart.PlotRect();
  const double cursor = chart.XPixel(cursorX);
  // A cursor on the frame or outside it isn't drawn, so a time beyond the axis hides it.
  if (cursor > plot.left() && cursor < plot.right()) {
    painter.setPen(QPen(QColor(255, 0, 255), 1));
    painter.drawLine(QPointF(cursor, plot.bottom()), QPointF(cursor, plot.top()));
  }
  // The tag alone isn't enough: the value chart with index 1 carries the tag 1 as well, but has a
  // single series and stops at the count.
  if (chart.Tag != 1 || chart.SeriesCount() < 4) return;
  const TChartSeries& sys = chart.Series(0);
  const TChartSeries& dia = chart.Series(1);
  const TChartSeries& control = chart.Series(3);
  int next = 0;  // the control point after the one the previous reading matched
  for (int i = 0; i < sys.Count() && i < dia.Count(); ++i) {
    // Both series run forward in time, so the search goes on from the last match and stops at the
    // first control point not before the reading. With rows at 480, 510, 525 and 600 and readings
    // at 480, 510 and 600, the third search starts at position 2 and stops at 3, which is row 4.
    int pos = next;
    while (pos < control.Count() - 1 && control.X(pos) < sys.X(i)) ++pos;
    // Moving past the match gives two readings at the same minute two different rows. It's done
    // before the axis check, so readings outside the axis use up their rows too.
    next = pos + 1;
    if (!InsideTimeAxis(chart, sys.X(i))) continue;
    const int row = pos + 1;
    // Entry 0 of the qualities is unused. A row beyond the end of the list gets no bar, so an
    // empty list draws none.
    if (row < 1 || row >= static_cast<int>(quality.size())) continue;
    const int q = quality[static_cast<size_t>(row)];
    const double x = chart.XPixel(sys.X(i));
    const QPointF top(x, ClampedY(chart, sys.Y(i))), bottom(x, ClampedY(chart, dia.Y(i)));
    // Disturbed readings get a dotted grey bar and reliable ones a solid black one; a reading with
    // another quality gets none.
    if (q == mq_Motions || q == mq_WrongSDRatio) {
      painter.setPen(QPen(QColor(128, 128, 128), 1, Qt::DotLine));
      painter.drawLine(top, bottom);
    } else if (q == mq_Reliable) {
      painter.setPen(QPen(Qt::black, 1));
      painter.drawLine(top, bottom);
    }
  }
}

void DrawBigTrendChartDays(QPainter& painter, const TBPChart& chart, int32_t fh) {
  DrawDayMarks(painter, chart, fh);
  // Needs only SYS and DIA at 0 and 1. Neither tag nor qualities are looked at, so each reading
  // inside the time axis gets the same grey bar.
  if (chart.SeriesCount() < 2) return;
  const TChartSeries& sys = chart.Series(0);
  const TChartSeries& dia = chart.Series(1);
  painter.setPen(QPen(QColor(128, 128, 128), 1));
  for (int i = 0; i < sys.Count() && i < dia.Count(); ++i) {
    if (!InsideTimeAxis(chart, sys.X(i))) continue;
    const double x = chart.XPixel(sys.X(i));
    painter.drawLine(QPointF(x, ClampedY(chart, sys.Y(i))), QPointF(x, ClampedY(chart, dia.Y(i))));
  }
}

}  // namespace pulvo
