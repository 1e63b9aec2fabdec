/*
 * Derives the results that rest on a regression, a fitted curve or several stored means: the
 * normalised means, the AASI value, the residual deviation of the cosinor curve and the
 * probability of hypertension. ForRowsWithValues is the shared row filter: CalcCorrXY fits over
 * its rows, and the normalisations walk the rows again with the fitted slopes and pass the results
 * to StoreNormalised. The probability needs the period statistics to be stored first, and the
 * residual deviation needs the curve's parameters. A step whose inputs are missing or too few
 * stores nothing.
 */
#include "analysis/exam_profile.h"

#include <array>
#include <cmath>

#include "analysis/catalogue.h"
#include "analysis/eval_cache.h"
#include "analysis/exam_circadian.h"
#include "analysis/exam_eval_state.h"
#include "analysis/probability.h"
#include "analysis/reading_values.h"
#include "kvf/prog_rec.h"

namespace sfygox {
namespace {

// Readings needed in a period before the heart-rate normalisation is trusted.
constexpr int kMinDayPairs = 20;
constexpr int kMinNightPairs = 7;
constexpr int kMinSpecPairs = 7;
constexpr int kMinSuccessPercent = 70;
// Compared with the absolute value of R, so a falling relation counts like a rising one.
constexpr double kMinHeartRateCorrelation = 0.3;
constexpr int kMinPeriodReadings = 6;
// The evaluation's own regressions take the readings it includes, as its means do.
constexpr TCorrRows kGraded = TCorrRows::Included;

// Calls f(row) for every reading row of the given rows in the area whose values of all the given kinds are
// valid, in row order.
template <std::size_t N, typename F>
void ForRowsWithValues(const TEvalCache& cache, TTimeArea area, TCorrRows rows, const int (&kinds)[N], F f) {
  const TExamData& exam = cache.Exam();
  // A kind beyond the catalogue's has no valid value: no row at all.
  for (int k : kinds)
    if (k < 0 || k >= kValueKindCount) return;
  std::array<const TValueCell*, N> columns{};
  for (std::size_t c = 0; c < N; ++c) columns[c] = cache.Column(kinds[c]);
  auto visit = [&](int i) {
    // A row that is no reading has no valid value.
    if (!cache.InArea(i, area)) return;
    // A row is taken only when every asked kind is valid, so the values f reads together belong to
    // one reading.
    for (const TValueCell* column : columns)
      if (!column[i].valid) return;
    f(i);
  };
  // Included rows come from the valid-reading list; otherwise every row of the exam is tried,
  // whether the evaluation includes it or not.
  if (rows == TCorrRows::Included) {
    for (int k = 1; k <= exam.validCount; ++k) visit(exam.validList[k]);
  } else {
    for (int i = 1; i <= exam.rowCount; ++i) visit(i);
  }
}

// Mean and deviation of the normalised values z; the squares summed in single precision when asked.
// (The SYS 100 / HR 60 values are singles, the HR 75 values reals.)
void StoreNormalised(TExamData& exam, TParamId meanParam, TParamId varParam, TValue v, TTimeArea area,
                     const std::vector<double>& z, bool singleSquares) {
  const std::size_t n = z.size();
  if (n == 0) return;
  double sum = 0;
  for (double x : z) sum += x;
  const double mean = sum / static_cast<double>(n);
  SetParamValue(exam, meanParam, v, area, static_cast<float>(mean));
  // One value has a mean but no deviation, as n - 1 would be 0. For 118, 120 and 122 the squares
  // sum to 8, and sqrt(8 / 2) gives 2.
  if (n < 2) return;
  double s = 0;
  for (double x : z) {
    const double d = mean - x;
    // Rounding the running sum to single after each addition can change the last digits, so the
    // order of the values matters.
    s = singleSquares ? static_cast<float>(s + d * d) : s + d * d;
  }
  SetParamValue(exam, varParam, v, area, static_cast<float>(std::sqrt(s / static_cast<double>(n - 1))));
}

// The 0 for taALL24 decides nothing: CalcNormalizedTo75 judges that area by its day and night
// counts.
int MinimumPairs(TTimeArea area) {
  switch (area) {
    case taDAY: return kMinDayPairs;
    case taNight: return kMinNightPairs;
    case taSpec: return kMinSpecPairs;
    default: return 0;
  }
}

}  // namespace

bool CalcCorrXY(const TExamData& exam, TValue x, TValue y, TCorrelation& rec, TTimeArea area, TCorrRows rows) {
  return CalcCorrXY(TEvalCache(exam), x, y, rec, area, rows);
}

// The order of x and y matters: the callers here use a1 as the change of y per unit of x. They use
// rec only when the result is true.
bool CalcCorrXY(const TEvalCache& cache, TValue x, TValue y, TCorrelation& rec, TTimeArea area, TCorrRows rows) {
  TCorrelationSums sums;
  ForRowsWithValues(cache, area, rows, {x, y}, [&](int row) { sums.Add(cache.Value(x, row), cache.Value(y, row)); });
  return sums.Result(rec);
}

void CalcCosinorResidualSD(TExamData& exam, TValue v) {
  const int e = exam.DayEndIdx(1);
  // With a single reading the division by e - 1 below would be by 0.
  if (e < 2) return;
  for (TParamId p : {piMesor, piAmpl24, piAcro24, piAmpl12, piAcro12})
    if (!ParamValueValid(exam, p, v, taALL24)) return;
  const auto& lists = EvalState(exam).lists;
  const TCosinorCurve curve = CosinorCurve(exam, v);
  float s = 0;
  for (int k = 1; k <= e; ++k) {
    // The curve takes hours, so minute 990 is looked up at 16.5.
    const double d = lists[v][k] - static_cast<double>(curve.At12_24(lists[kListTime][k] / 60.0));
    s = static_cast<float>(s + d * d);
  }
  SetParamValue(exam, piVar3, v, taALL24, static_cast<float>(std::sqrt(static_cast<double>(s) / (e - 1))));
}

void CalcProbAH(TExamData& exam) {
  if (ParamValue(exam, piNrecTA, viALL, taDAY) < kMinPeriodReadings ||
      ParamValue(exam, piNrecTA, viALL, taNight) < kMinPeriodReadings)
    return;
  if (exam.adaptPeriod > 0 || exam.header.age < 18 || exam.header.age > 120) return;
  if (!ParamValueValid(exam, piAvgMean, viSYS, taDAY) || !ParamValueValid(exam, piAvgMean, viSYS, taNight) ||
      !ParamValueValid(exam, piAvgMean, viDIA, taNight) || !ParamValueValid(exam, piAvgStd, viSYS, taNight))
    return;
  if (exam.validCount < 1) return;
  // The one single reading among the inputs is the corrected SYS of the first included row, hence
  // the check of validCount above.
  const TProbAHInput in{
      static_cast<double>(exam.header.age),
      ParamValue(exam, piAvgMean, viSYS, taDAY),
      ParamValue(exam, piAvgMean, viSYS, taNight),
      ParamValue(exam, piAvgMean, viDIA, taNight),
      GetCorrectedValue(exam, viSYS, exam.validList[1]),
      ParamValue(exam, piAvgStd, viSYS, taNight),
  };
  const float p = ProbabilityOfHypertension(in);
  int high = 0;
  for (TValue v : {TValue{viSYS}, TValue{viDIA}}) {
    for (TTimeArea a : {TTimeArea{taDAY}, TTimeArea{taNight}}) {
      const TBndIdx zone = ParamGrade(exam, piAvgMean, v, a);
      // One mean graded bndHH is enough to store nothing; so are three of the four graded bndH,
      // while two still pass.
      if (zone == bndHH) return;
      if (zone == bndH) ++high;
    }
  }
  if (high < 3) SetParamValue(exam, piProbAH, viALL, taALL24, p);
}

void CalcNormalizedTo100_60(TExamData& exam, const TEvalCache& cache) {
  const TValueSet kinds = CalcParamIdSet(piMean100_60);
  for (TTimeArea area : {TTimeArea{taALL24}, TTimeArea{taDAY}, TTimeArea{taNight}, TTimeArea{taSpec}}) {
    if (!HasArea(CalcParamPeriodSet(piMean100_60), area)) continue;
    for (int v = 0; v < kValueKindCount; ++v) {
      if (!HasValue(kinds, v)) continue;
      TCorrelation bySys, byRate;
      if (!CalcCorrXY(cache, viSYS, v, bySys, area, kGraded) || !CalcCorrXY(cache, viHRT, v, byRate, area, kGraded))
        continue;
      std::vector<double> z;
      ForRowsWithValues(cache, area, kGraded, {v, viHRT, viSYS}, [&](int row) {
        const double x = cache.Value(v, row);
        const double sys = cache.Value(viSYS, row);
        const double hr = cache.Value(viHRT, row);
        // With slopes 0.5 for SYS and 0.2 for the heart rate, a value of 80 at SYS 120 and rate 70
        // becomes 80 - 10 - 2 = 68.
        z.push_back(static_cast<float>(x - (sys - 100) * bySys.a1 - (hr - 60) * byRate.a1));
      });
      StoreNormalised(exam, piMean100_60, piVar100_60, v, area, z, true);
    }
  }
}

void CalcNormalizedTo75(TExamData& exam, const TEvalCache& cache) {
  if (ParamValue(exam, piSuccFulN, viALL, taALL24) < kMinSuccessPercent) return;
  const TValueSet kinds = CalcParamIdSet(piMean_75);
  std::array<std::array<int, kTimeAreaCount>, kValueKindCount> counts{};
  // The whole recording comes last because its test reads the counts that the day and night turns
  // leave behind.
  for (TTimeArea area : {TTimeArea{taSpec}, TTimeArea{taNight}, TTimeArea{taDAY}, TTimeArea{taALL24}}) {
    if (!HasArea(CalcParamPeriodSet(piMean_75), area)) continue;
    for (int v = 0; v < kValueKindCount; ++v) {
      if (!HasValue(kinds, v)) continue;
      TCorrelation r;
      if (!CalcCorrXY(cache, viHRT, v, r, area, kGraded)) continue;
      // Recorded before the correlation test, so a weak relation by day still counts its pairs for
      // taALL24.
      counts[v][area] = r.Count;
      if (std::fabs(r.R) < kMinHeartRateCorrelation) continue;
      const bool enough = area == taALL24
                              ? counts[v][taDAY] >= kMinDayPairs && counts[v][taNight] >= kMinNightPairs
                              : counts[v][area] >= MinimumPairs(area);
      if (!enough) continue;
      std::vector<double> z;
      ForRowsWithValues(cache, area, kGraded, {v, viHRT}, [&](int row) {
        const double x = cache.Value(v, row);
        const double hr = cache.Value(viHRT, row);
        // A value of 130 at rate 85 with slope 0.4 becomes 126.
        z.push_back(x - (hr - 75) * r.a1);
      });
      StoreNormalised(exam, piMean_75, piVar_75, v, area, z, false);
    }
  }
}

void CalcAASI(TExamData& exam, const TEvalCache& cache) {
  for (TTimeArea area : {TTimeArea{taALL24}, TTimeArea{taDAY}, TTimeArea{taNight}, TTimeArea{taSpec}}) {
    if (!HasArea(CalcParamPeriodSet(piAASI), area)) continue;
    TCorrelation r;
    // A slope of DIA on SYS of 0.6 gives 0.4; without a usable fit the cell is left alone.
    if (CalcCorrXY(cache, viSYS, viDIA, r, area, kGraded))
      SetParamValue(exam, piAASI, viALL, area, static_cast<float>(1.0 - r.a1));
  }
}

}  // namespace sfygox
