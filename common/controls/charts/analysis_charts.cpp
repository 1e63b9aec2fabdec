/*
 * Sets up and fills two charts of a measurement: the cosinor chart, with hourly means and fitted
 * curves, and the correlation chart, with value pairs and two regression lines, plus a grid of the
 * correlation's figures. The setup functions create the series in a fixed order and the fill
 * functions address them by index, so a chart must be set up before it is filled, and both sides
 * must change together. Data come from the library under the handle fh. Each fill sets wide axes
 * first, adds the data, fits the axes to them and ends with Commit.
 */
#include "controls/charts/analysis_charts.h"

#include "controls/charts/chart_scales.h"
#include "records/lib_records.h"
#include "util/library_texts.h"
#include "util/rounding.h"
#include "util/translate.h"

#include <QFont>
#include <QLocale>
#include <cmath>

namespace pulvo {
namespace {

// The order is that of the colours, markers and names in SetupCosinorChart; the index k ties them
// together.
constexpr TValue kCosinorKinds[] = {viSYS, viDIA, viMBP};

QFont PointFont(int points) {
  QFont font;
  font.setPointSize(points);
  return font;
}

// A figure as fixed-point text: at most eight significant digits, the given decimals, the locale's
// decimal point and no group separators; a number too large for that in scientific form.
QString FixedText(double v, int decimals) {
  QLocale locale;
  locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
  // Zero, infinities and NaN skip the digit count, as their logarithm gives no usable integer.
  if (v != 0 && std::isfinite(v)) {
    // The number of digits before the decimal point. 1234567.891 has 7, which leaves one decimal
    // within the eight digits: with four decimals asked for, it is rounded to 1234567.9 and
    // printed as 1234567.9000. 123456789 has 9 and goes to scientific form.
    const int before = static_cast<int>(std::floor(std::log10(std::fabs(v)))) + 1;
    if (before > 8) return locale.toString(v, 'E', 7);
    if (8 - before < decimals) v = RoundHalfEvenTo(v, std::max(0, 8 - before));
  }
  return locale.toString(v, 'f', decimals);
}

QString ShortName(TValue kind) { return TranslateText(ValueShortNames[kind]); }

}  // namespace

// ---- Cosinor -------------------------------------------------------------------------------------------

void SetupCosinorChart(TBPChart& chart) {
  // Series 0 to 2 become the hourly means, 3 to 5 the 24-hour curves and 6 to 8 the curves with
  // the 12-hour part, each three in the order of kCosinorKinds. FillCosinorChart relies on these
  // numbers.
  chart.RemoveAllSeries();
  chart.Bottom().SetLabels(TAxisLabels::Time);
  chart.Left().SetLabels(TAxisLabels::Value);
  const QColor colors[] = {Qt::red, QColor(0, 160, 0), Qt::blue};
  const TMarkerShape markers[] = {TMarkerShape::Square, TMarkerShape::DiagonalCross, TMarkerShape::Cross};
  const char* names[] = {N_("Systolic BP"), N_("Diastolic BP"), N_("Mean BP")};
  for (int k = 0; k < 3; ++k) {
    TChartSeries& means = chart.AddSeries(TSeriesStyle::Points, TranslateText(names[k]));
    means.SetColor(colors[k]);
    means.SetMarker(markers[k], k == 0 ? 7 : 9);
    means.SetShownInLegend(true);
  }
  for (int k = 0; k < 3; ++k) {
    TChartSeries& curve = chart.AddSeries(TSeriesStyle::Line, TranslateText("24-h cosinor approximating function"));
    curve.SetLine(colors[k], 3);
    // The three curves of a model share one text, so only the last of them enters the legend. Line
    // width tells the models apart, 3 here and 1 below.
    curve.SetShownInLegend(k == 2);
  }
  for (int k = 0; k < 3; ++k) {
    TChartSeries& curve =
        chart.AddSeries(TSeriesStyle::Line, TranslateText("24-h +12-h cosinor approximating function"));
    curve.SetLine(colors[k], 1);
    curve.SetShownInLegend(k == 2);
  }
  chart.SetLegendVisible(true);
  chart.Left().SetTitle(TranslateText("mmHg"));
}

void FillCosinorChart(int32_t fh, TBPChart& chart) {
  TBPInfoLib info;
  // Without the measurement's info the start time is taken as 0, so the time axis is still
  // defined.
  if (GetMeasInfo(fh, &info) == SFX_FALSE) info._TimeInit = 0;
  chart.SetTitleFont(PointFont(10));
  chart.Left().SetTitleFont(PointFont(9));
  chart.SetLegendFont(PointFont(9));
  const int b = CosinorStartMinute(info._TimeInit);
  const TAxisRange time = CosinorTimeAxis(info._TimeInit);
  chart.Bottom().SetMinMax(time.Min, time.Max);
  chart.Left().SetMinMax(20, 269);
  for (int i = 0; i < chart.SeriesCount(); ++i) chart.Series(i).Clear();
  // Without valid hourly averages both means and curves stay out, and the chart shows empty axes.
  if (IsHourAvgValid(fh) != SFX_FALSE) {
    for (int k = 0; k < 3; ++k)
      for (int i = 0; i < 24; ++i)
        chart.Series(k).Add(b + 60 * i,
                            GetHourAvg(fh, kCosinorKinds[k], static_cast<int16_t>(CosinorClockHour(info._TimeInit, i))));
    using Curve = float (*)(int32_t, int32_t, float);
    // In the order of the series blocks: index 0 fills series 3 to 5, index 1 fills 6 to 8.
    const Curve curves[] = {GetCos24, GetCos12_24};
    for (int c = 0; c < 2; ++c)
      for (int k = 0; k < 3; ++k)
        for (int j = -5; j <= 465; ++j) {
          // One point every 3 minutes, from 15 minutes before the first hourly mean to 15 minutes
          // after the last: j = -5 gives b - 15 and j = 465 gives b + 1395, the last mean being at
          // b + 1380.
          const int t = b + 3 * j;
          // The chart counts in minutes, the library's curves in hours.
          const float y = curves[c](fh, kCosinorKinds[k], static_cast<float>(t) / 60.0f);
          // A value the library refuses is left out, point by point.
          if (GetCurrentWizardState() == 0) chart.Series(3 + 3 * c + k).Add(t, y);
        }
  }
  std::optional<double> lo, hi;
  for (int i = 0; i < chart.SeriesCount(); ++i) {
    const TChartSeries& s = chart.Series(i);
    // An empty series has no smallest or largest value to read.
    if (s.Count() == 0) continue;
    lo = lo ? std::min(*lo, *s.MinY()) : *s.MinY();
    hi = hi ? std::max(*hi, *s.MaxY()) : *s.MaxY();
  }
  // The lower end moves only for a positive minimum; with no data, or a curve reaching zero or
  // below, it stays at 20. The upper end is set in each case, from 0 when there is nothing to
  // show.
  if (lo.value_or(0) > 0) chart.Left().SetMinimum(GetAxisLowerStep(1, static_cast<int>(RoundHalfEven(*lo))));
  chart.Left().SetMaximum(GetAxisUpperStep(1, static_cast<int>(RoundHalfEven(hi.value_or(0)))));
  chart.Commit();
}

// ---- Correlation ---------------------------------------------------------------------------------------

void SetupCorrelationChart(TBPChart& chart, bool report) {
  chart.RemoveAllSeries();
  chart.Bottom().SetLabels(TAxisLabels::Value);
  chart.Left().SetLabels(TAxisLabels::Value);
  // Series 0 holds the pairs, 1 the line of y on x and 2 the line of x on y; FillCorrelationChart
  // uses these numbers. The report differs only in the style of the last line.
  TChartSeries& points = chart.AddSeries(TSeriesStyle::Points);
  points.SetColor(Qt::red);
  points.SetMarker(TMarkerShape::Circle, 6);
  chart.AddSeries(TSeriesStyle::Line).SetLine(Qt::black, 1);
  if (report)
    chart.AddSeries(TSeriesStyle::Line).SetLine(Qt::black, 1, Qt::DotLine);
  else
    chart.AddSeries(TSeriesStyle::Line).SetLine(QColor(0, 0, 128), 1);
}

QString ValueAxisCaption(TValue kind) {
  return TranslateText(ValueLongNames[kind]) + QStringLiteral(" (") + TranslateText(ValueShortNames[kind]) +
         QStringLiteral(")");
}

bool FillCorrelationChart(int32_t fh, TBPChart& chart, TValue x, TCorrRecord& corr, int interval, TValue y) {
  for (int i = 0; i < 3; ++i) chart.Series(i).Clear();
  chart.Left().SetTitle(ValueAxisCaption(y));
  chart.Bottom().SetTitle(ValueAxisCaption(x));
  chart.Left().SetMinMax(-0.0001, 2000.0001);
  chart.Bottom().SetMinMax(-0.0001, 2000.0001);
  TChartSeries& points = chart.Series(0);
  const int count = GetMeasCount(fh);
  for (int row = 1; row <= count; ++row) {
    // A row gives a point only when it lies in the interval and both of its values are valid.
    if (InProperInterval(fh, row, interval) == SFX_FALSE || IsValueValid(fh, row, x) == SFX_FALSE ||
        IsValueValid(fh, row, y) == SFX_FALSE)
      continue;
    points.Add(GetCorrectedMeasValueR(fh, row, x), GetCorrectedMeasValueR(fh, row, y));
  }
  // When no correlation can be calculated the points remain visible, on the wide axes and without
  // lines.
  if (CalcCorrXY(fh, x, y, interval, &corr) == SFX_FALSE) {
    chart.Commit();
    return false;
  }
  double minX = 0, maxX = 0;
  if (points.Count() > 0) {
    minX = maxX = points.X(0);
    for (int i = 1; i < points.Count(); ++i) minX = std::min(minX, points.X(i)), maxX = std::max(maxX, points.X(i));
  }
  const int sx = ValueAxisStepIdx(x), sy = ValueAxisStepIdx(y);
  auto whole = [](double v) { return static_cast<int>(RoundHalfEven(v)); };
  chart.Left().SetMaximum(GetAxisUpperStep(sy, whole(points.MaxY().value_or(0))));
  chart.Bottom().SetMaximum(GetAxisUpperStep(sx, whole(maxX)));
  chart.Left().SetMinimum(GetAxisLowerStep(sy, whole(points.MinY().value_or(0))));
  chart.Bottom().SetMinimum(GetAxisLowerStep(sx, whole(minX)));
  // Read after the axes have been fitted, so that both lines span the final width of the chart.
  const double b0 = chart.Bottom().Minimum(), b1 = chart.Bottom().Maximum();
  chart.Series(1).Add(b0, corr.a1 * b0 + corr.b1);
  chart.Series(1).Add(b1, corr.a1 * b1 + corr.b1);
  // This regression gives x from y, so it is turned round to draw it: with a2 = 0.5 and b2 = 20, x
  // = 120 lies at y = 200. For a2 = 0 the line would be vertical and the division impossible, so
  // it is left out.
  if (corr.a2 != 0) {
    chart.Series(2).Add(b0, (b0 - corr.b2) / corr.a2);
    chart.Series(2).Add(b1, (b1 - corr.b2) / corr.a2);
  }
  chart.Commit();
  return true;
}

void FillCorrelationFigures(const TCorrRecord& corr, TValue x, TValue y, TTextGrid& grid) {
  grid.SetSize(2, 10);
  grid.ClearTexts();
  const QString sx = ShortName(x), sy = ShortName(y);
  auto f2 = [](double v) { return FixedText(v, 2); };
  // The first column packs the figures into five lines, both values sharing a line for M and S.
  // The second column gives each figure its own row.
  grid.SetText(0, 0, QStringLiteral("R =  ") + FixedText(corr.R, 4));
  grid.SetText(0, 1, sy + u'=' + f2(corr.a1) + u'*' + sx + u'+' + f2(corr.b1));
  grid.SetText(0, 2, sx + u'=' + f2(corr.a2) + u'*' + sy + u'+' + f2(corr.b2));
  grid.SetText(0, 3, QStringLiteral("M: ") + sx + u':' + f2(corr.Mx) + QStringLiteral("; ") + sy + u':' + f2(corr.My));
  grid.SetText(0, 4, QStringLiteral("S: ") + sx + u':' + f2(corr.Sigx) + QStringLiteral("; ") + sy + u':' + f2(corr.Sigy));
  const QString colon = QStringLiteral(" : ");
  // A real correlation coefficient lies between -1 and 1 and passes this test. Otherwise the
  // second column keeps its labels without numbers, and its first three rows stay blank.
  if (corr.R > -1000) {
    grid.SetText(1, 0, FixedText(corr.R, 4));
    grid.SetText(1, 1, sy + QStringLiteral(" = ") + f2(corr.a1) + u'*' + sx + QStringLiteral(" + ") + f2(corr.b1));
    grid.SetText(1, 2, sx + QStringLiteral(" = ") + f2(corr.a2) + u'*' + sy + QStringLiteral(" + ") + f2(corr.b2));
    grid.SetText(1, 3, sx + colon + f2(corr.Mx));
    grid.SetText(1, 4, sy + colon + f2(corr.My));
    grid.SetText(1, 5, sx + colon + f2(corr.Sigx));
    grid.SetText(1, 6, sy + colon + f2(corr.Sigy));
  } else {
    grid.SetText(1, 3, sx + colon);
    grid.SetText(1, 4, sy + colon);
    grid.SetText(1, 5, sx + colon);
    grid.SetText(1, 6, sy + colon);
  }
}

bool FillCorrelationTable(int32_t fh, TBPChart& chart, TValue x, TTextGrid& grid, TCorrRecord& corr, int interval,
                          TValue y) {
  // Must come first, as it fills corr, which the grid then prints. The grid is written even when
  // the result is false.
  const bool result = FillCorrelationChart(fh, chart, x, corr, interval, y);
  FillCorrelationFigures(corr, x, y, grid);
  return result;
}

}  // namespace pulvo
