// The raw record of one reading as the signal displays read it: a process handle of the device library
// held for the time of one piece of work and freed when the object goes, so that a record that opened
// is always freed and one that did not open is never freed.
#pragma once

#include <sfygox/sfygox.h>

#include <cstdint>
#include <optional>

namespace pulvo {

// One mark of the record's mark list as the displays use it.
struct TRawMark {
  int Kind = 0;         // TMarkType
  int Sample = -1;      // sample index of the step and peak kinds, -1 for the others
  float Value = 0;      // the pressure, amplitude or averaged amplitude of the step kinds
};

class TRawRecord {
 public:
  TRawRecord() = default;
  // The raw record of a row of the open file; not open when the library refuses it.
  static TRawRecord Open(int32_t fileHandle, int row);
  // The raw record the connected monitor has just measured.
  static TRawRecord OpenCurrent();
  // Takes over a handle opened elsewhere (-1 for none).
  explicit TRawRecord(int32_t process) : FProcess(process) {}
  ~TRawRecord();
  TRawRecord(TRawRecord&& other) noexcept : FProcess(other.FProcess) { other.FProcess = -1; }
  TRawRecord& operator=(TRawRecord&& other) noexcept;
  TRawRecord(const TRawRecord&) = delete;
  TRawRecord& operator=(const TRawRecord&) = delete;

  bool IsOpen() const { return FProcess != -1; }
  int32_t Handle() const { return FProcess; }

  int ArrayCount() const { return IsOpen() ? ::GetNumOfArrays(FProcess) : 0; }
  int SampleCount() const { return IsOpen() ? ::GetNumOfSamples(FProcess) : 0; }
  int SampleRate() const { return IsOpen() ? ::GetSampleRate(FProcess) : 0; }
  int SignalSource(int array) const { return IsOpen() ? ::GetSignalSource(FProcess, array) : 0; }
  float Sample(int array, int sample) const { return ::GetSampleR(FProcess, array, sample); }
  float SampleTime(int sample) const { return ::GetSampleTime(FProcess, sample); }
  float Deriv1(int array, int sample) const { return ::GetDeriv1(FProcess, array, sample); }
  float MaxR(int array, int from, int to) const { return ::GetMaxR(FProcess, array, from, to); }
  float MinR(int array, int from, int to) const { return ::GetMinR(FProcess, array, from, to); }

  // Marks: the count of a kind (0 for every kind), mark n (1..) of the whole list, and mark n of a kind
  // on a step (both from 1).
  int CountMarks(int kind) const { return IsOpen() ? ::CountEdMarks(FProcess, kind) : 0; }
  int CountMarksOnStep(int kind, int step) const { return IsOpen() ? ::CountEdMarksOnStep(FProcess, kind, step) : 0; }
  std::optional<TRawMark> Mark(int n) const;
  std::optional<TRawMark> MarkOnStep(int kind, int n, int step) const;

  // Decodes the payload of a mark record by its kind.
  static TRawMark Decode(const SfxEdMarkRecord& rec);

 private:
  void Free();
  int32_t FProcess = -1;
};

}  // namespace pulvo
