#include "analysis/exam_evaluation.h"

#include <memory>
#include <span>

#include "analysis/catalogue.h"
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

TAreaMask AreasOfMinute(const TProgRec& header, int t) {
  TAreaMask m = AreaMaskBit(taALL24);
  m |= BPInfoIsDayTime(header, t) ? AreaMaskBit(taDAY) : AreaMaskBit(taNight);
  if (BPInfoIsSpecTime(header, t)) m |= AreaMaskBit(taSpec);
  return m;
}

// The areas of every minute from `first` to `last`, looked up by the load passes.
TAreasOfMinute AreaMasks(const TExamData& exam, int first, int last) {
  auto masks = std::make_shared<std::vector<TAreaMask>>();
  for (int m = first; m <= last; ++m) masks->push_back(AreasOfMinute(exam.header, m));
  return [masks, first, &exam](int minute) {
    const int i = minute - first;
    return i >= 0 && i < static_cast<int>(masks->size()) ? (*masks)[i] : AreasOfMinute(exam.header, minute);
  };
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

// The statistics of one value kind over some positions of the valid-reading list.
struct TKindValues {
  std::vector<char> valid;  // by position 1..N
  std::vector<float> value;
};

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
    store(piHighest, static_cast<float>(s.HighestRow()));
    store(piLowest, static_cast<float>(s.LowestRow()));
  }
  if (s.Count() > 1) store(piAvgStd, s.Deviation());
}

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
      SetParamValue(exam, ti, v, a, static_cast<float>(x.TimeIndex()));
    }
    if (x.HasReadingIndex()) SetParamValue(exam, mi, v, a, static_cast<float>(x.ReadingIndex()));
  }
}

}  // namespace

void Evaluate(TExamData& exam) {
  int16_t firstOutOfOrder = 0;
  const bool ascending = exam.CheckTimeOrder(firstOutOfOrder);
  exam.StartInActivePeriod();
  if (exam.evaluated) return;

  UpdateAllInclusions(exam, kRecomputeDoublets);
  CountReadings(exam);
  const int n = exam.BuildValidList();
  DefaultTestPairs(exam);
  // Specified early stop: ExamEvaluated stays false, so every later call repeats the steps above.
  if (!ascending || !exam.startInDayPeriod) return;

  CalcTestMeas(exam);
  // The corrected values now decide the automatic statuses; the valid-reading list stays as built above.
  UpdateAllInclusions(exam, 0);
  BuildTimeOrderedValues(exam);
  CalcPeriodStatistics(exam);
  if (n > 0) {
    CalcHourlyAverages(exam);
    CalcLoads(exam);
    CalcMorningTrend(exam);
    CalcVariabilityAndCosinor(exam);
    CalcProbAH(exam);
    CalcNormalizedTo100_60(exam);
    CalcNormalizedTo75(exam);
    CalcAASI(exam);
    if (!exam.extLoadsDone) CalcPwvLoads(exam);
  }
  exam.evaluated = true;
}

void DefaultTestPairs(TExamData& exam) {
  const int n = exam.validCount;
  auto fill = [&](int pair, int position) {
    auto& p = exam.testPairs[pair - 1];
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
  for (auto& list : state.lists) list.assign(n + 1, 0);
  const bool corrected = TestCorrActive(exam);
  const TTestCorrection& c = state.correction;
  const int16_t correction[] = {0, c.sys, c.dia, c.mbp, c.pp};
  for (int k = 1; k <= n; ++k) {
    const int row = exam.validList[k];
    state.lists[kListTime][k] = exam.Row(row).time;
    for (int v = viSYS; v <= viHRT; ++v) {
      int x = GetReadingValue(exam, v, row);
      if (corrected && v <= viPP) x += correction[v];
      state.lists[v][k] = static_cast<int16_t>(x);
    }
    const float product = static_cast<float>(state.lists[viSYS][k] * state.lists[viHRT][k]);
    state.lists[viDP][k] = RoundToInt16(product / 100.0);
  }
  const std::span<const int16_t> t(state.lists[kListTime].data() + 1, n);
  for (int v = viSYS; v <= viDP; ++v) SmoothCloseReadings(t, std::span<int16_t>(state.lists[v].data() + 1, n));
}

std::vector<int> AreaPositions(TExamData& exam, TTimeArea area) {
  const TExamEvalState& state = EvalState(exam);
  std::vector<int> positions;
  std::array<int, kMaxDays + 1> perDay{};
  for (int k = 1; k <= exam.validCount; ++k) {
    const int t = state.lists[kListTime][k];
    if (!BPInfoInProperInterval(exam.header, t, area)) continue;
    positions.push_back(k);
    const int d = exam.DayOfTime(t);
    if (d >= 1 && d <= kMaxDays) ++perDay[d];
  }
  SetParamValue(exam, piNrecTA, viALL, area, static_cast<float>(positions.size()));
  for (int d = 1; d <= exam.dayCount && d <= kMaxDays; ++d)
    SetParamValueByDay(exam, d, piNrecTA, viALL, area, static_cast<float>(perDay[d]));
  return positions;
}

void CalcPeriodStatistics(TExamData& exam) {
  TExamEvalState& state = EvalState(exam);
  const int n = exam.validCount;
  const std::vector<int16_t>& times = state.lists[kListTime];

  // The days run from the recording's start to its last included reading. The day tables are cleared
  // first, so that a day keeps nothing of an earlier evaluation.
  SplitRecordingIntoDays(exam, exam.header.startTime, n > 0 ? times[n] : exam.header.startTime);
  for (int d = 1; d <= kMaxDays; ++d)
    for (TCalcParamTable& t : state.days[d]) t.ClearValid();

  // Positions of each area, and the day of each position.
  std::array<std::vector<int>, 4> areaPositions;
  std::vector<int> dayOf(n + 1, 0);
  for (int k = 1; k <= n; ++k) dayOf[k] = exam.DayOfTime(times[k]);
  for (TTimeArea a : kAreas) areaPositions[a] = AreaPositions(exam, a);

  const TValueContext ctx(exam);
  const TValueSet kinds = CalcParamIdSet(piAvgMean);
  for (int v = 0; v < kValueKindCount; ++v) {
    if (!HasValue(kinds, v) || !IsValueInFile(exam, ctx, v)) continue;
    TKindValues values{std::vector<char>(n + 1, 0), std::vector<float>(n + 1, 0.0f)};
    for (int k = 1; k <= n; ++k) {
      const int row = exam.validList[k];
      values.valid[k] = IsValueValid(exam, ctx, v, row);
      if (values.valid[k]) values.value[k] = GetCorrectedValue(exam, ctx, v, row);
    }
    for (TTimeArea a : kAreas) {
      std::array<TPeriodStats, kMaxDays + 1> stats;  // [0] the whole exam
      auto ofDay = [&](int k) { return dayOf[k] >= 1 && dayOf[k] <= exam.dayCount ? &stats[dayOf[k]] : nullptr; };
      for (int k : areaPositions[a]) {
        if (!values.valid[k]) continue;
        const int row = exam.validList[k];
        stats[0].Add(values.value[k], row);
        if (TPeriodStats* s = ofDay(k)) s->Add(values.value[k], row);
      }
      for (int k : areaPositions[a]) {
        if (!values.valid[k]) continue;
        stats[0].AddSquare(values.value[k]);
        if (TPeriodStats* s = ofDay(k)) s->AddSquare(values.value[k]);
      }
      StoreStats(exam, 0, v, a, stats[0]);
      for (int d = 1; d <= exam.dayCount; ++d) StoreStats(exam, d, v, a, stats[d]);
    }
  }
  StoreNightFall(exam, 0);
  for (int d = 1; d <= exam.dayCount; ++d) StoreNightFall(exam, d);
}

void CalcLoads(TExamData& exam) {
  const int e = exam.DayEndIdx(1);
  if (e < 3) return;
  const TExamEvalState& state = EvalState(exam);
  const std::span<const int16_t> t(state.lists[kListTime].data() + 1, e);
  const TAreasOfMinute areasOf = AreaMasks(exam, t.front(), t.back());
  for (TValue v : {TValue{viSYS}, TValue{viDIA}}) {
    const std::span<const int16_t> values(state.lists[v].data() + 1, e);
    TLoadPass passes[] = {{Limits(exam, v, bndH), TLoadSide::Above, {}},
                          {Limits(exam, v, bndLL), TLoadSide::Below, {}}};
    AccumulateTimeLoad(t, values, e, t.front(), t.back() - 1, areasOf, passes);
    AccumulateReadingLoad(t, values, e, areasOf, passes);
    StoreLoad(exam, v, passes[0].areas, piHyperAI, piHyperAIN, piHyperTI, piHyperMI);
    StoreLoad(exam, v, passes[1].areas, piHypoAI, piHypoAIN, piHypoTI, piHypoMI);
  }
}

void CalcPwvLoads(TExamData& exam) {
  const int e = exam.DayEndIdx(1);
  if (e < 3) return;
  const TExamEvalState& state = EvalState(exam);
  const TValueContext ctx(exam);
  std::vector<int16_t> t;
  std::vector<float> x;
  for (int k = 1; k <= e; ++k) {
    const int row = exam.validList[k];
    if (!IsValueValid(exam, ctx, viPWVao, row)) continue;
    t.push_back(state.lists[kListTime][k]);
    x.push_back(GetCorrectedValue(exam, ctx, viPWVao, row));
  }
  const TAreasOfMinute areasOf = [&exam](int minute) { return AreasOfMinute(exam.header, minute); };
  TLoadPass pass[] = {{Limits(exam, viPWVao, bndN), TLoadSide::Above, {}}};
  const std::span<const int16_t> times(t);
  const std::span<const float> values(x);
  if (t.size() >= 3) AccumulateTimeLoad(times, values, t.size(), t.front(), t.back(), areasOf, pass);
  AccumulateReadingLoad(times, values, t.size(), areasOf, pass);
  for (TTimeArea a : kAreas) {
    const TLoadArea& area = pass[0].areas[a];
    if (area.HasTimeIndex()) {
      SetParamValue(exam, piHyperAI, viPWVao, a, static_cast<float>(area.AreaIndex()));
      SetParamValue(exam, piHyperAIN, viPWVao, a, static_cast<float>(area.MeanExcess()));
      SetParamValue(exam, piHyperTI, viPWVao, a, static_cast<float>(area.TimeIndex()));
      SetParamValue(exam, piPTIN, viPWVao, a, static_cast<float>(1.0 - area.TimeIndex()));
    }
    if (area.HasReadingIndex()) SetParamValue(exam, piHyperMI, viPWVao, a, static_cast<float>(area.ReadingIndex()));
  }
  exam.extLoadsDone = true;
}

}  // namespace sfygox
