/*
 * Turns two records into an index per value kind, in whole ten-thousandths. CollectHourMeans
 * averages a record's valid readings by clock hour, SmoothnessFromHours takes the hours both
 * records have and divides the mean change by its deviation, and CalcSmoothnessSet repeats this
 * for SYS, DIA and HR until one fails. An empty optional carries a refusal up to
 * SmoothnessLabelText, which then shows one message instead of numbers.
 */
#include "smoothness.h"

#include "records/lib_records.h"
#include "util/rounding.h"
#include "util/translate.h"

#include <QLocale>
#include <cmath>

namespace pulvo::compare {

namespace {

constexpr int kReadingRow = 1;
constexpr int kMinCommonHours = 12;
constexpr int kMinSpanHours = 22;
constexpr int kDayMinutes = 1439;

// The rounding of an extended-precision value onto the grid, halves to even.
TFix RoundLong(long double v) {
  // floor goes down for negatives too, so the fraction is 0 up to 1 and one tie rule serves both
  // signs: -2.5 gives -3 and 0.5, and the odd -3 goes up to -2.
  const long double floor = std::floor(v);
  const long double fraction = v - floor;
  auto result = static_cast<TFix>(floor);
  if (fraction > 0.5L || (fraction == 0.5L && result % 2 != 0)) ++result;
  return result;
}

}  // namespace

TFix FixFromReal(double value) { return RoundLong(static_cast<long double>(value) * kFixOne); }
TFix FixDiv(TFix value, int64_t count) { return DivRoundHalfEven(value, count); }
// A product carries the scale twice, so one is divided out; a quotient loses it, so FixQuotient
// multiplies first and needs a nonzero divisor.
TFix FixMul(TFix a, TFix b) { return DivRoundHalfEven(a * b, kFixOne); }
TFix FixQuotient(TFix a, TFix b) { return DivRoundHalfEven(a * kFixOne, b); }
TFix FixSqrt(TFix value) { return RoundLong(std::sqrt(static_cast<long double>(value) / kFixOne) * kFixOne); }

std::optional<THourMeans> CollectHourMeans(TAnalysisLibrary& library, int32_t h, int kind) {
  const int n = library.GetMeasCount(h);
  int first = 0;
  // First and last are chosen by type alone, so a reading with a device error still sets the start
  // time and the span.
  for (int i = 1; i <= n && first == 0; ++i)
    if (library.GetMeasType(h, i) == kReadingRow) first = i;
  if (first == 0) return std::nullopt;
  int last = 0;
  for (int i = n; i > first && last == 0; --i)
    if (library.GetMeasType(h, i) == kReadingRow) last = i;
  if (last == 0) return std::nullopt;

  TMeasRecLib rec;
  if (!library.GetMeasRec(h, first, rec)) return std::nullopt;
  const int t1 = rec._Time;
  if (!library.GetMeasRec(h, last, rec)) return std::nullopt;
  const int t2 = rec._Time;
  // Whole hours are compared, not minutes: from 08:10, a last reading at 07:05 the next day gives
  // 31 - 8 = 23 and passes, one at 06:10 gives 22 and does not.
  if (t2 / 60 - t1 / 60 <= kMinSpanHours) return std::nullopt;

  std::array<TFix, 24> sums{};
  std::array<int, 24> counts{};
  for (int i = first; i <= last; ++i) {
    // Unlike the first and last reading, an unreadable one in between is only skipped.
    if (!library.GetMeasRec(h, i, rec) || rec._MeasRecType != kReadingRow || rec._ERR != eiOK) continue;
    // Only the first 24 hours count.
    if (rec._Time - t1 > kDayMinutes) break;
    if (!library.IsValueValid(h, i, kind)) continue;
    const auto hour = static_cast<size_t>(((rec._Time / 60) % 24 + 24) % 24);
    sums[hour] += FixFromReal(library.GetCorrectedMeasValueR(h, i, kind));
    ++counts[hour];
  }
  THourMeans means;
  for (size_t hour = 0; hour < 24; ++hour)
    if (counts[hour] > 0) means[hour] = FixDiv(sums[hour], counts[hour]);
  return means;
}

// A change is test 1 minus test 2, so a fall gives a positive index.
std::optional<TSmoothness> SmoothnessFromHours(const THourMeans& test1, const THourMeans& test2) {
  std::vector<TFix> changes;
  for (size_t hour = 0; hour < 24; ++hour)
    if (test1[hour] && test2[hour]) changes.push_back(*test1[hour] - *test2[hour]);
  const auto n = static_cast<int64_t>(changes.size());
  // This also keeps the divisor n - 1 below at 11 or more.
  if (n < kMinCommonHours) return std::nullopt;
  TFix sum = 0;
  for (TFix d : changes) sum += d;
  const TFix mean = FixDiv(sum, n);
  TFix squares = 0;
  // Each square is rounded by itself, so a distance of 50 ticks (0.005) adds 2500 / 10000, which
  // is 0; a very small spread can therefore end as no index too.
  for (TFix d : changes) squares += FixMul(d - mean, d - mean);
  const TFix deviation = FixSqrt(FixDiv(squares, n - 1));
  // Equal changes in every hour have no spread: the index is not computable.
  if (deviation == 0) return std::nullopt;
  return TSmoothness{static_cast<int>(n), FixQuotient(mean, deviation)};
}

std::optional<TSmoothness> CalcSmoothnessIndex(TAnalysisLibrary& library, int32_t h1, int32_t h2, int kind) {
  const std::optional<THourMeans> test1 = CollectHourMeans(library, h1, kind);
  if (!test1) return std::nullopt;
  const std::optional<THourMeans> test2 = CollectHourMeans(library, h2, kind);
  if (!test2) return std::nullopt;
  return SmoothnessFromHours(*test1, *test2);
}

TSmoothnessSet CalcSmoothnessSet(TAnalysisLibrary& library, int32_t h1, int32_t h2) {
  TSmoothnessSet set;
  set.Sys = CalcSmoothnessIndex(library, h1, h2, viSYS);
  if (!set.Sys) return set;
  set.Dia = CalcSmoothnessIndex(library, h1, h2, viDIA);
  if (!set.Dia) return set;
  set.Hrt = CalcSmoothnessIndex(library, h1, h2, viHRT);
  return set;
}

QString SmoothnessText(TFix index) {
  // 35538 becomes 355 and shows as 3.55; 11950 becomes 120 and shows as 1.2, since 'g' drops
  // trailing zeros.
  const TFix hundredths = DivRoundHalfEven(index, 100);
  QString text = QString::number(static_cast<double>(hundredths) / 100.0, 'g', 15);
  const QString point = QLocale().decimalPoint();
  if (point != QLatin1String(".")) text.replace(QLatin1Char('.'), point);
  return text;
}

QString SmoothnessLabelText(const TSmoothnessSet& set) {
  if (!set.Complete()) return TranslateText("Insufficient data to calculate the smoothing index!");
  QString text = TranslateText("Smoothness index") + u'\n' + u'(' +
                 TranslateText("Calculated for _N_ time periods").replace(QStringLiteral("_N_"), QString::number(set.Sys->Count)) +
                 QStringLiteral("):");
  // Complete() above guarantees that each index read here has a value.
  for (const TSmoothnessKind& kind : kSmoothnessKinds)
    text += QStringLiteral("\n  ") + TranslateText(kind.Name) + QStringLiteral(": ") + SmoothnessText((set.*kind.Index)->Index);
  return text;
}

}  // namespace pulvo::compare
