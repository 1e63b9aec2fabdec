/*
 * Turns an exam's readings into its calculated parameters in one fixed sequence. Evaluate settles
 * which readings count, lists them, derives the test correction, settles the inclusions again with
 * corrected values, and then runs the statistics and loads over one shared cache.
 * BuildTimeOrderedValues fills the lists in the evaluation state, from which the day split and the
 * SYS and DIA loads are taken. Results go into the parameter tables of the whole exam and of the
 * days. The limits of the loads are the bounds set for piAvgMean, not the means computed here.
 */
#include "analysis/exam_evaluation.h"

#include <algorithm>
#include <memory>
#include <span>

#include "analysis/catalogue.h"
#include "analysis/eval_cache.h"
#include "analysis/exam_circadian.h"
#include "analysis/exam_eval_state.h"
#include "analysis/exam_profile.h"
#include "analysis/loads.h"
#include "analysis/period_stats.h"
#include "analysis/reading_inclusion.h"
#include "analysis/reading_values.h"
#include "analysis/rounding.h"
#include "analysis/smoothing.h"
#include "kvf/prog_rec.h"

namespace sfygox {
namespace {

constexpr uint8_t kRecomputeDoublets = 128;
constexpr TTimeArea kAreas[] = {taALL24, taDAY, taNight, taSpec};

void UpdateAllInclusions(TExamData& exam, uint8_t mask) {
  for (int i = 1; i <= exam.rowCount; ++i) UpdateReadingInclusion(exam, i, mask);
}

// A limit of piAvgMean for a value kind and period, when the exam defines that bound.
std::optional<double> MeanLimit(const TExamData& exam, TValue v, TTimeArea a, TBndIdx k) {
  const TCalcParamTable& table = ParamTable(exam, 0, piAvgMean);
  if (table.FindBound(v, a, k) == nullptr) return std::nullopt;
  return table.GetBound(v, a, k);
}

TLoadLimits Limits(const TExamData& exam, TValue v, TBndIdx k) {
  return {MeanLimit(exam, v, taDAY, k), MeanLimit(exam, v, taNight, k)};
}

// Stores nothing for a period without values and no deviation for a single value; those cells are
// left untouched instead of being set to 0.
void StoreStats(TExamData& exam, int day, TValue v, TTimeArea a, const TPeriodStats& s) {
  auto store = [&](TParamId p, float x) {
    if (day == 0) {
      SetParamValue(exam, p, v, a, x);
    } else {
      SetParamValueByDay(exam, day, p, v, a, x);
    }
  };
  if (s.Count() > 0) {
    store(piAvgMean, s.Mean());
    // Highest and lowest are kept as row numbers, not as the values found there.
    store(piHighest, static_cast<float>(s.HighestRow()));
    store(piLowest, static_cast<float>(s.LowestRow()));
  }
  if (s.Count() > 1) store(piAvgStd, s.Deviation());
}

// Reads the means StoreStats has stored for the same day, so it has to run after it. A day mean of
// 130 and a night mean of 117 give (130 - 117) / 130 = 0.1; a night mean above the day mean gives
// a negative fall.
void StoreNightFall(TExamData& exam, int day) {
  const TValueSet kinds = CalcParamIdSet(piCNC);
  for (int v = 0; v < kValueKindCount; ++v) {
    if (!HasValue(kinds, v)) continue;
    const TCalcParamTable& mean = ParamTable(exam, day, piAvgMean);
    if (!mean.IsValid(v, taDAY) || !mean.IsValid(v, taNight)) continue;
    const float dayMean = mean.GetValue(v, taDAY);
    const float nightMean = mean.GetValue(v, taNight);
    if (dayMean == 0) continue;
    const float fall = static_cast<float>((static_cast<double>(dayMean) - nightMean) / dayMean);
    if (day == 0) {
      SetParamValue(exam, piCNC, v, taALL24, fall);
    } else {
      SetParamValueByDay(exam, day, piCNC, v, taALL24, fall);
    }
  }
}

void StoreLoad(TExamData& exam, TValue v, const TLoadAreas& areas, TParamId ai, TParamId ain, TParamId ti,
               TParamId mi) {
  for (TTimeArea a : kAreas) {
    const TLoadArea& x = areas[a];
    if (x.HasTimeIndex()) {
      SetParamValue(exam, ai, v, a, static_cast<float>(x.AreaIndex()));
      SetParamValue(exam, ain, v, a, static_cast<float>(x.MeanExcess()));
      SetParamShare(exam, ti, v, a, x.excessMinutes, x.minutes);
    }
    if (x.HasReadingIndex()) SetParamShare(exam, mi, v, a, x.readingsAbove, x.readings);
  }
}

}  // namespace

void Evaluate(TExamData& exam) {
  int16_t firstOutOfOrder = 0;
  const bool ascending = exam.CheckTimeOrder(firstOutOfOrder);
  exam.StartInActivePeriod();
  // The time order and the start period are checked even for an exam already evaluated; the steps
  // below are not repeated.
  if (exam.evaluated) return;

  UpdateAllInclusions(exam, kRecomputeDoublets);
  CountReadings(exam);
  const int n = exam.BuildValidList();
  DefaultTestPairs(exam);
  // Specified early stop: ExamEvaluated stays false, so every later call repeats the steps above.
  if (!ascending || !exam.startInDayPeriod) return;

  // Works on the test pairs, so it has to follow DefaultTestPairs; the second inclusion pass then
  // needs its correction.
  CalcTestMeas(exam);
  // The corrected values now decide the automatic statuses; the valid-reading list stays as built above.
  UpdateAllInclusions(exam, 0);
  // From here on no step changes what the values of a reading are: they are found once for all steps.
  const TEvalCache cache(exam);
  // The order matters: the statistics take the last reading's time from these lists, and
  // CalcProbAH reads the means, deviations and counts the statistics store.
  BuildTimeOrderedValues(exam);
  CalcPeriodStatistics(exam, cache);
  if (n > 0) {
    CalcHourlyAverages(exam);
    CalcLoads(exam, cache);
    CalcMorningTrend(exam);
    CalcVariabilityAndCosinor(exam);
    CalcProbAH(exam);
    CalcNormalizedTo100_60(exam, cache);
    CalcNormalizedTo75(exam, cache);
    CalcAASI(exam, cache);
    if (!exam.extLoadsDone) CalcPwvLoads(exam, cache);
  }
  // Set last, so that a step that throws leaves the exam unevaluated.
  exam.evaluated = true;
}

// Positions count from 1. With 10 included readings pairs 1 to 3 take readings 1 to 3 and pairs 4
// to 6 take readings 8 to 10. With 3 to 5 readings the last three pairs stay as they are, so no
// reading serves twice.
void DefaultTestPairs(TExamData& exam) {
  const int n = exam.validCount;
  auto fill = [&](int pair, int position) {
    auto& p = exam.testPairs[pair - 1];
    // A first value other than 0 marks a filled pair, which keeps entered values and those of an
    // earlier run.
    if (p[0] != 0) return;
    const int row = exam.validList[position];
    p[0] = GetReadingValue(exam, viSYS, row);
    p[1] = GetReadingValue(exam, viDIA, row);
  };
  if (n >= 3)
    for (int k = 1; k <= 3; ++k) fill(k, k);
  if (n >= 6)
    for (int k = 4; k <= 6; ++k) fill(k, n - 6 + k);
}

void CalcTestMeas(TExamData& exam) {
  TTestBlock block;
  for (int k = 0; k < kTestPairs; ++k) {
    const auto& p = exam.testPairs[k];
    block[k] = {p[0], p[1], p[2], p[3]};
  }
  CalcTestMeas(block, EvalState(exam).correction);
}

void BuildTimeOrderedValues(TExamData& exam) {
  TExamEvalState& state = EvalState(exam);
  const int n = exam.validCount;
  // One slot more than there are readings, so that a position here equals the position in
  // validList.
  for (auto& list : state.lists) list.assign(n + 1, 0);
  const bool corrected = TestCorrActive(exam);
  const TTestCorrection& c = state.correction;
  // Indexed by value kind, so the order has to follow viSYS to viPP; viHRT gets no correction.
  const int16_t correction[] = {0, c.sys, c.dia, c.mbp, c.pp};
  for (int k = 1; k <= n; ++k) {
    const int row = exam.validList[k];
    state.lists[kListTime][k] = exam.Row(row).time;
    for (int v = viSYS; v <= viHRT; ++v) {
      int x = GetReadingValue(exam, v, row);
      if (corrected && v <= viPP) x += correction[v];
      state.lists[v][k] = static_cast<int16_t>(x);
    }
    // Taken from the corrected SYS before smoothing, for example 120 * 70 / 100 = 84. The product
    // is then smoothed as a series of its own.
    const float product = static_cast<float>(state.lists[viSYS][k] * state.lists[viHRT][k]);
    state.lists[viDP][k] = RoundToInt16(product / 100.0);
  }
  const std::span<const int16_t> t(state.lists[kListTime].data() + 1, n);
  for (int v = viSYS; v <= viDP; ++v) SmoothCloseReadings(t, std::span<int16_t>(state.lists[v].data() + 1, n));
}

void CalcPeriodStatistics(TExamData& exam, const TEvalCache& cache) {
  TExamEvalState& state = EvalState(exam);
  const int n = exam.validCount;
  const std::vector<int16_t>& times = state.lists[kListTime];

  // The days run from the recording's start to its last included reading. The day tables are cleared
  // first, so that a day keeps nothing of an earlier evaluation (a day's tables not made yet hold nothing).
  SplitRecordingIntoDays(exam, exam.header.startTime, n > 0 ? times[n] : exam.header.startTime);
  for (int d = 1; d <= kMaxDays; ++d)
    for (TCalcParamTable& t : state.days[d]) t.ClearValid();

  // The areas and the day (0: none) of each position; the number of readings of each area.
  std::vector<TAreaMask> areasAt(static_cast<std::size_t>(n) + 1, 0);
  std::vector<uint8_t> dayAt(static_cast<std::size_t>(n) + 1, 0);
  std::array<std::array<int, kMaxDays + 1>, kTimeAreaCount> counts{};  // [area][0] the whole exam
  for (int k = 1; k <= n; ++k) {
    areasAt[k] = cache.Areas(exam.validList[k]);
    const int d = exam.DayOfTime(times[k]);
    // A reading outside the split days gets day 0 and enters the statistics of the whole exam
    // only.
    dayAt[k] = static_cast<uint8_t>(d >= 1 && d <= exam.dayCount ? d : 0);
    for (TTimeArea a : kAreas) {
      if ((areasAt[k] & AreaMaskBit(a)) == 0) continue;
      ++counts[a][0];
      if (d >= 1 && d <= kMaxDays) ++counts[a][d];
    }
  }
  for (TTimeArea a : kAreas) {
    // Stored even when 0, so an area without readings still gets a count although it gets no mean.
    SetParamValue(exam, piNrecTA, viALL, a, static_cast<float>(counts[a][0]));
    for (int d = 1; d <= exam.dayCount && d <= kMaxDays; ++d)
      SetParamValueByDay(exam, d, piNrecTA, viALL, a, static_cast<float>(counts[a][d]));
  }

  // The statistics of every kind, area and day (0: the whole exam) at once, each over its values in list
  // order: [kind][area][day].
  struct TKindStats {
    int v;
    const TValueCell* cells;  // by row
    TPeriodStats* stats;             // [area][day]
  };
  const int days = exam.dayCount;
  const std::size_t perArea = static_cast<std::size_t>(days) + 1;
  std::vector<TKindStats> kinds;
  const TValueSet kindSet = CalcParamIdSet(piAvgMean);
  for (int v = 0; v < kValueKindCount; ++v)
    if (HasValue(kindSet, v) && cache.InFile(v)) kinds.push_back({v, cache.Column(v), nullptr});
  // One flat block laid out by kind, area and day. With two days perArea is 3, so area 1, day 2
  // lies 1 * 3 + 2 = 5 entries into its kind. The pointers set below require that the vector is
  // not resized afterwards.
  std::vector<TPeriodStats> stats(kinds.size() * kTimeAreaCount * perArea);
  for (std::size_t j = 0; j < kinds.size(); ++j) kinds[j].stats = &stats[j * kTimeAreaCount * perArea];
  auto forEachValue = [&](auto add) {
    for (int k = 1; k <= n; ++k) {
      const int row = exam.validList[k];
      const TAreaMask areas = areasAt[k];
      const std::size_t day = dayAt[k];
      auto addTo = [&](TPeriodStats* s, float x) {
        add(s[0], x, row);
        // Without this test a reading with no day would be added to the whole exam twice, since
        // s[0] is the whole exam.
        if (day != 0) add(s[day], x, row);
      };
      for (const TKindStats& kind : kinds) {
        const TValueCell& c = kind.cells[row];
        if (!c.valid) continue;
        if ((areas & AreaMaskBit(taALL24)) != 0) addTo(kind.stats + taALL24 * perArea, c.value);
        if ((areas & AreaMaskBit(taDAY)) != 0) addTo(kind.stats + taDAY * perArea, c.value);
        if ((areas & AreaMaskBit(taNight)) != 0) addTo(kind.stats + taNight * perArea, c.value);
        if ((areas & AreaMaskBit(taSpec)) != 0) addTo(kind.stats + taSpec * perArea, c.value);
      }
    }
  };
  forEachValue([](TPeriodStats& s, float x, int row) { s.Add(x, row); });
  // The squares take a second walk over the same values in the same order, because AddSquare may
  // start only when the last value has gone through Add.
  forEachValue([](TPeriodStats& s, float x, int) { s.AddSquare(x); });
  for (const TKindStats& kind : kinds) {
    for (TTimeArea a : kAreas) {
      const TPeriodStats* s = kind.stats + a * perArea;
      StoreStats(exam, 0, kind.v, a, s[0]);
      for (int d = 1; d <= days; ++d) StoreStats(exam, d, kind.v, a, s[d]);
    }
  }
  StoreNightFall(exam, 0);
  for (int d = 1; d <= exam.dayCount; ++d) StoreNightFall(exam, d);
}

// Works on the smoothed lists up to the end of the first day. With fewer than three readings
// there, nothing is stored.
void CalcLoads(TExamData& exam, const TEvalCache& cache) {
  const int e = exam.DayEndIdx(1);
  if (e < 3) return;
  const TExamEvalState& state = EvalState(exam);
  const std::span<const int16_t> t(state.lists[kListTime].data() + 1, e);
  const TMinuteAreas& areas = cache.Minutes(t.front(), t.back());
  for (TValue v : {TValue{viSYS}, TValue{viDIA}}) {
    const std::span<const int16_t> values(state.lists[v].data() + 1, e);
    // One run serves both directions, above the bndH limits and below the bndLL limits, and each
    // pass keeps its own sums.
    TLoadPass passes[] = {{Limits(exam, v, bndH), TLoadSide::Above, {}},
                          {Limits(exam, v, bndLL), TLoadSide::Below, {}}};
    // Both calls add to the same passes, so StoreLoad may read them only after the second. The
    // time range stops one minute before the last reading, unlike in CalcPwvLoads.
    AccumulateTimeLoad(t, values, e, t.front(), t.back() - 1, areas, passes);
    AccumulateReadingLoad(t, values, e, areas, passes);
    StoreLoad(exam, v, passes[0].areas, piHyperAI, piHyperAIN, piHyperTI, piHyperMI);
    StoreLoad(exam, v, passes[1].areas, piHypoAI, piHypoAIN, piHypoTI, piHypoMI);
  }
}

void CalcPwvLoads(TExamData& exam) { CalcPwvLoads(exam, TEvalCache(exam)); }

void CalcPwvLoads(TExamData& exam, const TEvalCache& cache) {
  const int e = exam.DayEndIdx(1);
  // Returns without setting extLoadsDone, so a later call tries again.
  if (e < 3) return;
  // The times are the rows' own (what the time-ordered list holds after a complete evaluation): this step
  // also runs after an evaluation that stopped before making that list.
  std::vector<int16_t> t;
  std::vector<float> x;
  for (int k = 1; k <= e; ++k) {
    const int row = exam.validList[k];
    if (!cache.Valid(viPWVao, row)) continue;
    t.push_back(exam.Row(row).time);
    x.push_back(cache.Value(viPWVao, row));
  }
  TLoadPass pass[] = {{Limits(exam, viPWVao, bndN), TLoadSide::Above, {}}};
  const std::span<const int16_t> times(t);
  const std::span<const float> values(x);
  if (!t.empty()) {
    // This step can run on an exam whose times do not ascend, so the first and last entries need
    // not be the extremes.
    const auto [earliest, latest] = std::minmax_element(t.begin(), t.end());
    const TMinuteAreas& areas = cache.Minutes(*earliest, *latest);
    if (t.size() >= 3) AccumulateTimeLoad(times, values, t.size(), t.front(), t.back(), areas, pass);
    AccumulateReadingLoad(times, values, t.size(), areas, pass);
  }
  for (TTimeArea a : kAreas) {
    const TLoadArea& area = pass[0].areas[a];
    if (area.HasTimeIndex()) {
      SetParamValue(exam, piHyperAI, viPWVao, a, static_cast<float>(area.AreaIndex()));
      SetParamValue(exam, piHyperAIN, viPWVao, a, static_cast<float>(area.MeanExcess()));
      SetParamShare(exam, piHyperTI, viPWVao, a, area.excessMinutes, area.minutes);
      // The complement of piHyperTI: with 360 of 1440 minutes above the limit it stores the share
      // 1080 of 1440.
      SetParamShare(exam, piPTIN, viPWVao, a, area.minutes - area.excessMinutes, area.minutes);
    }
    if (area.HasReadingIndex()) SetParamShare(exam, piHyperMI, viPWVao, a, area.readingsAbove, area.readings);
  }
  // Set even when no row had a valid value, so Evaluate does not repeat the step.
  exam.extLoadsDone = true;
}

}  // namespace sfygox
