/*
 * Keeps the calculated parameter tables of an exam and gives access to them for the whole exam
 * (day 0) or for one day. The parameter accessors go through ParamTable, which picks the table and
 * makes the state and the day tables on demand, so even a read can create them. Bounds are read
 * from and set on the whole exam's tables. A changed bound drops the evaluated flag, so the next
 * Evaluate recomputes the values.
 */
#include "analysis/exam_eval_state.h"

#include <algorithm>

#include "analysis/reading_values.h"

namespace sfygox {
namespace {

// The position in the vector is the parameter id, which lets ParamTable index it without a search.
std::vector<TCalcParamTable> MakeTables(const TReadingValueSource* source) {
  std::vector<TCalcParamTable> tables;
  tables.reserve(kParamCount);
  for (int p = 0; p < kParamCount; ++p) tables.emplace_back(static_cast<TParamId>(p), source);
  return tables;
}

bool ValidDay(int day) { return day >= 1 && day <= kMaxDays; }

}  // namespace

TExamEvalState::TExamEvalState(const TExamData& e) : exam(e), whole(MakeTables(this)) {}

// An empty vector stands for a day not asked for yet. The day is used as an index unchecked, so
// callers test it with ValidDay first.
std::vector<TCalcParamTable>& TExamEvalState::DayTables(int day) {
  std::vector<TCalcParamTable>& tables = days[static_cast<std::size_t>(day)];
  if (tables.empty()) tables = MakeTables(this);
  return tables;
}

float TExamEvalState::CorrectedValue(TValue v, int row) const { return GetCorrectedValue(exam, v, row); }

int TExamEvalState::RowMinute(int row) const {
  // Bits outside kIndexMask are dropped before the lookup; a row the exam does not have gives
  // minute 0.
  row &= kIndexMask;
  return exam.HasRow(row) ? exam.Row(row).time : 0;
}

// ---- the evaluation seam of the exam ----

void TExamData::CreateEvalState() {
  evalState = std::make_shared<TExamEvalState>(*this);
  dayCount = 0;
  dayStartMin.fill(0);
  dayEndMin.fill(0);
}

// Clears the whole exam's tables only; the day tables are cleared by CalcPeriodStatistics just
// before it refills them.
void TExamData::InvalidateEvaluation() {
  evaluated = false;
  hourAvgValid = false;
  if (evalState)
    for (TCalcParamTable& t : evalState->whole) t.ClearValid();
}

void TExamData::SplitIntoDays() {
  // From the earliest to the latest reading; an exam without readings has one day at its start time.
  int earliest = header.startTime;
  int latest = header.startTime;
  // Until the first reading is found the start time is a placeholder: with start 600 and readings
  // at 615 and 2100 the result is 615 to 2100.
  bool any = false;
  for (int i = 1; i <= rowCount; ++i) {
    if (!Row(i).IsReading()) continue;
    earliest = any ? std::min<int>(earliest, Row(i).time) : Row(i).time;
    latest = any ? std::max<int>(latest, Row(i).time) : Row(i).time;
    any = true;
  }
  SplitRecordingIntoDays(*this, earliest, latest);
}

int16_t TExamData::GetParamBound(uint8_t param, uint8_t kind, uint8_t area, uint8_t bound) const {
  if (param >= kParamCount) return -1;
  return ParamTable(*this, 0, param).GetBound(kind, area, bound);
}

void TExamData::SetParamBound(uint8_t param, uint8_t kind, uint8_t area, uint8_t bound, int16_t value) {
  if (param >= kParamCount) return;
  TCalcParamTable& table = ParamTable(*this, 0, param);
  // An undefined bound or an unchanged value returns early, so the evaluation stays valid and the
  // exam is not marked as changed.
  if (table.FindBound(kind, area, bound) == nullptr || table.GetBound(kind, area, bound) == value) return;
  table.SetBound(kind, area, bound, value);
  InvalidateEvaluation();
  MarkChanged();
}

// ---- catalogue access ----

TExamEvalState& EvalState(TExamData& exam) {
  if (!exam.evalState) exam.CreateEvalState();
  return *exam.evalState;
}

// A first read writes the new state and the cleared day fields into the exam, so it must not
// overlap with other access to the exam.
const TExamEvalState& EvalState(const TExamData& exam) {
  // The state is part of the exam's lasting contents; creating it late changes no value.
  return EvalState(const_cast<TExamData&>(exam));
}

TCalcParamTable& ParamTable(TExamData& exam, int day, TParamId p) {
  TExamEvalState& s = EvalState(exam);
  // A parameter id past the end uses table 0, which keeps the index inside the vector; likewise a
  // day outside the range gets the whole exam's table.
  const int param = p < kParamCount ? p : 0;
  return ValidDay(day) ? s.DayTables(day)[param] : s.whole[param];
}

const TCalcParamTable& ParamTable(const TExamData& exam, int day, TParamId p) {
  return ParamTable(const_cast<TExamData&>(exam), day, p);
}

void SetParamValue(TExamData& exam, TParamId p, TValue v, TTimeArea a, float x) {
  if (a != taALL24 && !exam.startInDayPeriod) return;
  ParamTable(exam, 0, p).SetValue(v, a, x);
}

void SetParamShare(TExamData& exam, TParamId p, TValue v, TTimeArea a, double part, double whole) {
  if (a != taALL24 && !exam.startInDayPeriod) return;
  ParamTable(exam, 0, p).SetShare(v, a, part, whole);
}

void SetParamValueByDay(TExamData& exam, int day, TParamId p, TValue v, TTimeArea a, float x) {
  ParamTable(exam, ValidDay(day) ? day : 0, p).SetValue(v, a, x);
}

bool ParamValueValid(const TExamData& exam, TParamId p, TValue v, TTimeArea a) {
  return ParamTable(exam, 0, p).IsValid(v, a);
}

bool ParamValueValidByDay(const TExamData& exam, int day, TParamId p, TValue v, TTimeArea a) {
  return ParamTable(exam, day, p).IsValid(v, a);
}

int16_t ParamValueRef(const TExamData& exam, TParamId p, TValue v, TTimeArea a) {
  return ParamTable(exam, 0, p).GetCellDefined(v, a);
}

float ParamValue(const TExamData& exam, TParamId p, TValue v, TTimeArea a) {
  return ParamTable(exam, 0, p).GetValue(v, a);
}

float ParamValueByDay(const TExamData& exam, int day, TParamId p, TValue v, TTimeArea a) {
  return ParamTable(exam, day, p).GetValue(v, a);
}

std::string ParamValueText(const TExamData& exam, TParamId p, TValue v, TTimeArea a) {
  return ParamTable(exam, 0, p).GetValueText(v, a);
}

TBndIdx ParamGrade(const TExamData& exam, TParamId p, TValue v, TTimeArea a) {
  return ParamGradeByDay(exam, 0, p, v, a);
}

std::string ParamGradeText(const TExamData& exam, TParamId p, TValue v, TTimeArea a, int language, bool withRange,
                           bool withWord) {
  return ParamGradeTextByDay(exam, 0, p, v, a, language, withRange, withWord);
}

TBndIdx ParamGradeByDay(const TExamData& exam, int day, TParamId p, TValue v, TTimeArea a) {
  return ParamTable(exam, 0, p).BoundExceeded(v, a, ParamTable(exam, day, p));
}

std::string ParamGradeTextByDay(const TExamData& exam, int day, TParamId p, TValue v, TTimeArea a, int language,
                                bool withRange, bool withWord) {
  return ParamTable(exam, 0, p).BoundText(v, a, ParamTable(exam, day, p), language, withRange, withWord);
}

bool IsEvaluated(const TExamData& exam) { return exam.evaluated; }
bool IsHourAvgValid(const TExamData& exam) { return exam.hourAvgValid; }

float GetHourAvg(const TExamData& exam, int kind, int hour) {
  if (kind < 1 || kind > kBasicKinds || hour < 1 || hour > 24) return 0.0f;
  return EvalState(exam).hourly[kind][hour];
}

int GetDayCount(const TExamData& exam) { return exam.dayCount; }

// Counts started days of 1440 minutes from a. With a = 600 and b = 3500 the span is 2900: two full
// days and 20 minutes over make three days, starting at 600, 2040 and 3480. A span of exactly 2880
// stays at two days, and a span of 0 gives one.
void SplitRecordingIntoDays(TExamData& exam, int a, int b) {
  const int span = b - a;
  int n = span / 1440;
  if (span <= 0 || span - n * 1440 > 0) ++n;
  // A span longer than the day slots (times are at most 9599 in a sound exam) keeps the first days.
  const int kept = std::min(n, kMaxDays);
  exam.dayStartMin.fill(0);
  exam.dayEndMin.fill(0);
  for (int d = 1; d <= kept; ++d) {
    exam.dayStartMin[d] = a + (d - 1) * 1440;
    // A day ends one minute before the next begins; the last ends at b itself. When days are cut
    // off, d never reaches n, so the last kept day is a full one.
    exam.dayEndMin[d] = d == n ? b : exam.dayStartMin[d] + 1439;
  }
  exam.dayCount = static_cast<int16_t>(kept);
}

}  // namespace sfygox
