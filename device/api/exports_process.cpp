// Exports of the raw record of one reading: opening it into a process handle, its samples, steps, peaks and
// edit marks, the mark evaluation and the supra-systolic waveforms.
#include <sfygox/sfygox.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/codepage.h"
#include "core/export_support.h"
#include "core/shim.h"
#include "kvf/byte_order.h"
#include "kvf/exam_data.h"
#include "kvf/kvf_file.h"
#include "link/monitor_backend.h"
#include "process/ed_mark_list.h"
#include "process/mark_building.h"
#include "process/mark_evaluation.h"
#include "process/meas_process.h"

using namespace sfygox;

namespace {

constexpr uint8_t kLastMarkKind = 17;
constexpr int kLastMarkPosition = 4800;
constexpr int kLastStep = 32;
// Callers number signal sources 1..3 and the record 0..2. GetSignalSource adds 1 on the way out,
// and the source lookups subtract 1 on the way in.
constexpr int kLastSource = 3;
constexpr uint8_t kLastFunction = 1;
// CopyWave gets no buffer size from the caller, so the public constant is the only measure of the
// room needed. If the two constants drifted apart, callers sizing their buffer by the public one
// could be overrun.
static_assert(SFX_SUPRA_SYSTOLIC_POINTS == PTT_WAVE_POINTS, "callers give room for every waveform point");

// The record of a valid process handle; status 38 and null otherwise.
TMeasProcess* RecordOf(int32_t p) {
  // The status is set only on failure. Callers therefore return their own failure value directly
  // on null, and set the status themselves once the record is found.
  ProcessEntry* e = ProcessOf(p);
  if (e == nullptr) {
    SetWizardState(SFX_BAD_PROCESS_HANDLE);
    return nullptr;
  }
  return e->process;
}

// Arrays count from 1 and samples from 0: a record with 3 arrays and 100 samples accepts arrays
// 1..3 and samples 0..99.
bool ArrayInRange(const TMeasProcess& r, int32_t a) { return a >= 1 && a <= r.NumOfArrays(); }
bool SampleInRange(const TMeasProcess& r, int32_t s) { return s >= 0 && s < r.NumOfSamples(); }

// Fills a new process entry; -1 with status 37 when no handle is free.
int32_t OpenEntry(int32_t kvfHandle, std::unique_ptr<TMeasProcess> record) {
  const int32_t p = AllocProcessHandle();
  if (p < 0) return Fail(SFX_RAW_RECORD_DAMAGED, int32_t{-1});
  ProcessEntry& e = ProcessHandles()[p];
  // The value is -1 for a record taken from the monitor, which belongs to no file.
  // EvaluateProcessMarkEdit later looks up the exam through this field.
  e.kvfHandle = kvfHandle;
  // The step copy must be made before release() on the next line, which empties the unique_ptr.
  // The step and peak exports read this copy and not the record's own block. From here on the
  // entry holds both objects through raw pointers.
  e.steps = new TProcessBlock(record->CleanStepCopy());
  e.process = record.release();
  // No results exist until EvaluateProcessMarkEdit creates them. CopyWave takes null to mean not
  // evaluated yet.
  e.ptt = nullptr;
  ProcessHandles().Opened(p);
  return Done(p);
}

// A mark kind, position and step after the checks of the mark lookups; false with status 51 otherwise.
bool MarkLookupArgs(const TMeasProcess& r, int32_t kind, int n, int step, bool stepGiven) {
  // A record without a mark list is refused with the same status as a bad argument. When stepGiven
  // is false the step is ignored, so callers without one can pass 0.
  const bool ok = ByteArg(kind) <= kLastMarkKind && n >= 1 && n <= kLastMarkPosition &&
                  (!stepGiven || (step >= 1 && step <= kLastStep)) && r.marks != nullptr;
  if (!ok) SetWizardState(SFX_BAD_PARAMETER);
  return ok;
}

// Shared body of the two supra-systolic exports. Zero points can mean a bad handle (status 38), a
// record without marks (status left as it was) or marks not evaluated yet (status 0).
int16_t CopyWave(int32_t p, float* points, bool arm) {
  TMeasProcess* r = RecordOf(p);
  if (r == nullptr) return 0;
  if (r->marks == nullptr) return 0;
  const TPttResults* results = ProcessHandles()[p].ptt;
  if (results == nullptr) return Done(int16_t{0});
  const std::vector<float>& wave = arm ? results->armWave : results->aortaWave;
  // The smaller of the stated count and the vector's size is used, so the copy never reads past
  // the wave: 100 points stated over 80 stored values gives 80. With a null buffer nothing is
  // copied and the answer is just the length.
  const int16_t n = std::min<int16_t>(results->points, static_cast<int16_t>(wave.size()));
  if (points != nullptr) std::copy_n(wave.begin(), n, points);
  return Done(n);
}

}  // namespace

SFX_API int32_t OpenMeasProcess(int32_t h, int32_t idx) {
  TExamData* exam = ExamOf(h);
  if (exam == nullptr) return Fail(SFX_BAD_KVF_HANDLE, int32_t{-1});
  if (!exam->HasRow(idx)) return Fail(SFX_BAD_READING_NUMBER, int32_t{-1});
  // FileOf is dereferenced without a test, relying on the ExamOf check above having already
  // refused a bad handle.
  TKVFFile& file = *FileOf(h);
  // idx selects the row of the exam, but the raw record is stored under the number held in that
  // row. A number of 0 means that the reading has no raw record.
  const int16_t number = exam->Row(idx).number;
  if (number == 0 || !file.WaveStored(number)) return Fail(SFX_NO_RAW_RECORD, int32_t{-1});
  // Asked before loading, so that no record is read when every handle is taken. OpenEntry asks
  // again for the number it really uses.
  if (AllocProcessHandle() < 0) return Fail(SFX_RAW_RECORD_DAMAGED, int32_t{-1});
  std::unique_ptr<TMeasProcess> record = file.LoadWave(number);
  if (!record) return Fail(SFX_RAW_RECORD_DAMAGED, int32_t{-1});
  return OpenEntry(h, std::move(record));
}

SFX_API int32_t OpenCurrentMeasProcess(void) {
  MonitorBackend& monitor = CurrentMonitorBackend();
  // The backend's state is itself a status code, and anything but SFX_OK is handed to the caller
  // unchanged as the reason for the failure.
  const uint8_t state = monitor.OnlineRecordState();
  if (state != SFX_OK) return Fail(state, int32_t{-1});
  if (AllocProcessHandle() < 0) return Fail(SFX_RAW_RECORD_DAMAGED, int32_t{-1});
  std::unique_ptr<TMeasProcess> record = monitor.CopyOnlineRecord();
  if (!record) return Fail(SFX_RAW_RECORD_DAMAGED, int32_t{-1});
  return OpenEntry(-1, std::move(record));
}

// Needs a process handle whose exam is still open, and a record with marks. It fills the results
// that GetSupraSystolic_Arm and GetSupraSystolic_Aorta read, so it has to run before them. Success
// leaves the status untouched.
SFX_API bool16 EvaluateProcessMarkEdit(int32_t p) {
  ProcessEntry* e = ProcessOf(p);
  if (e == nullptr) return Fail(SFX_BAD_PROCESS_HANDLE, SFX_FALSE);
  TExamData* exam = ExamOf(e->kvfHandle);
  if (exam == nullptr) return Fail(SFX_BAD_KVF_HANDLE, SFX_FALSE);
  if (e->process->marks == nullptr) return Fail(SFX_BAD_PROCESS_HANDLE, SFX_FALSE);
  // The results object is created once per handle. Later evaluations write into the same one, so
  // repeated calls do not allocate again.
  if (e->ptt == nullptr) e->ptt = new TPttResults();
  EvalMarks(*e->process->marks, *exam, *e->ptt);
  return SFX_TRUE;
}

SFX_API int16_t GetNumOfArrays(int32_t p) {
  const TMeasProcess* r = RecordOf(p);
  return r == nullptr ? int16_t{0} : Done(static_cast<int16_t>(r->NumOfArrays()));
}

SFX_API int16_t GetNumOfSamples(int32_t p) {
  const TMeasProcess* r = RecordOf(p);
  return r == nullptr ? int16_t{0} : Done(static_cast<int16_t>(r->NumOfSamples()));
}

SFX_API int16_t GetSampleRate(int32_t p) {
  const TMeasProcess* r = RecordOf(p);
  return r == nullptr ? int16_t{0} : Done(static_cast<int16_t>(r->SampleRate()));
}

SFX_API uint8_t GetSignalSource(int32_t p, int32_t array) {
  const TMeasProcess* r = RecordOf(p);
  if (r == nullptr) return 0;
  if (!ArrayInRange(*r, array)) return Fail(SFX_VALUE_OUT_OF_RANGE, uint8_t{0});
  // The shift to 1..3 keeps 0 free as the failure answer.
  return Done(static_cast<uint8_t>(r->ArraySource(array) + 1));
}

// Failure answers -1.0 here, where the other float getters answer 0.0.
SFX_API float GetSampleTime(int32_t p, int32_t sample) {
  const TMeasProcess* r = RecordOf(p);
  if (r == nullptr) return -1.0f;
  if (!SampleInRange(*r, sample)) return Fail(SFX_BAD_SAMPLE_NUMBER, -1.0f);
  return Done(r->SampleTime(sample));
}

// 0.0 can also be a real sample, so only the status tells a failure apart. The array is tested
// first: with both arguments wrong, the status is SFX_VALUE_OUT_OF_RANGE.
SFX_API float GetSampleR(int32_t p, int32_t array, int32_t sample) {
  const TMeasProcess* r = RecordOf(p);
  if (r == nullptr) return 0.0f;
  if (!ArrayInRange(*r, array)) return Fail(SFX_VALUE_OUT_OF_RANGE, 0.0f);
  if (!SampleInRange(*r, sample)) return Fail(SFX_BAD_SAMPLE_NUMBER, 0.0f);
  return Done(r->SampleR(array, sample));
}

SFX_API int32_t GetSampleI(int32_t p, int32_t array, int32_t sample) {
  const TMeasProcess* r = RecordOf(p);
  if (r == nullptr) return 0;
  if (!ArrayInRange(*r, array)) return Fail(SFX_VALUE_OUT_OF_RANGE, int32_t{0});
  if (!SampleInRange(*r, sample)) return Fail(SFX_BAD_SAMPLE_NUMBER, int32_t{0});
  return Done(r->SampleI(array, sample));
}

SFX_API int16_t GetSupraSystolic_Arm(int32_t p, float* points) { return CopyWave(p, points, true); }

SFX_API int16_t GetSupraSystolic_Aorta(int32_t p, float* points) { return CopyWave(p, points, false); }

// The factor belongs to no process handle. Changing it shifts the valid positions of GetFuncValue
// for every open record at once.
SFX_API bool16 SetICoef(int32_t variant) {
  if (!SetInterpolationFactor(ByteArg(variant))) return Fail(SFX_BAD_PARAMETER, SFX_FALSE);
  return Done(SFX_TRUE);
}

SFX_API int32_t GetICoef(void) { return Done(static_cast<int32_t>(InterpolationFactor())); }

SFX_API float GetFuncValue(int32_t p, int32_t array, int32_t position, int32_t function) {
  const TMeasProcess* r = RecordOf(p);
  if (r == nullptr) return 0.0f;
  const uint8_t f = ByteArg(function);
  if (f > kLastFunction) return Fail(SFX_BAD_PARAMETER, 0.0f);
  if (!ArrayInRange(*r, array)) return Fail(SFX_VALUE_OUT_OF_RANGE, 0.0f);
  // Positions count interpolated points, and the last one lies on the last sample: 100 samples
  // with a factor of 4 give 99 * 4 = 396, so 0..396 is valid. The cast before the subtraction
  // keeps the result signed, so an empty record yields a negative limit and every position is
  // refused.
  const int32_t last = (static_cast<int32_t>(r->NumOfSamples()) - 1) * InterpolationFactor();
  if (position < 0 || position > last) return Fail(SFX_BAD_SAMPLE_NUMBER, 0.0f);
  return Done(r->FuncValue(array, position, f));
}

SFX_API float GetDeriv1(int32_t p, int32_t array, int32_t sample) {
  const TMeasProcess* r = RecordOf(p);
  if (r == nullptr) return 0.0f;
  if (!ArrayInRange(*r, array)) return Fail(SFX_VALUE_OUT_OF_RANGE, 0.0f);
  if (!SampleInRange(*r, sample)) return Fail(SFX_BAD_SAMPLE_NUMBER, 0.0f);
  return Done(r->Deriv1(array, sample));
}

// Answers the coefficient the record holds for the array. No samples are scanned, unlike GetMaxR,
// which works on a range.
SFX_API float GetHighestValue(int32_t p, int32_t array) {
  const TMeasProcess* r = RecordOf(p);
  if (r == nullptr) return 0.0f;
  if (!ArrayInRange(*r, array)) return Fail(SFX_VALUE_OUT_OF_RANGE, 0.0f);
  return Done(static_cast<float>(r->ArrayCoef(array)));
}

// Both ends must be valid samples, but their order is not compared here. A successful call leaves
// the status as it was, and GetMinR behaves the same way.
SFX_API float GetMaxR(int32_t p, int32_t array, int32_t from, int32_t to) {
  const TMeasProcess* r = RecordOf(p);
  if (r == nullptr) return 0.0f;
  if (!ArrayInRange(*r, array)) return Fail(SFX_VALUE_OUT_OF_RANGE, 0.0f);
  if (!SampleInRange(*r, from) || !SampleInRange(*r, to)) return Fail(SFX_BAD_SAMPLE_NUMBER, 0.0f);
  return r->MaxR(array, from, to);
}

SFX_API float GetMinR(int32_t p, int32_t array, int32_t from, int32_t to) {
  const TMeasProcess* r = RecordOf(p);
  if (r == nullptr) return 0.0f;
  if (!ArrayInRange(*r, array)) return Fail(SFX_VALUE_OUT_OF_RANGE, 0.0f);
  if (!SampleInRange(*r, from) || !SampleInRange(*r, to)) return Fail(SFX_BAD_SAMPLE_NUMBER, 0.0f);
  return r->MinR(array, from, to);
}

SFX_API uint8_t GetNumOfSrcArrays(int32_t p, int32_t source) {
  const TMeasProcess* r = RecordOf(p);
  if (r == nullptr) return 0;
  if (source < 1 || source > kLastSource) return Fail(SFX_BAD_SIGNAL_SOURCE, uint8_t{0});
  // Source 2 of the caller, for example, counts the arrays whose source in the record is 1.
  return Done(static_cast<uint8_t>(r->CountArraysOfSource(static_cast<uint8_t>(source - 1))));
}

SFX_API uint8_t GetChannelArray(int32_t p, int32_t source, int32_t n) {
  const TMeasProcess* r = RecordOf(p);
  if (r == nullptr) return 0;
  if (source < 1 || source > kLastSource) return Fail(SFX_BAD_SIGNAL_SOURCE, uint8_t{0});
  return Done(static_cast<uint8_t>(r->ChannelArray(static_cast<uint8_t>(source - 1), n)));
}

SFX_API uint8_t GetPhysicalUnit(int32_t p, int32_t array, char* buffer, int32_t size) {
  const TMeasProcess* r = RecordOf(p);
  if (r == nullptr) return 0;
  if (!ArrayInRange(*r, array)) return Fail(SFX_VALUE_OUT_OF_RANGE, uint8_t{0});
  const std::string unit = r->PhysicalUnit(array);
  // The size is the buffer's: the text and its zero byte both fit.
  if (size > 0) LibraryTextToCaller(buffer, unit, size - 1);
  // This is the length of the unit's text, not of what was copied, capped at 255 to fit the byte.
  // A unit of 4 characters with a size of 3 leaves room for 2 bytes and the zero, yet answers 4,
  // so the caller can notice the cut. A size of 0 or less writes nothing and still gets the
  // length.
  return Done(static_cast<uint8_t>(std::min<size_t>(unit.size(), 255)));
}

SFX_API uint8_t GetNumOfSteps(int32_t p) {
  const ProcessEntry* e = ProcessOf(p);
  if (e == nullptr) return Fail(SFX_BAD_PROCESS_HANDLE, uint8_t{0});
  return Done(e->steps->stepCount);
}

SFX_API bool16 GetStepData(int32_t p, int32_t step, SfxStepRecord* rec) {
  const ProcessEntry* e = ProcessOf(p);
  if (e == nullptr) return Fail(SFX_BAD_PROCESS_HANDLE, SFX_FALSE);
  if (rec == nullptr) return Fail(SFX_NULL_ARGUMENT, SFX_FALSE);
  // The stored count is capped at kMaxSteps, so that a larger count in the record cannot lead past
  // the end of the step array.
  if (step < 1 || step > std::min<int>(e->steps->stepCount, kMaxSteps)) return Fail(SFX_VALUE_OUT_OF_RANGE, SFX_FALSE);
  const TProcessStep& s = e->steps->steps[static_cast<size_t>(step - 1)];
  // Steps hold raw pressure and amplitude, converted with the scale of array 1: a press of 1200 at
  // a scale of 0.1 gives 120. A record without arrays has no scale, and both values come out as 0.
  const double scale = e->process->NumOfArrays() >= 1 ? e->process->ArrayScale(1) : 0.0;
  rec->FirstSample = static_cast<int16_t>(s.start);
  rec->LastSample = static_cast<int16_t>(s.finish);
  rec->Pressure = static_cast<float>(s.press * scale);
  rec->Amplitude = static_cast<float>(s.ampl * scale);
  return Done(SFX_TRUE);
}

SFX_API int16_t GetNumOfPeaks(int32_t p) {
  const ProcessEntry* e = ProcessOf(p);
  if (e == nullptr) return Fail(SFX_BAD_PROCESS_HANDLE, int16_t{0});
  return Done(e->steps->peakCount);
}

SFX_API int16_t GetPeakIdx(int32_t p, int32_t n) {
  const ProcessEntry* e = ProcessOf(p);
  if (e == nullptr) return Fail(SFX_BAD_PROCESS_HANDLE, int16_t{0});
  // Peaks count from 0, unlike steps: a count of 5 accepts 0..4. The cap at kMaxPeaks protects the
  // peak array as the one in GetStepData protects the steps.
  if (n < 0 || n >= std::min<int>(e->steps->peakCount, kMaxPeaks)) return Fail(SFX_BAD_SAMPLE_NUMBER, int16_t{0});
  return Done(e->steps->peaks[static_cast<size_t>(n)]);
}

SFX_API int16_t CountEdMarks(int32_t p, int32_t kind) {
  const TMeasProcess* r = RecordOf(p);
  if (r == nullptr) return 0;
  if (ByteArg(kind) > kLastMarkKind) return Fail(SFX_BAD_PARAMETER, int16_t{0});
  // A missing mark list counts as zero marks with status 0, whereas the lookups through
  // MarkLookupArgs refuse it.
  if (r->marks == nullptr) return Done(int16_t{0});
  return Done(static_cast<int16_t>(r->marks->CountMarks(ByteArg(kind))));
}

SFX_API int16_t GetEdMarkIndex(int32_t p, int32_t kind, int16_t n) {
  const TMeasProcess* r = RecordOf(p);
  // The order matters: a null record ends the test before it is dereferenced, and the status set
  // by RecordOf stays in place.
  if (r == nullptr || !MarkLookupArgs(*r, kind, n, 0, false)) return 0;
  return Done(static_cast<int16_t>(MarkPos(*r->marks, ByteArg(kind), n)));
}

SFX_API uint8_t GetEdStepIndex(int32_t p, int32_t kind, int16_t n) {
  const TMeasProcess* r = RecordOf(p);
  if (r == nullptr || !MarkLookupArgs(*r, kind, n, 0, false)) return 0;
  return Done(MarkStep(*r->marks, ByteArg(kind), n));
}

SFX_API int16_t GetEdMarkIndexOnStep(int32_t p, int32_t kind, int16_t n, int32_t step) {
  const TMeasProcess* r = RecordOf(p);
  const uint8_t s = ByteArg(step);
  if (r == nullptr || !MarkLookupArgs(*r, kind, n, s, true)) return 0;
  // MarkPosOnStep takes the step before n, the reverse of this export's order. Swapping them would
  // still compile.
  return Done(static_cast<int16_t>(MarkPosOnStep(*r->marks, ByteArg(kind), s, n)));
}

SFX_API int16_t CountEdMarksOnStep(int32_t p, int32_t kind, int32_t step) {
  const TMeasProcess* r = RecordOf(p);
  const uint8_t s = ByteArg(step);
  // The 1 merely satisfies the position check, since counting needs no position.
  if (r == nullptr || !MarkLookupArgs(*r, kind, 1, s, true)) return 0;
  return Done(static_cast<int16_t>(CountMarksOnStep(*r->marks, ByteArg(kind), s)));
}

// Reads the mark at place n of the whole list, whatever its kind, while GetEdMarkIndex looks for
// the n-th mark of one kind.
SFX_API bool16 GetEdMark(int32_t p, int16_t n, SfxEdMarkRecord* rec) {
  const TMeasProcess* r = RecordOf(p);
  if (r == nullptr) return SFX_FALSE;
  if (n < 1 || n > kLastMarkPosition) return Fail(SFX_BAD_PARAMETER, SFX_FALSE);
  if (rec == nullptr) return Fail(SFX_NULL_ARGUMENT, SFX_FALSE);
  if (r->marks == nullptr) return Fail(SFX_BAD_PARAMETER, SFX_FALSE);
  const TEdMark& m = r->marks->marks[static_cast<size_t>(n - 1)];
  rec->Step = m.Step();
  rec->Array = m.Array();
  rec->Zero[0] = rec->Zero[1] = 0;
  rec->Kind = m.Kind();
  const uint8_t k = m.Kind();
  size_t bytes = 0;  // mark bytes from offset 3 copied into the payload
  // The kind decides how much of the mark is payload: 8, 4 or 5 bytes, and none for a kind not
  // listed. A new kind with data needs a branch here, or its payload will not reach the caller.
  if ((k >= ::mtEmptStepStart && k <= ::mtStepFinish) || (k >= ::mtInstRaiseMax && k <= ::mtArtPeak) || k == ::mtPeakMax2 ||
      k == ::mtIncisura)
    bytes = 8;
  else if (k >= ::mtStepPress && k <= ::mtAvgStepAmpl)
    bytes = 4;
  else if (k == ::mtProperty)
    bytes = 5;
  // The longest copy reads raw bytes 3..10. Payload bytes beyond the copied ones keep what the
  // caller had in them, so the payload has to be read according to Kind.
  std::memcpy(rec->Payload, m.raw.data() + 3, bytes);
  return Done(SFX_TRUE);
}
