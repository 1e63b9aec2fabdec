/*
 * Computes axis ranges and labels from plain numbers, without touching a chart. Value ranges come
 * from a constant step table, looked up by chart index or through a second table that maps value
 * kinds to its records. Time ranges split a duration into days and a remainder, and a short
 * remainder extends the day before it. For labels, a spacing is worked out first, its multiples
 * are then listed, and each can be turned into a clock text.
 */
#include "controls/charts/chart_scales.h"

#include "util/rounding.h"

#include <QLocale>
#include <cmath>

namespace pulvo {

// Steps by trend chart: activity, SYS/DIA/MBP, PP, HR, DP, RWTT, PWVao, AIx, dP/dt, SYSao, AIxao, PPA,
// ED, SEVR.
const std::array<TAxisStepRecord, 14> AxisStepTable = {{
    {5, {11, 16, 21, 26, 31}, 1, {-1, 0, 0, 0, 0}},
    {5, {181, 241, 301, 351, 501}, 3, {21, 16, 1, 0, 0}},
    {4, {101, 131, 151, 501, 0}, 4, {51, 36, 21, 1, 0}},
    {4, {121, 181, 251, 500, 0}, 3, {31, 16, 1, 0, 0}},
    {4, {301, 401, 501, 1001, 0}, 4, {101, 61, 21, 1, 0}},
    {5, {181, 201, 231, 251, 500}, 4, {151, 131, 101, 11, 0}},
    {5, {11, 16, 21, 31, 41}, 1, {-1, 0, 0, 0, 0}},
    {1, {100, 0, 0, 0, 0}, 1, {-100, 0, 0, 0, 0}},
    {4, {1001, 1301, 1501, 2001, 0}, 4, {501, 351, 201, 11, 0}},
    {5, {181, 241, 301, 351, 501}, 3, {21, 16, 1, 0, 0}},
    {1, {100, 0, 0, 0, 0}, 1, {-100, 0, 0, 0, 0}},
    {3, {100, 200, 400, 0, 0}, 1, {-1, 0, 0, 0, 0}},
    {5, {100, 200, 500, 1000, 2000}, 1, {-1, 0, 0, 0, 0}},
    {3, {100, 200, 400, 0, 0}, 1, {-1, 0, 0, 0, 0}},
}};

namespace {

bool ValidChartIdx(int chartIdx) { return chartIdx >= 0 && chartIdx < static_cast<int>(AxisStepTable.size()); }

// Step records of the correlation axes for viSYS .. viSEVR. ED and PPA take records 11 and 12, the
// reverse of their trend charts.
constexpr int kCorrStepIdx[] = {
    1,   // viSYS
    1,   // viDIA
    1,   // viMBP
    2,   // viPP
    3,   // viHRT
    4,   // viDP
    1,   // viSYS_A
    1,   // viDIA_A
    0,   // viAct
    0,   // viNmv
    1,   // viVbat
    8,   // vidPdt
    5,   // viRWTT
    7,   // viAIx
    1,   // viSsys
    1,   // viSdia
    6,   // viPWVao
    9,   // viSYSao
    1,   // viDIAao
    1,   // viMBPao
    1,   // viPPao
    10,  // viAIxao
    11,  // viED
    12,  // viPPA
    13,  // viSEVR
};

}  // namespace

int GetAxisUpperStep(int chartIdx, int value) {
  if (!ValidChartIdx(chartIdx)) return value;
  const TAxisStepRecord& r = AxisStepTable[static_cast<size_t>(chartIdx)];
  // The walk stops at the count because the unused entries are 0. Ascending order makes the first
  // hit the tightest step: on chart 1, 135 gives 181, while 600 finds none and gives the last
  // step, 501.
  for (int i = 0; i < r.UpperCount; ++i)
    if (r.Upper[static_cast<size_t>(i)] >= value) return r.Upper[static_cast<size_t>(i)];
  return r.Upper[static_cast<size_t>(r.UpperCount - 1)];
}

int GetAxisLowerStep(int chartIdx, int value) {
  if (!ValidChartIdx(chartIdx)) return value;
  const TAxisStepRecord& r = AxisStepTable[static_cast<size_t>(chartIdx)];
  for (int i = 0; i < r.LowerCount; ++i)
    if (r.Lower[static_cast<size_t>(i)] <= value) return r.Lower[static_cast<size_t>(i)];
  return r.Lower[static_cast<size_t>(r.LowerCount - 1)];
}

int ValueAxisStepIdx(TValue kind) {
  const int k = static_cast<int>(kind);
  // This check keeps the index below inside kCorrStepIdx, whose entries must follow the order of
  // the enum from viSYS to viSEVR without a gap.
  if (k < viSYS || k > viSEVR) return 1;
  return kCorrStepIdx[k - viSYS];
}

TAxisRange TrendValueAxisRange(int chartIdx, double lowest, double highest) {
  const auto lo = static_cast<float>(lowest);
  const auto hi = static_cast<float>(highest);
  TAxisRange r{static_cast<double>(GetAxisLowerStep(chartIdx, static_cast<int>(RoundHalfEven(lo)))),
               static_cast<double>(GetAxisUpperStep(chartIdx, static_cast<int>(RoundHalfEven(hi))))};
  // The step was chosen for the rounded value, so the value itself can lie just outside. On chart
  // 1 a lowest of 15.6 rounds to 16 and takes step 16, and the minimum becomes 15; a highest of
  // 181.4 takes 181 and ends at 182.
  if (lo < r.Min) r.Min -= 1;
  if (hi > r.Max) r.Max += 1;
  return r;
}

// ---- Time ranges ---------------------------------------------------------------------------------------

int ExamDaysOf(int durationMinutes) {
  // 1500 minutes are one whole day and 60 over, so 2 days; 0 minutes still give 1.
  int days = durationMinutes / 1440;
  if (durationMinutes % 1440 != 0) ++days;
  return days < 1 ? 1 : days;
}

bool IsShortTail(int durationMinutes) {
  const int rest = durationMinutes % 1440;
  return rest >= 1 && rest <= 150;
}

TAxisRange RecordTimeAxis(int timeInit, int durationMinutes) {
  const int days = ExamDaysOf(durationMinutes);
  const int rest = durationMinutes % 1440;
  // With a start at 480, 1500 minutes leave a tail of 60 and the axis ends at 480 + 1440 + 60 + 30
  // = 2010. At 1600 minutes the rest of 160 is a day of its own, and the end is 480 + 2880 + 30 =
  // 3390.
  const double max = IsShortTail(durationMinutes) ? timeInit + (days - 1) * 1440 + rest + 30
                                                   : timeInit + days * 1440 + 30;
  return {static_cast<double>(timeInit - 30), max};
}

TAxisRange DayTimeAxis(int timeInit, int day, int durationMinutes) {
  const int days = ExamDaysOf(durationMinutes);
  const int rest = durationMinutes % 1440;
  // Days count from 1, so a tail would be day + 1, and only the day right before it is changed.
  // With a start at 480, day 1 ends at 2070, or at 2010 when a tail of 60 minutes follows.
  const double max = IsShortTail(durationMinutes) && days == day + 1 ? timeInit + (days - 1) * 1440 + rest + 30
                                                                     : timeInit + day * 1440 + 150;
  return {static_cast<double>(timeInit + (day - 1) * 1440 - 30), max};
}

TAxisRange TrendPageTimeAxis(double firstReading, int timeInit, int durationMinutes) {
  const int days = ExamDaysOf(durationMinutes);
  const int rest = durationMinutes % 1440;
  const double max = IsShortTail(durationMinutes) ? (days - 1) * 1440 + timeInit + rest + 60
                                                   : days * 1440 + timeInit + 60;
  return {firstReading - 30, max};
}

int CosinorStartMinute(int timeInit) { return timeInit / 60 * 60; }

TAxisRange CosinorTimeAxis(int timeInit) {
  const int b = CosinorStartMinute(timeInit);
  // The last hourly point lies at b + 1380, so 1410 leaves half an hour after it, as there is
  // before the first.
  return {static_cast<double>(b - 30), static_cast<double>(b + 1410)};
}

int CosinorClockHour(int timeInit, int i) {
  // A start at 460 counts from hour 7, so point 17 gives 24 % 24 = 0, which is returned as 24.
  const int hour = (CosinorStartMinute(timeInit) / 60 + i) % 24;
  return hour == 0 ? 24 : hour;
}

// ---- Labels --------------------------------------------------------------------------------------------

QString TimeAxisLabel(double minutes) {
  int64_t v = RoundHalfEven(minutes);
  // The remainder of a negative number is negative or 0, so -30 becomes 1410 and reads "23:30",
  // while -1440 becomes 1440 and reads "00:00".
  if (v < 0) v = v % 1440 + 1440;  // the evening before the first day
  int64_t hours = v / 60;
  if (hours > 24) hours %= 24;
  const int64_t mins = v % 60;
  const QString hourText = hours == 24 ? QStringLiteral("00") : QString::number(hours);
  return hourText + u':' + QStringLiteral("%1").arg(mins, 2, 10, QLatin1Char('0'));
}

double AxisLabelToFloat(const QString& text) {
  const QLocale locale;
  const QString group = locale.groupSeparator();
  QString t = text.trimmed();
  // Group separators must go before the loop, which would take a comma for a decimal point: where
  // the comma groups digits, "1,250" is 1250 and not 1.25.
  if (!group.isEmpty()) t.remove(group);
  QString kept;
  for (QChar c : t) {
    if (c.isDigit() && c.unicode() < 128) {
      kept += c;
    } else if (c == u'.' || c == u',' || QString(c) == locale.decimalPoint()) {
      kept += u'.';
    } else if (c == u'E' || c == u'e' || c == u'+' || c == u'-') {
      kept += c;
    }
  }
  if (kept.isEmpty()) return 0;
  bool ok = false;
  // Text that keeps its characters but forms no number, such as "1.2.3", ends as 0 too.
  const double value = kept.toDouble(&ok);
  return ok ? value : 0;
}

double AxisLabelStep(double a, double b, TLabelAxis axis) {
  int64_t n = 0, step = 1;
  if (axis == TLabelAxis::Time) {
    n = static_cast<int64_t>(std::ceil((b - a) / 14));
    step = n >= 60 ? 60 : n >= 10 ? 10 : n >= 5 ? 5 : 1;
  } else {
    n = static_cast<int64_t>(std::ceil((b - a) / 8));
    step = n >= 30 ? 30 : n >= 20 ? 20 : n >= 10 ? 10 : n >= 5 ? 5 : 1;
  }
  if (n <= 0) return 0;
  // Rounds up to a multiple of the step, never down, so the labels do not grow denser. A time axis
  // from 450 to 3390 gives 2940 / 14 = 210, step 60, and so 240.
  if (n % step != 0) n = (n / step + 1) * step;
  return static_cast<double>(n);
}

std::vector<double> AxisLabelValues(double a, double b, TLabelAxis axis) {
  std::vector<double> values;
  const double n = AxisLabelStep(a, b, axis);
  if (n <= 0) return values;
  // The step counted from zero: the division truncates toward zero, as the label walk always did, unless
  // the axis asks for the first multiple after a on either side of zero.
  const double quotient = std::floor(a) / n;
  // For -50 to 50 the spacing is 20 and the quotient -2.5: floor gives -3 and a first label at
  // -40, truncation gives -2 and starts at -20. A multiple exactly at a gets no label either way.
  const auto steps = static_cast<int64_t>(axis == TLabelAxis::SignedValue ? std::floor(quotient) : std::trunc(quotient));
  for (double r = static_cast<double>(steps + 1) * n; r <= b; r += n) values.push_back(r);
  return values;
}

}  // namespace pulvo
