// Exports of the rows of an exam: readings and their values, edits and events, test measurements and
// the evaluation.
#include <sfygox/sfygox.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "analysis/exam_evaluation.h"
#include "analysis/exam_eval_state.h"
#include "analysis/exam_profile.h"
#include "analysis/exam_settings.h"
#include "analysis/reading_inclusion.h"
#include "analysis/reading_values.h"
#include "core/bpinfo.h"
#include "core/codepage.h"
#include "core/exam_records.h"
#include "core/export_support.h"
#include "core/shim.h"
#include "kvf/exam_data.h"
#include "kvf/kvf_file.h"

using namespace sfygox;

namespace {

// Serves calls on one exam that its handle has already opened: reading its rows and values,
// changing readings and events, handling the test pairs and running the evaluation. A call checks
// its arguments one by one, stops at the first failure with a status and a fixed failure value,
// and otherwise passes the exam to the analysis functions. Row, CheckedCorrectedValue,
// ValueExtreme and ExamRead hold the checks that several calls share. Row kinds and event types
// are one higher for the caller than in the stored row, so each crossing adds or subtracts 1.
constexpr uint8_t kLastValueKind = 27;
constexpr uint8_t kLastEditStatus = 7;
// Event types as the caller gives them. A row keeps the type less 1 in its flag, so 1 to 4 are
// stored as 0 to 3.
constexpr int kFirstEventType = 1, kLastEventType = 4;

// The exam of a valid handle whose row idx exists (and, with readingOnly, is a reading); the status of the
// first failed check otherwise.
struct RowAccess {
  // Null exactly when a check failed, so callers test this pointer and only then use the status.
  TExamData* exam = nullptr;
  uint8_t status = SFX_OK;
};

// The order matters: the handle comes first because the row is looked up in the exam, and HasRow
// comes before Row(idx) so that a row that does not exist is never read. A missing row and an
// event where a reading is wanted give the same status.
RowAccess Row(int32_t h, int32_t idx, bool readingOnly) {
  TExamData* exam = ExamOf(h);
  if (exam == nullptr) return {nullptr, SFX_BAD_KVF_HANDLE};
  if (!exam->HasRow(idx) || (readingOnly && !exam->Row(idx).IsReading())) return {nullptr, SFX_BAD_READING_NUMBER};
  return {exam, SFX_OK};
}

// Rounded to the nearest integer, halves to the even neighbour.
int16_t RoundHalfEven(float v) {
  // nearbyint follows the current rounding mode, which by default sends halves to the even
  // neighbour: 120.5 gives 120 and 121.5 gives 122. The clamp must come before the cast, since a
  // double outside the int16_t range has no defined conversion; 40000 becomes 32767.
  const double r = std::nearbyint(static_cast<double>(v));
  return static_cast<int16_t>(std::clamp(r, double{std::numeric_limits<int16_t>::min()},
                                         double{std::numeric_limits<int16_t>::max()}));
}

// The kinds that CheckedCorrectedValue still gives out for a reading whose error is not 0.
bool KindAllowedWithDeviceError(uint8_t kind) { return kind == viAct || kind == viNmv || kind == viVbat; }

// Shared body of the four minimum and maximum exports. extreme finds the value and convert turns
// it into the caller's type, so the float and the integer exports run the same checks.
template <typename T>
T ValueExtreme(int32_t h, int32_t kind, bool (*extreme)(const TExamData&, int, float&), T (*convert)(float)) {
  TExamData* exam = ExamOf(h);
  if (exam == nullptr) return Fail(SFX_BAD_KVF_HANDLE, T{0});
  const uint8_t k = ByteArg(kind);
  float v = 0;
  // The range test stands first, so extreme is not called for a kind above 27. An extreme that
  // reports false ends with the same status as an unknown kind, and the 0 returned then may also
  // be a real value: only the status tells.
  if (k > kLastValueKind || !extreme(*exam, k, v)) return Fail(SFX_BAD_PARAMETER, T{0});
  return Done(convert(v));
}

// Passes the value through unchanged, so that the float exports can use ValueExtreme too.
float AsSingle(float v) { return v; }

// The corrected value of a reading after the checks of GetCorrectedMeasValueR; none, with the status of the
// failed check set, when one fails.
std::optional<float> CheckedCorrectedValue(int32_t h, int32_t idx, int32_t kind) {
  const TExamData* exam = ExamOf(h);
  if (exam == nullptr) return Fail(SFX_BAD_KVF_HANDLE, std::optional<float>());
  const uint8_t k = ByteArg(kind);
  // The kind is tested before the row: when both are wrong, the caller sees SFX_BAD_PARAMETER.
  if (k > kLastValueKind) return Fail(SFX_BAD_PARAMETER, std::optional<float>());
  if (!exam->HasRow(idx) || !exam->Row(idx).IsReading()) return Fail(SFX_BAD_READING_NUMBER, std::optional<float>());
  // A reading with a device error is refused for its other kinds, and the status blames the kind,
  // not the reading.
  if (exam->Row(idx).error != 0 && !KindAllowedWithDeviceError(k)) return Fail(SFX_BAD_PARAMETER, std::optional<float>());
  // Success sets no status here; the two callers do that through Done after converting the value.
  return GetCorrectedValue(*exam, k, idx);
}

// A plain read of the exam: the failure value for an invalid handle (status 30), else status 0.
template <typename T>
T ExamRead(int32_t h, T failure, T (*read)(const TExamData&)) {
  // read is a plain function pointer, so the lambdas given to it must capture nothing. The calls
  // name T themselves, because it cannot be deduced from a lambda.
  const TExamData* exam = ExamOf(h);
  if (exam == nullptr) return Fail(SFX_BAD_KVF_HANDLE, failure);
  return Done(read(*exam));
}

}  // namespace

// ---- Readings and values ----

SFX_API int16_t GetMeasCount(int32_t h) {
  // An invalid handle gives 0, just like an exam without rows; the status tells the two apart.
  return ExamRead<int16_t>(h, 0, [](const TExamData& e) { return e.RowCount(); });
}

SFX_API int16_t GetMeasType(int32_t h, int32_t idx) {
  const RowAccess r = Row(h, idx, false);
  if (r.exam == nullptr) return Fail(r.status, int16_t{0});
  // Stored kind 0 goes out as 1, which keeps 0 for a failed call. SetMeasRec expects the same
  // shifted type back.
  return Done(static_cast<int16_t>(r.exam->Row(idx).kind + 1));
}

SFX_API bool16 isDayTime(int32_t h, int32_t idx) {
  const RowAccess r = Row(h, idx, false);
  if (r.exam == nullptr) return Fail(r.status, SFX_FALSE);
  // Only the row's time is judged, against the settings in the exam's header, so events are
  // answered as well as readings.
  return Done(ToBool16(BPInfoIsDayTime(r.exam->header, r.exam->Row(idx).time)));
}

SFX_API bool16 isSpecTime(int32_t h, int32_t idx) {
  const RowAccess r = Row(h, idx, false);
  if (r.exam == nullptr) return Fail(r.status, SFX_FALSE);
  return Done(ToBool16(BPInfoIsSpecTime(r.exam->header, r.exam->Row(idx).time)));
}

SFX_API bool16 InProperInterval(int32_t h, int32_t idx, int32_t area) {
  const RowAccess r = Row(h, idx, false);
  if (r.exam == nullptr) return Fail(r.status, SFX_FALSE);
  // The area goes on as a byte; what it selects is decided in BPInfoInProperInterval.
  return Done(ToBool16(BPInfoInProperInterval(r.exam->header, r.exam->Row(idx).time, ByteArg(area))));
}

SFX_API bool16 CalcCorrXY(int32_t h, int32_t x, int32_t y, int32_t option, TCorrRecord* rec) {
  const uint8_t kx = ByteArg(x), ky = ByteArg(y);
  // The kinds are tested before the handle here, so a bad kind with a bad handle gives
  // SFX_BAD_PARAMETER.
  if (kx > kLastValueKind || ky > kLastValueKind) return Fail(SFX_BAD_PARAMETER, SFX_FALSE);
  const TExamData* exam = ExamOf(h);
  if (exam == nullptr) return Fail(SFX_BAD_KVF_HANDLE, SFX_FALSE);
  if (rec == nullptr) return Fail(SFX_NULL_ARGUMENT, SFX_FALSE);
  TCorrelation c;
  // The argument types pick the analysis function of the same name, not this export. Its result is
  // kept until the record is filled, which happens whether it is true or false.
  const bool ok = CalcCorrXY(*exam, kx, ky, c, ByteArg(option));
  *rec = {c.R, c.a1, c.b1, c.a2, c.b2, c.Mx, c.My, c.Sigx, c.Sigy, c.Count};
  // There is no Done on this path: the status stays as the calculation left it, and the returned
  // flag is the answer.
  return ToBool16(ok);
}

SFX_API bool16 GetMeasRec(int32_t h, int32_t idx, SfxMeasRecLib* rec) {
  if (!IsValidKVFHandle(h)) return Fail(SFX_BAD_KVF_HANDLE, SFX_FALSE);
  if (!CheckMeasRecLib(rec)) return Fail(SFX_NULL_ARGUMENT, SFX_FALSE);
  // Indexing by h relies on the handle check above. The entry is taken instead of ExamOf because
  // the record is filled from the exam and its file together.
  const KVFEntry& e = KVFHandles()[h];
  if (!e.exam->HasRow(idx)) return Fail(SFX_BAD_READING_NUMBER, SFX_FALSE);
  FillMeasRec(*e.exam, *e.file, idx, *rec);
  return Done(SFX_TRUE);
}

SFX_API bool16 SetMeasRec(int32_t h, int32_t idx, const SfxMeasRecLib* rec) {
  TExamData* exam = ExamOf(h);
  if (exam == nullptr) return Fail(SFX_BAD_KVF_HANDLE, SFX_FALSE);
  if (!CheckMeasRecLib(rec)) return Fail(SFX_NULL_ARGUMENT, SFX_FALSE);
  // The record's type must match the row's, so this call cannot turn a reading into an event or
  // back: a row of stored kind 0 accepts only type 1. HasRow has to stay first, as the comparison
  // reads the row.
  if (!exam->HasRow(idx) || rec->_MeasRecType != exam->Row(idx).kind + 1) return Fail(SFX_BAD_READING_NUMBER, SFX_FALSE);
  // _EvtType is tested for event rows only; a reading's record may hold anything there.
  if (exam->Row(idx).IsEvent() && (rec->_EvtType < kFirstEventType || rec->_EvtType > kLastEventType))
    return Fail(SFX_BAD_PARAMETER, SFX_FALSE);
  // Times count from midnight of the start day: an earlier one belongs to no hour or day of the exam.
  if (rec->_Time < 0) return Fail(SFX_INCORRECT_TIME, SFX_FALSE);
  // Nothing is written before this point, so a refused record leaves the exam as it was.
  ApplyMeasRec(*exam, idx, *rec);
  return Done(SFX_TRUE);
}

SFX_API int16_t MeasNum2Idx(int32_t h, int16_t number) {
  const TExamData* exam = ExamOf(h);
  if (exam == nullptr) return Fail(SFX_BAD_KVF_HANDLE, int16_t{0});
  // Numbers start at 1, so 0, which AddEvent gives to event rows, is refused.
  if (number < 1 || number > exam->RowCount()) return Fail(SFX_BAD_READING_NUMBER, int16_t{0});
  return Done(exam->MeasNum2Idx(number));
}

SFX_API bool16 GetEditStatusDef(int32_t status, SfxEditStatusDef* rec) {
  const uint8_t s = ByteArg(status);
  if (s > kLastEditStatus) return Fail(SFX_BAD_PARAMETER, SFX_FALSE);
  // The caller must set both text pointers in the record before the call. No exam is involved, so
  // there is no handle to check.
  if (rec == nullptr || rec->_BPEditCode == nullptr || rec->_Description == nullptr)
    return Fail(SFX_NULL_ARGUMENT, SFX_FALSE);
  FillEditStatusDef(s, *rec);
  return Done(SFX_TRUE);
}

SFX_API float GetCorrectedMeasValueR(int32_t h, int32_t idx, int32_t kind) {
  const std::optional<float> v = CheckedCorrectedValue(h, idx, kind);
  // The failing status was already set by CheckedCorrectedValue, so only a real value goes through
  // Done.
  return v ? Done(*v) : -1.0f;
}

SFX_API int16_t GetCorrectedMeasValue(int32_t h, int32_t idx, int32_t kind) {
  const std::optional<float> v = CheckedCorrectedValue(h, idx, kind);
  // The value is corrected first and rounded last: 79.5 and 80.5 both come back as 80.
  return v ? Done(RoundHalfEven(*v)) : int16_t{-1};
}

SFX_API bool16 IsValueValid(int32_t h, int32_t idx, int32_t kind) {
  const TExamData* exam = ExamOf(h);
  if (exam == nullptr) return Fail(SFX_BAD_KVF_HANDLE, SFX_FALSE);
  const uint8_t k = ByteArg(kind);
  if (k > kLastValueKind) return Fail(SFX_BAD_PARAMETER, SFX_FALSE);
  // These are the checks of CheckedCorrectedValue without the one on the device error, so a
  // reading with an error still reaches the analysis, which decides.
  if (!exam->HasRow(idx) || !exam->Row(idx).IsReading()) return Fail(SFX_BAD_READING_NUMBER, SFX_FALSE);
  return Done(ToBool16(IsValueValid(*exam, k, idx)));
}

SFX_API bool16 IsValueInFile(int32_t h, int32_t kind) {
  const TExamData* exam = ExamOf(h);
  if (exam == nullptr) return Fail(SFX_BAD_KVF_HANDLE, SFX_FALSE);
  const uint8_t k = ByteArg(kind);
  if (k > kLastValueKind) return Fail(SFX_BAD_PARAMETER, SFX_FALSE);
  return Done(ToBool16(IsValueInFile(*exam, k)));
}

// GetValueMin names both an export and an analysis function; the parameter type of ValueExtreme
// picks the one that fills a float. The three exports below rely on this too.
SFX_API float GetValueMinR(int32_t h, int32_t kind) { return ValueExtreme<float>(h, kind, GetValueMin, AsSingle); }
SFX_API int16_t GetValueMin(int32_t h, int32_t kind) { return ValueExtreme<int16_t>(h, kind, GetValueMin, RoundHalfEven); }
SFX_API float GetValueMaxR(int32_t h, int32_t kind) { return ValueExtreme<float>(h, kind, GetValueMax, AsSingle); }
SFX_API int16_t GetValueMax(int32_t h, int32_t kind) { return ValueExtreme<int16_t>(h, kind, GetValueMax, RoundHalfEven); }

SFX_API bool16 IsMeasCauseInFile(int32_t h) {
  return ExamRead<bool16>(h, SFX_FALSE, [](const TExamData& e) { return ToBool16(IsMeasCauseInFile(e)); });
}

SFX_API int16_t GetBodyPosition(int32_t h, int32_t idx) {
  const RowAccess r = Row(h, idx, true);
  // Only readings have a position: an event row gives SFX_BAD_READING_NUMBER and -1.
  if (r.exam == nullptr) return Fail(r.status, int16_t{-1});
  return Done(static_cast<int16_t>(GetBodyPosition(*r.exam, idx)));
}

SFX_API bool16 IsMAPdataValid(int32_t h, int32_t idx) {
  const RowAccess r = Row(h, idx, true);
  if (r.exam == nullptr) return Fail(r.status, SFX_FALSE);
  return Done(ToBool16(IsMAPDataValid(*r.exam, idx)));
}

SFX_API bool16 IsMAPdataInFile(int32_t h) {
  return ExamRead<bool16>(h, SFX_FALSE, [](const TExamData& e) { return ToBool16(IsMAPDataInFile(e)); });
}

SFX_API int16_t GetMeasTime(int32_t h, int32_t idx) {
  const RowAccess r = Row(h, idx, false);
  // Readings and events both have a time. The failure value -1 is a time that SetMeasRec would
  // refuse.
  if (r.exam == nullptr) return Fail(r.status, int16_t{-1});
  return Done(r.exam->Row(idx).time);
}

SFX_API bool16 WaveExist(int32_t h, int32_t idx) {
  const RowAccess r = Row(h, idx, false);
  if (r.exam == nullptr) return Fail(r.status, SFX_FALSE);
  // Waves are looked up by the reading's number, not by its row index.
  const int16_t number = r.exam->Row(idx).number;
  // Number 0, as in the events made by AddEvent, means no wave, and the file is not asked.
  return Done(ToBool16(number != 0 && FileOf(h)->WaveStored(number)));
}

// ---- Edits and events ----

SFX_API bool16 EditMeasure(int32_t h, int32_t idx, const char* editCode, const char* comment) {
  // A null text is refused, even if the caller wants to change only the other one.
  if (editCode == nullptr || comment == nullptr) return Fail(SFX_NULL_ARGUMENT, SFX_FALSE);
  const RowAccess r = Row(h, idx, true);
  if (r.exam == nullptr) return Fail(r.status, SFX_FALSE);
  // Both fields are replaced on each call, so a caller who changes one must pass the other again.
  SetReadingEditCode(*r.exam, idx, TextFromCaller(editCode, kEditCodeWidth));
  SetReadingComment(*r.exam, idx, TextFromCaller(comment, kCommentWidth));
  return Done(SFX_TRUE);
}

SFX_API int16_t isDataOn(int32_t h, int16_t time) {
  const TExamData* exam = ExamOf(h);
  if (exam == nullptr) return Fail(SFX_BAD_KVF_HANDLE, int16_t{-1});
  // The slot is handed out as it is, including special values such as kSlotBeforeStart.
  return Done(static_cast<int16_t>(exam->SlotAtTime(time)));
}

SFX_API bool16 AddEvent(int32_t h, int16_t time, int32_t type, const char* comment) {
  if (comment == nullptr) return Fail(SFX_NULL_ARGUMENT, SFX_FALSE);
  TExamData* exam = ExamOf(h);
  if (exam == nullptr) return Fail(SFX_BAD_KVF_HANDLE, SFX_FALSE);
  // The time is tested before the type, so an event that is wrong in both gives
  // SFX_INCORRECT_TIME.
  if (exam->SlotAtTime(time) == kSlotBeforeStart) return Fail(SFX_INCORRECT_TIME, SFX_FALSE);
  if (type < kFirstEventType || type > kLastEventType) return Fail(SFX_BAD_PARAMETER, SFX_FALSE);
  TReadingRow row;
  // An event has no reading number; WaveExist relies on 0 to see that.
  row.number = 0;
  row.time = time;
  row.comment.Assign(TextFromCaller(comment, kCommentWidth));
  row.kind = kRowEvent;
  // Type 3 is stored as 2. The range check above ensures that the result is 0 to 3 and fits the
  // byte.
  row.flag = static_cast<uint8_t>(type - 1);
  // A full table, or rows whose times do not ascend, leave no place for the event.
  if (!exam->AddEvent(row)) return Fail(SFX_INCORRECT_TIME, SFX_FALSE);
  return Done(SFX_TRUE);
}

SFX_API bool16 EditEvent(int32_t h, int32_t idx, int32_t type, const char* comment) {
  if (comment == nullptr) return Fail(SFX_NULL_ARGUMENT, SFX_FALSE);
  TExamData* exam = ExamOf(h);
  if (exam == nullptr) return Fail(SFX_BAD_KVF_HANDLE, SFX_FALSE);
  if (!exam->HasRow(idx) || !exam->Row(idx).IsEvent()) return Fail(SFX_BAD_READING_NUMBER, SFX_FALSE);
  if (type < kFirstEventType || type > kLastEventType) return Fail(SFX_BAD_PARAMETER, SFX_FALSE);
  // Uses the same shift as AddEvent. The event's time stays as it is; this call changes only type
  // and comment.
  SetReadingFlag(*exam, idx, static_cast<uint8_t>(type - 1));
  SetReadingComment(*exam, idx, TextFromCaller(comment, kCommentWidth));
  return Done(SFX_TRUE);
}

SFX_API bool16 DeleteEvent(int32_t h, int32_t idx) {
  TExamData* exam = ExamOf(h);
  if (exam == nullptr) return Fail(SFX_BAD_KVF_HANDLE, SFX_FALSE);
  // Only diary and medication events may be deleted. The flag holds the type less 1, hence the + 1
  // before each comparison. Events of other types get the same status as a missing row.
  const bool deletable = exam->HasRow(idx) && exam->Row(idx).IsEvent() &&
                         (exam->Row(idx).flag + 1 == kEventDiary || exam->Row(idx).flag + 1 == kEventMedication);
  if (!deletable) return Fail(SFX_BAD_READING_NUMBER, SFX_FALSE);
  exam->DeleteRow(idx);
  return Done(SFX_TRUE);
}

// ---- Test measurements, corrections and evaluation ----

SFX_API bool16 GetTestMeas(int32_t h, int32_t pair, SfxTestMeasRecord* rec) {
  const TExamData* exam = ExamOf(h);
  if (exam == nullptr) return Fail(SFX_BAD_KVF_HANDLE, SFX_FALSE);
  if (rec == nullptr) return Fail(SFX_NULL_ARGUMENT, SFX_FALSE);
  if (pair < 1 || pair > kTestPairs) return Fail(SFX_BAD_READING_NUMBER, SFX_FALSE);
  // Pairs count from 1 for the caller and from 0 in the array: pair 1 is testPairs[0].
  const auto& p = exam->testPairs[static_cast<size_t>(pair - 1)];
  const int16_t reading = TestPairReading(*exam, pair);
  // No reading for the pair is 0 inside and -1 for the caller. The four values that follow are
  // stored monitor first, then reference.
  rec->MeasNum = reading == 0 ? -1 : reading;
  rec->MonSYS = p[0];
  rec->MonDIA = p[1];
  rec->RefSYS = p[2];
  rec->RefDIA = p[3];
  return Done(SFX_TRUE);
}

SFX_API bool16 SetTestMeas(int32_t h, int32_t pair, const SfxTestMeasRecord* rec) {
  TExamData* exam = ExamOf(h);
  if (exam == nullptr) return Fail(SFX_BAD_KVF_HANDLE, SFX_FALSE);
  if (rec == nullptr) return Fail(SFX_NULL_ARGUMENT, SFX_FALSE);
  if (pair < 1 || pair > kTestPairs) return Fail(SFX_BAD_READING_NUMBER, SFX_FALSE);
  // The values must go in the order in which GetTestMeas reads them. MeasNum of the record is not
  // used, so the caller cannot choose the pair's reading here.
  SetTestMeas(*exam, pair, {rec->MonSYS, rec->MonDIA, rec->RefSYS, rec->RefDIA});
  return Done(SFX_TRUE);
}

SFX_API uint8_t GetStepCorr(int32_t h) {
  // Only the low byte goes out: a correction of 260 would be returned as 4.
  return ExamRead<uint8_t>(h, 0, [](const TExamData& e) { return static_cast<uint8_t>(e.stepCorr & 0xFF); });
}

SFX_API bool16 SetStepCorr(int32_t h, int16_t value) {
  TExamData* exam = ExamOf(h);
  if (exam == nullptr) return Fail(SFX_BAD_KVF_HANDLE, SFX_FALSE);
  SetStepCorr(*exam, value);
  return Done(SFX_TRUE);
}

SFX_API bool16 SetAortaLen(int32_t h, int32_t code) {
  TExamData* exam = ExamOf(h);
  if (exam == nullptr) return Fail(SFX_BAD_KVF_HANDLE, SFX_FALSE);
  SetAortaLen(*exam, ByteArg(code));
  return Done(SFX_TRUE);
}

SFX_API uint8_t GetAortaLen(int32_t h) {
  return ExamRead<uint8_t>(h, 0, [](const TExamData& e) {
    // A stored code outside the range is returned as 0, the same value as for an invalid handle,
    // but with status SFX_OK.
    return e.aortaLen >= kAortaLenMin && e.aortaLen <= kAortaLenMax ? e.aortaLen : uint8_t{0};
  });
}

SFX_API bool16 SetTestMeasCorrEnable(int32_t h, bool16 on) {
  TExamData* exam = ExamOf(h);
  if (exam == nullptr) return Fail(SFX_BAD_KVF_HANDLE, SFX_FALSE);
  SetTestMeasCorrEnable(*exam, FromBool16(on) ? 1 : 0);
  return Done(SFX_TRUE);
}

SFX_API bool16 GetTestMeasCorrEnable(int32_t h) {
  return ExamRead<bool16>(h, SFX_FALSE, [](const TExamData& e) { return ToBool16(e.testCorrEnabled != 0); });
}

SFX_API bool16 GetTestCorrExist(int32_t h) {
  // Reads the correction in the evaluation state, the same one from which GetTestMeasAdd takes its
  // values.
  return ExamRead<bool16>(h, SFX_FALSE, [](const TExamData& e) { return ToBool16(EvalState(e).correction.exists); });
}

SFX_API bool16 GetTestCorrValid(int32_t h) {
  return ExamRead<bool16>(h, SFX_FALSE, [](const TExamData& e) { return ToBool16(EvalState(e).correction.valid); });
}

SFX_API bool16 GetTestMeasCorrected(int32_t h) {
  return ExamRead<bool16>(h, SFX_FALSE, [](const TExamData& e) { return ToBool16(TestCorrActive(e)); });
}

SFX_API bool16 CalcTestMeas(int32_t h) {
  TExamData* exam = ExamOf(h);
  if (exam == nullptr) return Fail(SFX_BAD_KVF_HANDLE, SFX_FALSE);
  CalcTestMeas(*exam);
  // The flag is SFX_FALSE on both paths, so the caller learns from the status whether the
  // calculation ran.
  return Done(SFX_FALSE);
}

SFX_API int16_t GetTestMeasAdd(int32_t h, int32_t kind) {
  const TExamData* exam = ExamOf(h);
  if (exam == nullptr) return Fail(SFX_BAD_KVF_HANDLE, int16_t{0});
  const uint8_t k = ByteArg(kind);
  if (k < viSYS || k > viPP) return Fail(SFX_BAD_PARAMETER, int16_t{0});
  const TTestCorrection& c = EvalState(*exam).correction;
  // Without a correction the answer is 0 with status SFX_OK, not an error.
  if (!c.exists) return Done(int16_t{0});
  // Indexed by the kind itself, so it relies on viSYS to viPP being 1 to 4 in the order sys, dia,
  // mbp, pp. The leading 0 only fills place 0, which the range check keeps out.
  const int16_t values[] = {0, c.sys, c.dia, c.mbp, c.pp};
  return Done(values[k]);
}

SFX_API int16_t GetTimeSeqValidedMeasIdx(int32_t h) {
  return ExamRead<int16_t>(h, -1, [](const TExamData& e) { return e.timeOrderResult; });
}

SFX_API bool16 EvaluateExam(int32_t h) {
  TExamData* exam = ExamOf(h);
  if (exam == nullptr) return Fail(SFX_BAD_KVF_HANDLE, SFX_FALSE);
  Evaluate(*exam);
  // True says that the evaluation was run; ExamEvaluated asks the exam whether it counts as
  // evaluated.
  return Done(SFX_TRUE);
}

SFX_API bool16 ExamEvaluated(int32_t h) {
  return ExamRead<bool16>(h, SFX_FALSE, [](const TExamData& e) { return ToBool16(IsEvaluated(e)); });
}
