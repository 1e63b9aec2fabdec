// Exports of the analysis: the parameter catalogue and the values per exam and per day, hourly averages,
// cosinor curves, bounds, cutoffs and the extended pulse-wave values.
#include <sfygox/sfygox.h>

#include <optional>

#include "analysis/calc_ext_params.h"
#include "analysis/catalogue.h"
#include "analysis/exam_circadian.h"
#include "analysis/exam_eval_state.h"
#include "analysis/exam_settings.h"
#include "analysis/kind_texts.h"
#include "analysis/reading_values.h"
#include "core/codepage.h"
#include "core/export_support.h"
#include "core/shim.h"
#include "kvf/exam_data.h"
#include "kvf/kvf_file.h"
#include "process/ptt_library.h"

using namespace sfygox;

namespace {

// The limits are inclusive and are compared with arguments already reduced to a byte. Parameters,
// value kinds and areas count from 0, while bounds, hours and cutoff kinds count from 1.
constexpr uint8_t kLastParam = 42;
constexpr uint8_t kLastValueKind = 27;
constexpr uint8_t kLastArea = 3;
constexpr uint8_t kFirstBound = 1, kLastBound = 4;
constexpr uint8_t kLastHourKind = 6;
constexpr int kHours = 24;
constexpr uint8_t kLastCutoffKind = 5;
// The two accepted selectors are not neighbours: 2, 3 and 4 are refused by CutoffArgs.
constexpr uint8_t kLowerCutoff = 1, kUpperCutoff = 5;
constexpr uint8_t kLastDubletMode = 1;

// A catalogue cell given as byte arguments.
struct Cell {
  TParamId param;
  TValue kind;
  TTimeArea area;
  // Only the upper ends are tested, as the members come from unsigned bytes. The exports call this
  // before they hand a cell to the catalogue or to a value table.
  bool InRange() const { return param <= kLastParam && kind <= kLastValueKind && area <= kLastArea; }
};

Cell CellOf(int32_t param, int32_t kind, int32_t area) { return {ByteArg(param), ByteArg(kind), ByteArg(area)}; }

// All three buffers are required even when the cell turns out to have no value, because
// FillCalcParamValue empties them first.
bool ValueTextsPresent(const SfxCalcParamValue* rec) {
  return rec != nullptr && rec->_ParamSTime != nullptr && rec->_ParamSZak != nullptr && rec->_ParamSBnd != nullptr;
}

// Fills the value fields from the table of a day (0: the whole exam) and the grade fields from the same
// value, judged against the whole exam's bounds.
void FillCalcParamValue(const TExamData& exam, int day, const Cell& c, bool withRange, bool mapBoundText,
                        SfxCalcParamValue& rec) {
  const TCalcParamTable& values = ParamTable(exam, day, c.param);
  // An invalid cell is not an error: the export still succeeds, and the caller learns of the
  // missing value from _ParamValid alone.
  const bool valid = values.IsValid(c.kind, c.area);
  const int lang = TextLanguage();
  rec._ParamValid = ToBool16(valid);
  // The defaults are written before the value is looked at, so a record that is used again cannot
  // show the number, texts or grade of an earlier call.
  rec._ParamXVal = 0;
  rec._ParamRValue = 0.0f;
  TextToCaller(rec._ParamSTime, "", 0);
  TextToCaller(rec._ParamSZak, "", 0);
  TextToCaller(rec._ParamSBnd, "", 0);
  rec._BndIdx = bndUndef;
  if (valid) {
    rec._ParamXVal = values.GetCellDefined(c.kind, c.area);
    rec._ParamRValue = values.GetValue(c.kind, c.area);
    TextToCaller(rec._ParamSTime, values.GetValueText(c.kind, c.area), SFX_CALCVALUE_PARAMSTIME_SIZE - 1);
    // The caller's range flag reaches only this text; the bound text below always asks for the
    // range.
    LibraryTextToCaller(rec._ParamSZak, ParamGradeTextByDay(exam, day, c.param, c.kind, c.area, lang, withRange, true),
                        SFX_CALCVALUE_PARAMSZAK_SIZE - 1);
    const std::string range = ParamGradeTextByDay(exam, day, c.param, c.kind, c.area, lang, true, false);
    // The whole-exam export asks for the mapped text, the by-day export for the plain copy. Both
    // keep one byte for the terminating zero.
    if (mapBoundText)
      TextToCaller(rec._ParamSBnd, range, SFX_CALCVALUE_PARAMSBND_SIZE - 1);
    else
      StrToBuf(rec._ParamSBnd, range, SFX_CALCVALUE_PARAMSBND_SIZE - 1);
    rec._BndIdx = ParamGradeByDay(exam, day, c.param, c.kind, c.area);
  }
  rec.Reserved1 = 0;
}

bool CosinorValid(const TExamData& exam, TValue kind, bool twelveHours) {
  // The order matters: the first three describe the 24-hour curve and the last two add the 12-hour
  // part, so count selects 3 or 5 from the front.
  const TParamId needed[] = {piMesor, piAmpl24, piAcro24, piAmpl12, piAcro12};
  const int count = twelveHours ? 5 : 3;
  for (int i = 0; i < count; ++i)
    if (!ParamValueValid(exam, needed[i], kind, taALL24)) return false;
  return true;
}

// Shared by both cosinor exports. The kind is checked against its limit before CosinorValid uses
// it for the lookups. A curve with a missing parameter is refused with the same status as a wrong
// kind, and -1 is returned in each failing case.
float CosinorAt(int32_t h, int32_t kind, float hours, bool twelveHours) {
  const TExamData* exam = ExamOf(h);
  if (exam == nullptr) return Fail(SFX_BAD_KVF_HANDLE, -1.0f);
  const TValue k = ByteArg(kind);
  if (k > kLastValueKind || !CosinorValid(*exam, k, twelveHours)) return Fail(SFX_BAD_PARAMETER, -1.0f);
  return Done(twelveHours ? GetCos12_24(*exam, k, hours) : GetCos24(*exam, k, hours));
}

// The cell of a bound after the range checks; none with status 51 when a check fails.
std::optional<Cell> BoundCell(int32_t param, int32_t kind, int32_t area, int32_t bound) {
  const Cell c = CellOf(param, kind, area);
  const uint8_t k = ByteArg(bound);
  // The order of the tests lets CalcParamHasBound see only cells and bounds within their ranges. A
  // bound that the catalogue does not define for the cell is refused like an argument out of
  // range.
  if (!c.InRange() || k < kFirstBound || k > kLastBound || !CalcParamHasBound(c.param, c.kind, c.area, k))
    return Fail(SFX_BAD_PARAMETER, std::optional<Cell>());
  return c;
}

// Both outputs are written even when the result is false, so they may be used only after a true
// result. Kinds run from 1 to 5, and the bound kind has to be exactly 1 or 5.
bool CutoffArgs(int32_t kind, int32_t boundKind, uint8_t& k, uint8_t& b) {
  k = ByteArg(kind);
  b = ByteArg(boundKind);
  return k >= 1 && k <= kLastCutoffKind && (b == kLowerCutoff || b == kUpperCutoff);
}

}  // namespace

SFX_API bool16 GetCalcParamInfo(int32_t param, int32_t kind, int32_t area, SfxCalcParamInfo* rec) {
  // No exam handle is involved, since the answer comes from the catalogue. The cell is checked
  // before the record, so a call with both wrong reports the bad parameter.
  const Cell c = CellOf(param, kind, area);
  if (!c.InRange()) return Fail(SFX_BAD_PARAMETER, SFX_FALSE);
  if (rec == nullptr || rec->_ParamName == nullptr || rec->_ParamDim == nullptr || rec->_SValName == nullptr ||
      rec->_SValNameShrt == nullptr || rec->_STimeArName == nullptr || rec->_STimeArNameShrt == nullptr)
    return Fail(SFX_NULL_ARGUMENT, SFX_FALSE);
  const int lang = TextLanguage();
  rec->Reserved1[0] = rec->Reserved1[1] = rec->Reserved1[2] = 0;
  LibraryTextToCaller(rec->_ParamName, CalcParamName(c.param, lang), SFX_CALCINFO_PARAMNAME_SIZE - 1);
  const TValueKindText& kt = ValueKindText(c.kind);
  const TTimeAreaText& at = TimeAreaText(c.area);
  LibraryTextToCaller(rec->_SValName, kt.longName.In(lang), SFX_CALCINFO_SVALNAME_SIZE - 1);
  LibraryTextToCaller(rec->_SValNameShrt, kt.shortName.In(lang), SFX_CALCINFO_SVALNAMESHRT_SIZE - 1);
  LibraryTextToCaller(rec->_STimeArName, at.longName.In(lang), SFX_CALCINFO_STIMEARNAME_SIZE - 1);
  LibraryTextToCaller(rec->_STimeArNameShrt, at.shortName.In(lang), SFX_CALCINFO_STIMEARNAMESHRT_SIZE - 1);
  rec->_TimeArSet = CalcParamPeriodSet(c.param);
  rec->_ValueSet = CalcParamIdSet(c.param);
  rec->_BndIdxSet = CalcParamBoundSet(c.param, c.kind, c.area);
  rec->_TimeDependent = ToBool16(CalcParamHasPeriods(c.param));
  rec->_Indexed = ToBool16(CalcParamIsReadingRef(c.param));
  rec->_ParamClass = CalcParamClass(c.param);
  // The unit is emptied first and filled only when the parameter has this value kind. The test
  // reads _ValueSet, so that field must be set before this point.
  TextToCaller(rec->_ParamDim, "", 0);
  if (HasValue(rec->_ValueSet, c.kind))
    LibraryTextToCaller(rec->_ParamDim, CalcParamUnit(c.param, c.kind, lang), SFX_CALCINFO_PARAMDIM_SIZE - 1);
  return Done(SFX_TRUE);
}

SFX_API uint8_t GetDayCount(int32_t h) {
  const TExamData* exam = ExamOf(h);
  if (exam == nullptr) return Fail(SFX_BAD_KVF_HANDLE, uint8_t{0});
  // The argument type picks the library function of the same name; passing the handle instead
  // would call this export again.
  return static_cast<uint8_t>(GetDayCount(*exam));
}

SFX_API bool16 GetCalcParamValue(int32_t h, int32_t param, int32_t kind, int32_t area, int16_t rangeFlag,
                                 SfxCalcParamValue* rec) {
  // The checks run in the order handle, cell, buffers, and the first that fails decides the
  // status. The record is written only after all have passed.
  const TExamData* exam = ExamOf(h);
  if (exam == nullptr) return Fail(SFX_BAD_KVF_HANDLE, SFX_FALSE);
  const Cell c = CellOf(param, kind, area);
  if (!c.InRange()) return Fail(SFX_BAD_PARAMETER, SFX_FALSE);
  if (!ValueTextsPresent(rec)) return Fail(SFX_NULL_ARGUMENT, SFX_FALSE);
  FillCalcParamValue(*exam, 0, c, rangeFlag != 0, true, *rec);
  return Done(SFX_TRUE);
}

SFX_API bool16 GetCalcParamValueByDay(int32_t h, int32_t day, int32_t param, int32_t kind, int32_t area,
                                      int16_t rangeFlag, SfxCalcParamValue* rec) {
  const uint8_t d = ByteArg(day);
  // Day 0 means the whole exam and is handed over completely, including the checks and the mapped
  // bound text.
  if (d == 0) return GetCalcParamValue(h, param, kind, area, rangeFlag, rec);
  const TExamData* exam = ExamOf(h);
  if (exam == nullptr) return Fail(SFX_BAD_KVF_HANDLE, SFX_FALSE);
  const Cell c = CellOf(param, kind, area);
  if (!c.InRange()) return Fail(SFX_BAD_PARAMETER, SFX_FALSE);
  if (!ValueTextsPresent(rec)) return Fail(SFX_NULL_ARGUMENT, SFX_FALSE);
  // A day beyond the exam's count is not refused but answered from the whole exam: with two days,
  // day 3 uses table 0. Its bound text stays unmapped, unlike that of a call with day 0.
  const int used = d <= kMaxDays && d <= GetDayCount(*exam) ? d : 0;
  FillCalcParamValue(*exam, used, c, rangeFlag != 0, false, *rec);
  return Done(SFX_TRUE);
}

SFX_API bool16 IsHourAvgValid(int32_t h) {
  const TExamData* exam = ExamOf(h);
  if (exam == nullptr) return Fail(SFX_BAD_KVF_HANDLE, SFX_FALSE);
  return Done(ToBool16(IsHourAvgValid(*exam)));
}

SFX_API float GetHourAvg(int32_t h, int32_t kind, int16_t hour) {
  const TExamData* exam = ExamOf(h);
  if (exam == nullptr) return Fail(SFX_BAD_KVF_HANDLE, -1.0f);
  const uint8_t k = ByteArg(kind);
  // Both the kind (1 to 6) and the hour (1 to 24) count from 1, so 0 is refused. An exam without
  // valid hourly averages gives the same status, which IsHourAvgValid lets a caller find out
  // beforehand.
  if (k < 1 || k > kLastHourKind || hour < 1 || hour > kHours || !IsHourAvgValid(*exam))
    return Fail(SFX_BAD_PARAMETER, -1.0f);
  return Done(GetHourAvg(*exam, k, hour));
}

SFX_API bool16 CalcHourAvg(int32_t h, int32_t kind, float* cells) {
  const TExamData* exam = ExamOf(h);
  if (exam == nullptr) return Fail(SFX_BAD_KVF_HANDLE, SFX_FALSE);
  const uint8_t k = ByteArg(kind);
  THourTable table{};
  // This accepts kinds up to 27, where GetHourAvg stops at 6, but the kind must be present in the
  // file. The result goes to a local table first, so a failed calculation leaves the caller's
  // cells untouched.
  if (cells == nullptr || k < 1 || k > kLastValueKind || !IsValueInFile(*exam, k) || !CalcHourAvg(*exam, k, table))
    return Fail(SFX_BAD_PARAMETER, SFX_FALSE);
  // Cells are indexed by hour from 1 to 24. The caller's array needs 25 elements, and element 0 is
  // not written.
  for (int hour = 1; hour <= kHours; ++hour) cells[hour] = table[static_cast<size_t>(hour)];
  return SFX_TRUE;
}

SFX_API float GetCos24(int32_t h, int32_t kind, float hours) { return CosinorAt(h, kind, hours, false); }

SFX_API float GetCos12_24(int32_t h, int32_t kind, float hours) { return CosinorAt(h, kind, hours, true); }

SFX_API bool16 GetParamBoundInfo(int32_t param, int32_t kind, int32_t area, int32_t bound, SfxParamBoundInfo* rec) {
  const Cell c = CellOf(param, kind, area);
  const uint8_t k = ByteArg(bound);
  // Unlike the calls that read or set a bound, this one accepts a bound the catalogue does not
  // define for the cell and reports that through _Defined.
  if (!c.InRange() || k < kFirstBound || k > kLastBound) return Fail(SFX_BAD_PARAMETER, SFX_FALSE);
  if (rec == nullptr || rec->_BoundName == nullptr) return Fail(SFX_NULL_ARGUMENT, SFX_FALSE);
  TextToCaller(rec->_BoundName, CalcParamBoundInfo(c.param, c.kind, c.area, k), SFX_BOUNDINFO_BOUNDNAME_SIZE - 1);
  rec->_Defined = ToBool16(CalcParamHasBound(c.param, c.kind, c.area, k));
  return Done(SFX_TRUE);
}

SFX_API bool16 SetParamBoundValue(int32_t h, int32_t param, int32_t kind, int32_t area, int32_t bound, int32_t value) {
  TExamData* exam = ExamOf(h);
  if (exam == nullptr) return Fail(SFX_BAD_KVF_HANDLE, SFX_FALSE);
  const std::optional<Cell> c = BoundCell(param, kind, area, bound);
  // BoundCell has already recorded the status, so only the return value is left to give.
  if (!c) return SFX_FALSE;
  // The value is narrowed to 16 bits, so a caller has to stay within -32768 to 32767; 40000 would
  // arrive as -25536.
  exam->SetParamBound(c->param, c->kind, c->area, ByteArg(bound), static_cast<int16_t>(value));
  return Done(SFX_TRUE);
}

// A stored bound of -1 looks the same as a failure, so the status has to tell them apart.
SFX_API int16_t GetParamBoundValue(int32_t h, int32_t param, int32_t kind, int32_t area, int32_t bound) {
  const TExamData* exam = ExamOf(h);
  if (exam == nullptr) return Fail(SFX_BAD_KVF_HANDLE, int16_t{-1});
  const std::optional<Cell> c = BoundCell(param, kind, area, bound);
  if (!c) return -1;
  return Done(exam->GetParamBound(c->param, c->kind, c->area, ByteArg(bound)));
}

SFX_API bool16 SetCutoff(int32_t h, int32_t kind, int32_t boundKind, int32_t value) {
  TExamData* exam = ExamOf(h);
  if (exam == nullptr) return Fail(SFX_BAD_KVF_HANDLE, SFX_FALSE);
  uint8_t k = 0, b = 0;
  // After this check b is either 1 or 5, which is why the plain else below can stand for the upper
  // cutoff.
  if (!CutoffArgs(kind, boundKind, k, b)) return Fail(SFX_BAD_PARAMETER, SFX_FALSE);
  if (b == kLowerCutoff)
    SetCutoffLow(*exam, k, static_cast<int16_t>(value));
  else
    SetCutoffHigh(*exam, k, static_cast<int16_t>(value));
  return Done(SFX_TRUE);
}

SFX_API int16_t GetCutoff(int32_t h, int32_t kind, int32_t boundKind) {
  const TExamData* exam = ExamOf(h);
  if (exam == nullptr) return Fail(SFX_BAD_KVF_HANDLE, int16_t{-1});
  uint8_t k = 0, b = 0;
  if (!CutoffArgs(kind, boundKind, k, b)) return Fail(SFX_BAD_PARAMETER, int16_t{-1});
  const auto& cutoffs = b == kLowerCutoff ? exam->cutoffLow : exam->cutoffHigh;
  // Kinds count from 1 and the array from 0: kind 1 is element 0 and kind 5 is element 4.
  // CutoffArgs has excluded kind 0, which would give an index before the array.
  return Done(cutoffs[static_cast<size_t>(k - 1)]);
}

SFX_API bool16 SetDubletProc(int32_t h, int32_t mode) {
  TExamData* exam = ExamOf(h);
  if (exam == nullptr) return Fail(SFX_BAD_KVF_HANDLE, SFX_FALSE);
  const uint8_t m = ByteArg(mode);
  // Modes 0 and 1 are accepted; a larger one leaves the exam as it was.
  if (m > kLastDubletMode) return Fail(SFX_BAD_PARAMETER, SFX_FALSE);
  SetDubletProc(*exam, m);
  return Done(SFX_TRUE);
}

SFX_API uint8_t GetDubletProc(int32_t h) {
  const TExamData* exam = ExamOf(h);
  // The 0 returned for a bad handle is also a valid mode, so only the status shows the failure.
  if (exam == nullptr) return Fail(SFX_BAD_KVF_HANDLE, uint8_t{0});
  return Done(exam->dubletProc);
}

SFX_API bool16 SetAdaptPeriod(int32_t h, int16_t hours) {
  TExamData* exam = ExamOf(h);
  if (exam == nullptr) return Fail(SFX_BAD_KVF_HANDLE, SFX_FALSE);
  // Only the handle is checked here; the hours are passed on as given.
  SetAdaptPeriod(*exam, hours);
  return Done(SFX_TRUE);
}

SFX_API int16_t GetAdaptPeriod(int32_t h) {
  const TExamData* exam = ExamOf(h);
  if (exam == nullptr) return Fail(SFX_BAD_KVF_HANDLE, int16_t{0});
  return Done(exam->adaptPeriod);
}

// ---- Extended values ----

SFX_API bool16 CalcExtParams(int32_t h) {
  TExamData* exam = ExamOf(h);
  if (exam == nullptr) return Fail(SFX_BAD_KVF_HANDLE, SFX_FALSE);
  // A write of the marks that failed is told: the values are calculated, the file is the old one.
  if (CalcExtParams(*exam) != kvfOk) return Fail(SFX_FILE_SAVE_ERROR, SFX_FALSE);
  return Done(SFX_TRUE);
}

SFX_API bool16 ExtParamsCalculated(int32_t h) {
  const TExamData* exam = ExamOf(h);
  if (exam == nullptr) return Fail(SFX_BAD_KVF_HANDLE, SFX_FALSE);
  // False stands both for values not yet calculated and for a bad handle, which the status
  // separates.
  return Done(ToBool16(ExtParamsCalculated(*exam)));
}

SFX_API bool16 SetECGChannel(int32_t h, int32_t channel) {
  TExamData* exam = ExamOf(h);
  if (exam == nullptr) return Fail(SFX_BAD_KVF_HANDLE, SFX_FALSE);
  const uint8_t c = ByteArg(channel);
  // Compared before the setter runs, because afterwards the old channel would be gone. The export
  // returns whether the requested channel differs from the old one, not whether the call
  // succeeded: asking for channel 1 when it is already 1 gives false with a good status.
  const bool differs = exam->ecgChannel != c;
  SetECGChannel(*exam, c);
  return Done(ToBool16(differs));
}

SFX_API uint8_t GetECGChannel(int32_t h) {
  const TExamData* exam = ExamOf(h);
  // A bad handle gives 1 here, not 0 as in the other byte getters.
  if (exam == nullptr) return Fail(SFX_BAD_KVF_HANDLE, uint8_t{1});
  return Done(exam->ecgChannel);
}

// The result belongs to the library as a whole, so no exam handle is needed, and the code is
// passed on unchanged.
SFX_API int16_t GetPttLoadResult(void) { return GetPttLoadCode(); }
