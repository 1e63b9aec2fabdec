/*
 * Derives the daily rhythm of an exam from its time-ordered reading lists and stores the results
 * as parameters of the whole-day area. CalcHourlyAverages has to run first, because the cosinor
 * fit, the rate of rise, the morning shape and the surge read the hourly tables it leaves in the
 * evaluation state. The morning rise and peak work on the reading lists instead, and the peak also
 * uses the stored night mean. CosinorCurve later rebuilds the fitted curve from the stored
 * parameters alone.
 */
#include "analysis/exam_circadian.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "analysis/cosinor.h"
#include "analysis/exam_eval_state.h"
#include "analysis/exam_profile.h"
#include "analysis/morning_trend.h"
#include "analysis/reading_values.h"
#include "analysis/smoothing.h"
#include "util/dates.h"

namespace sfygox {
namespace {

// Morning windows in minutes of the day: [from, to).
constexpr int kRiseFrom = 239, kRiseTo = 601;
// As the upper end is excluded, the peak window runs from 05:59 through 12:00 and the rise window
// above from 03:59 through 10:00.
constexpr int kPeakFrom = 359, kPeakTo = 721;
// Cosinor and corrected variability need readings spanning at least 22 hours.
constexpr int kCosinorMinSpan = 1320;

std::span<const int16_t> List(const TExamData& exam, int index) { return EvalState(exam).lists[index]; }

TMorningWindow Window(const TExamData& exam, TValue v, int from, int to) {
  return MorningWindowExtremes(List(exam, kListTime), List(exam, v), from, to);
}

// Stores the difference between the window's extremes and the hourly rate between them. Extremes
// of 150 and 110 lying 120 minutes apart give 40 and 40 * 60 / 120 = 20. The time distance is
// taken without sign, so the rate is positive even when the highest value comes first.
void CalcMorningRise(TExamData& exam) {
  for (TValue v : {TValue{viSYS}, TValue{viDIA}}) {
    const TMorningWindow w = Window(exam, v, kRiseFrom, kRiseTo);
    if (!w.found) return;
    SetParamValue(exam, piKab1, v, taALL24, static_cast<float>(w.highest - w.lowest));
    const auto& t = EvalState(exam).lists[kListTime];
    if (w.highestPos != 0 && w.highestPos != w.lowestPos) {
      const int minutes = std::abs(t[w.highestPos] - t[w.lowestPos]);
      // Two readings in the same minute give no rate.
      if (minutes != 0)
        SetParamValue(exam, piKab2, v, taALL24, static_cast<float>((w.highest - w.lowest) * 60.0 / minutes));
    } else if (w.highest == w.lowest) {
      // Equal extremes have no distance in time to divide by, and a flat window has a rate of 0.
      SetParamValue(exam, piKab2, v, taALL24, 0.0f);
    }
  }
}

void CalcMorningPeak(TExamData& exam) {
  for (TValue v : {TValue{viSYS}, TValue{viDIA}}) {
    const TMorningWindow w = Window(exam, v, kPeakFrom, kPeakTo);
    if (!w.found) return;
    SetParamValue(exam, piUtrMax, v, taALL24, static_cast<float>(w.highest));
    // The night mean must have been stored by an earlier step. Without it, or when it is 0, only
    // the peak itself is kept, and the loop goes on with the next kind.
    if (!ParamValueValid(exam, piAvgMean, v, taNight)) continue;
    const float nightMean = ParamValue(exam, piAvgMean, v, taNight);
    if (nightMean == 0) continue;
    // Reads the peak back from the store, so the ratio matches the stored figure; 150 over a night
    // mean of 120 gives 1.25.
    const double peak = ParamValue(exam, piUtrMax, v, taALL24);
    SetParamValue(exam, piUtrMaxN, v, taALL24, static_cast<float>(peak / nightMean));
  }
}

void CalcMaxRiseRate(TExamData& exam) {
  // Each of the three stretches from 03:59 to 14:00 needs a reading of its own, since one
  // well-filled stretch can't stand in for another. Neighbouring stretches overlap, so a reading
  // at 06:00 counts for the first two.
  if (!HasReadingInPeriod(exam, 239, 361) || !HasReadingInPeriod(exam, 359, 601) ||
      !HasReadingInPeriod(exam, 599, 841))
    return;
  const TExamEvalState& state = EvalState(exam);
  for (TValue v : {TValue{viSYS}, TValue{viDIA}})
    SetParamValue(exam, piMaxIUCH, v, taALL24, static_cast<float>(MaxRiseRate(state.hourly[v], state.hourly[viHRT])));
}

void CalcMorningShape(TExamData& exam) {
  // The last stretch ends at 12:00 here, two hours earlier than for the rate of rise.
  if (!HasReadingInPeriod(exam, 239, 361) || !HasReadingInPeriod(exam, 359, 601) ||
      !HasReadingInPeriod(exam, 599, 721))
    return;
  for (TValue v : {TValue{viSYS}, TValue{viDIA}}) {
    const TMorningShape s = MorningShape(EvalState(exam).hourly[v]);
    if (s.hasTrendValues) {
      SetParamValue(exam, piKombi1, v, taALL24, static_cast<float>(s.trendDeviation));
      SetParamValue(exam, piKombi2, v, taALL24, static_cast<float>(s.overRegulation));
    }
    // The velocity is stored even when the curve gives no trend values.
    SetParamValue(exam, piSkorost, v, taALL24, static_cast<float>(s.maxVelocity));
  }
}

void CalcMorningSurge(TExamData& exam) {
  // The surge is computed for SYS only, with the day limits of the exam header; an empty result
  // stores nothing.
  const std::optional<int> surge =
      MorningSurge(EvalState(exam).hourly[viSYS], exam.header.dayStart, exam.header.dayEnd);
  if (surge) SetParamValue(exam, piKarioMS, viSYS, taALL24, static_cast<float>(*surge));
}

}  // namespace

void CalcHourlyAverages(TExamData& exam) {
  TExamEvalState& state = EvalState(exam);
  const int n = exam.validCount;
  // Entry 0 of the lists is not a reading, so the spans start at entry 1 and cover exactly
  // validCount entries. Times and values are paired by position.
  const std::span<const int16_t> t(state.lists[kListTime].data() + 1, n);
  for (int v = viSYS; v <= viDP; ++v)
    state.hourly[v] = HourlyAverages(t, std::span<const int16_t>(state.lists[v].data() + 1, n));
  exam.hourAvgValid = true;
}

bool CalcHourAvg(const TExamData& exam, int kind, THourTable& cells) {
  if (kind >= viSYS && kind <= viDP) {
    if (!exam.hourAvgValid) return false;
    for (int h = 1; h <= 24; ++h) cells[h] = EvalState(exam).hourly[kind][h];
    return true;
  }
  // For these three kinds a reading with an error still counts; for the others it is skipped.
  const bool anyReading = kind == viAct || kind == viNmv || kind == viVbat;
  const TValueContext ctx(exam);
  std::vector<int> minutes;
  std::vector<float> values;
  for (int i = 1; i <= exam.rowCount; ++i) {
    const TReadingRow& r = exam.Row(i);
    if (!r.IsReading() || (r.error != 0 && !anyReading)) continue;
    minutes.push_back(r.time);
    values.push_back(GetCorrectedValue(exam, ctx, kind, i));
  }
  // Has to come before the hourly values are formed, which are computed from these same two
  // vectors.
  SmoothCloseReadingsReal(minutes, values);
  return HourlyValuesOnTheSpot(minutes, values, cells);
}

bool HasReadingInPeriod(const TExamData& exam, int from, int to) {
  const auto& t = EvalState(exam).lists[kListTime];
  // The second limit keeps the loop inside the list if it is shorter than validCount suggests.
  for (int k = 1; k <= exam.validCount && k < static_cast<int>(t.size()); ++k)
    if (TimeInPeriod(t[k] % 1440, from, to)) return true;
  return false;
}

void CalcVariabilityAndCosinor(TExamData& exam) {
  const int n = exam.validCount;
  const auto& t = EvalState(exam).lists[kListTime];
  // The span is last time minus first and so relies on the lists being in time order. Testing n
  // first keeps an empty exam from reading entries that don't exist.
  if (n < 1 || t[n] - t[1] < kCosinorMinSpan) return;
  for (TValue v : {TValue{viSYS}, TValue{viDIA}, TValue{viMBP}}) CalcCosinor(exam, v);
  // A second loop, so that the fits of all three kinds are stored before the first residual is
  // computed.
  for (TValue v : {TValue{viSYS}, TValue{viDIA}, TValue{viMBP}}) CalcCosinorResidualSD(exam, v);
}

// The mesor is stored whatever the fit looks like, while a component's four values are written
// together or not at all. One component can be stored without the other.
void CalcCosinor(TExamData& exam, TValue v) {
  const TCosinorFit fit = FitCosinor(EvalState(exam).hourly[v]);
  SetParamValue(exam, piMesor, v, taALL24, static_cast<float>(fit.coefficients[0]));
  if (fit.day.valid) {
    SetParamValue(exam, piAmpl24, v, taALL24, static_cast<float>(fit.day.amplitude));
    SetParamValue(exam, piAmpl24S, v, taALL24, static_cast<float>(fit.day.amplitudeSd));
    SetParamValue(exam, piAcro24, v, taALL24, static_cast<float>(fit.day.acrophase));
    SetParamValue(exam, piAcro24S, v, taALL24, static_cast<float>(fit.day.acrophaseSd));
  }
  if (fit.halfDay.valid) {
    SetParamValue(exam, piAmpl12, v, taALL24, static_cast<float>(fit.halfDay.amplitude));
    SetParamValue(exam, piAmpl12S, v, taALL24, static_cast<float>(fit.halfDay.amplitudeSd));
    SetParamValue(exam, piAcro12, v, taALL24, static_cast<float>(fit.halfDay.acrophase));
    SetParamValue(exam, piAcro12S, v, taALL24, static_cast<float>(fit.halfDay.acrophaseSd));
  }
}

// The cells are read without asking whether they are valid, so the curve has a meaning only for a
// kind whose fit CalcCosinor has stored.
TCosinorCurve CosinorCurve(const TExamData& exam, TValue v) {
  auto cell = [&](TParamId p) { return static_cast<double>(ParamValue(exam, p, v, taALL24)); };
  return {cell(piMesor), cell(piAmpl24), cell(piAcro24), cell(piAmpl12), cell(piAcro12)};
}

// Leaves the 12-hour values out of account, so it differs from At12_24 wherever that component
// isn't zero.
float TCosinorCurve::At24(double t) const { return static_cast<float>(Cos24(mesor, a24, phi24, t)); }

float TCosinorCurve::At12_24(double t) const {
  return static_cast<float>(Cos12_24(mesor, a24, phi24, a12, phi12, t));
}

float GetCos24(const TExamData& exam, TValue v, double t) { return CosinorCurve(exam, v).At24(t); }

float GetCos12_24(const TExamData& exam, TValue v, double t) { return CosinorCurve(exam, v).At12_24(t); }

// Each step checks its own preconditions, so one that returns early doesn't hold back the rest.
void CalcMorningTrend(TExamData& exam) {
  CalcMorningRise(exam);
  CalcMorningPeak(exam);
  CalcMaxRiseRate(exam);
  CalcMorningShape(exam);
  CalcMorningSurge(exam);
}

}  // namespace sfygox
