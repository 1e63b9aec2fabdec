// The evaluation's part of an exam: the value tables of the 43 calculated parameters for the whole exam
// and for each day, the test correction, the time-ordered value lists, the hourly table and the list of
// error-free readings; and the catalogue access through which the exam's results are read and written.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/calc_param_table.h"
#include "analysis/hourly.h"
#include "analysis/test_correction.h"
#include "kvf/exam_data.h"

namespace sfygox {

// Indexes of the time-ordered lists: the time, then one list per basic value kind (viSYS .. viDP).
inline constexpr int kListTime = 0;
inline constexpr int kBasicKinds = 6;

struct TExamEvalState final : TReadingValueSource {
  explicit TExamEvalState(const TExamData& exam);

  float CorrectedValue(TValue v, int row) const override;
  int RowMinute(int row) const override;

  // The tables of day 1 .. 8, made when first asked for: most recordings have two or three days, and an
  // exam that is opened is evaluated at once.
  std::vector<TCalcParamTable>& DayTables(int day);

  const TExamData& exam;
  std::vector<TCalcParamTable> whole;                          // one per TParamId
  std::array<std::vector<TCalcParamTable>, kMaxDays + 1> days;  // days 1 .. 8; empty until asked for
  TTestCorrection correction;
  // Positions 1 .. N of the valid-reading list; index 0 unused.
  std::array<std::vector<int16_t>, kBasicKinds + 1> lists;
  std::array<THourTable, kBasicKinds + 1> hourly{};  // kinds 1 .. 6
  std::vector<int16_t> errorFree;                    // row indexes of the readings without monitor error
};

// The exam's evaluation state, created on first use.
TExamEvalState& EvalState(TExamData& exam);
const TExamEvalState& EvalState(const TExamData& exam);

// The table of a parameter: day 0 the whole exam's, 1 to 8 that day's.
TCalcParamTable& ParamTable(TExamData& exam, int day, TParamId p);
const TCalcParamTable& ParamTable(const TExamData& exam, int day, TParamId p);

// Stores into the whole exam's table; a value for an area other than taALL24 only while the recording
// started inside the day period.
void SetParamValue(TExamData& exam, TParamId p, TValue v, TTimeArea a, float x);
// Stores into the table of day 1 to 8 (0: the whole exam), without the start test.
void SetParamValueByDay(TExamData& exam, int day, TParamId p, TValue v, TTimeArea a, float x);
// Stores a share part / whole of a percent parameter as SetParamValue stores a value
// (TCalcParamTable::SetShare).
void SetParamShare(TExamData& exam, TParamId p, TValue v, TTimeArea a, double part, double whole);

bool ParamValueValid(const TExamData& exam, TParamId p, TValue v, TTimeArea a);
bool ParamValueValidByDay(const TExamData& exam, int day, TParamId p, TValue v, TTimeArea a);
int16_t ParamValueRef(const TExamData& exam, TParamId p, TValue v, TTimeArea a);
float ParamValue(const TExamData& exam, TParamId p, TValue v, TTimeArea a);
float ParamValueByDay(const TExamData& exam, int day, TParamId p, TValue v, TTimeArea a);
std::string ParamValueText(const TExamData& exam, TParamId p, TValue v, TTimeArea a);
TBndIdx ParamGrade(const TExamData& exam, TParamId p, TValue v, TTimeArea a);
std::string ParamGradeText(const TExamData& exam, TParamId p, TValue v, TTimeArea a, int language, bool withRange,
                           bool withWord);
// The grade of a day's value (day 0: the whole exam's), judged by itself against the exam's bounds: the
// bounds set on the exam hold for each of its days.
TBndIdx ParamGradeByDay(const TExamData& exam, int day, TParamId p, TValue v, TTimeArea a);
std::string ParamGradeTextByDay(const TExamData& exam, int day, TParamId p, TValue v, TTimeArea a, int language,
                                bool withRange, bool withWord);

bool IsEvaluated(const TExamData& exam);
bool IsHourAvgValid(const TExamData& exam);
// The hourly value of kind 1 to 6 at hour 1 to 24; 0 outside the table.
float GetHourAvg(const TExamData& exam, int kind, int hour);
int GetDayCount(const TExamData& exam);

// Days from minute a to minute b, written into the exam's day count and limits.
void SplitRecordingIntoDays(TExamData& exam, int a, int b);

}  // namespace sfygox
