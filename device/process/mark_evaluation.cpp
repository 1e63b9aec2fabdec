/*
 * Turns a record's pressure curve and, if an ECG channel is chosen, its ECG into cycle marks, two
 * waveforms and extended values by calling the outside library. EvalMarks checks the
 * preconditions, then EvaluateWithPtt rebuilds the list, writes the reading values into block 1,
 * packs steps and pulse peaks, makes the calls and decodes the cycle records. The rebuild has to
 * come first because the step table and the peaks are read from the marks. TPttResults keeps the
 * raw result blocks, which its accessors and ExtValue read by byte offset.
 */
#include "process/mark_evaluation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "analysis/reading_values.h"
#include "kvf/byte_order.h"
#include "kvf/exam_data.h"
#include "process/mark_building.h"
#include "process/meas_process.h"
#include "process/ptt_library.h"

namespace sfygox {
namespace {

// Result entries of block 1 (reading values in, extended values out) and block 2.
constexpr int kEntrySys = 0, kEntryDia = 1, kEntryMbp = 2, kEntryPp = 3, kEntryHr = 4;

// Where each extended-parameter slot comes from: {block, entry}; slot 3 is never made.
struct SlotSource {
  int block;
  int entry;
};
// The slot number is the index, so slot 5 reads block 1 entry 11 and slot 6 reads block 2 entry 1.
// The {0, 0} places are fillers that ExtValueValid has to refuse, since the accessors take every
// block number but 1 as block 2.
constexpr std::array<SlotSource, 13> kSlotSources{{
    {0, 0}, {1, 9}, {1, 7}, {0, 0}, {1, 8}, {1, 11}, {2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 9}, {1, 12}, {2, 12},
}};

// Cycle record fields read back.
constexpr size_t kCycleStep = 2, kCycleMax = 10, kCycleRiseMax = 12, kCycleRiseMin = 14, kCycleStart = 16,
                 kCycleIncisura = 20, kCycleMaxAlt = 22, kCycleMax2 = 24;

// An entry starts with its 32-bit float; the 16-bit validity word follows at +4.
size_t EntryOffset(int entry) { return PTT_ENTRY_OFFSET + static_cast<size_t>(entry) * PTT_ENTRY_SIZE; }

// The clamp comes before the cast, so 40000 becomes 32767 instead of an undefined conversion.
int16_t RoundToInt16(double v) {
  const double r = std::nearbyint(v);  // halves to the even neighbour
  return static_cast<int16_t>(std::clamp(r, double{std::numeric_limits<int16_t>::min()},
                                         double{std::numeric_limits<int16_t>::max()}));
}

// Both float buffers are used twice: first for the two ECG channels, then for the pressure curve
// and its copy. The eight extra elements are zero padding behind the last sample.
struct Buffers {
  explicit Buffers(int samples, int beats)
      : rPeaks(static_cast<size_t>(beats)), pulsePeaks(static_cast<size_t>(beats)),
        first(static_cast<size_t>(samples) + 8), second(static_cast<size_t>(samples) + 8) {}
  std::vector<int16_t> rPeaks;
  std::vector<int16_t> pulsePeaks;
  std::vector<float> first;
  std::vector<float> second;
};

void FillPhysical(const TMeasProcess& p, int array, int n, std::vector<float>& out) {
  // Clears the whole buffer, padding included, so nothing of an earlier channel remains.
  std::fill(out.begin(), out.end(), 0.0f);
  for (int s = 0; s < n; ++s) out[static_cast<size_t>(s)] = p.SampleR(array, s);
}

// The k-th mark (1-based) of a kind, or null.
const TEdMark* NthMark(const TEdMarkList& list, uint8_t kind, int k) {
  const uint16_t pos = MarkPos(list, kind, k);
  return pos == 0 ? nullptr : &list.marks[pos - 1];
}

// Joins the k-th start, finish, pressure and amplitude marks into one packed row, relying on the
// four kinds being in the same step order. A missing mark gives 0, and rows past count stay zero.
std::array<uint8_t, PTT_MAX_STEPS * PTT_STEP_SIZE> StepTable(const TEdMarkList& list, int& count) {
  std::array<uint8_t, PTT_MAX_STEPS * PTT_STEP_SIZE> t{};
  count = std::min<int>(list.CountMarks(mtStepStart), PTT_MAX_STEPS);
  for (int k = 1; k <= count; ++k) {
    const size_t at = static_cast<size_t>(k - 1) * PTT_STEP_SIZE;
    const TEdMark* start = NthMark(list, mtStepStart, k);
    const TEdMark* finish = NthMark(list, mtStepFinish, k);
    const TEdMark* press = NthMark(list, mtStepPress, k);
    const TEdMark* ampl = NthMark(list, mtStepAmpl, k);
    PutI16(t, at, start ? start->SampleIndex() : 0);
    PutI16(t, at + 2, finish ? finish->SampleIndex() : 0);
    PutF32(t, at + 4, press ? press->Value() : 0.0f);
    PutF32(t, at + 8, ampl ? ampl->Value() : 0.0f);
  }
  return t;
}

// Runs the respiration analysis on the ECG channels; false when it fails. Sets the flag of a usable
// respiration curve and the R peaks found.
bool FindRPeaks(const TMeasProcess& p, int n, float rate, uint8_t channel, Buffers& b, int16_t& rCount,
                bool& respiration) {
  const int e1 = p.ChannelArray(kSourceECG, 1);
  const int e2 = p.ChannelArray(kSourceECG, 2);
  // A record without ECG is no failure: respiration stays false and the cycle search runs without
  // R peaks.
  if (e1 == 0 && e2 == 0) return true;
  if (e1 != 0) FillPhysical(p, e1, n, b.first);
  if (e2 != 0) FillPhysical(p, e2, n, b.second);
  std::vector<uint8_t> work1(PTT_WORK_LONG), work2(PTT_WORK_LONG), work3(PTT_WORK_SHORT), work4(PTT_WORK_SHORT);
  int16_t ch = channel;
  // Goes in as the capacity of rPeaks and comes back as the number found, which is clamped below
  // before anyone uses it as a length.
  rCount = static_cast<int16_t>(b.rPeaks.size());
  int32_t result1 = 0, result2 = 0;
  int16_t result3 = 0, result4 = 0, flag = 0;
  const int16_t r = PttEntries().respiration(e1 != 0 ? b.first.data() : nullptr, e2 != 0 ? b.second.data() : nullptr,
                                             n, &ch, b.rPeaks.data(), &rCount, &result1, &result2, work1.data(),
                                             work2.data(), work3.data(), work4.data(), &result3, &result4, &flag, rate);
  if (r < 0) return false;
  rCount = std::clamp<int16_t>(rCount, 0, static_cast<int16_t>(b.rPeaks.size()));
  respiration = flag != 0;
  return true;
}

// The slope at a sample of the pressure curve, in pressure units per second.
float Slope(const std::vector<float>& p, size_t i, float rate) { return rate * 0.5f * (p[i + 1] - p[i - 1]); }

// Cycle m takes the m-th record of the library's output, and m is stored in each of its marks.
// Slope kinds get the derivative as value, the others the pressure itself.
void AddCycleMarks(TEdMarkList& list, const std::vector<float>& p, int n, float rate, uint8_t array,
                   std::span<const uint8_t> cycles, int count) {
  for (int m = 1; m <= count; ++m) {
    const auto rec = cycles.subspan(static_cast<size_t>(m - 1) * PTT_CYCLE_SIZE, PTT_CYCLE_SIZE);
    const uint8_t step = rec[kCycleStep];
    auto add = [&](uint8_t kind, uint16_t index, bool slope) {
      // Indexes come from the outside library: only those inside the record are taken.
      if (index == 0 || index >= n) return;
      TEdMark mark = TEdMark::Make(step, array, kind);
      mark.SetSampleIndex(static_cast<int16_t>(index), static_cast<int16_t>(m));
      mark.SetCycleValue(slope ? Slope(p, index, rate) : p[index]);
      list.AddMark(mark);
    };
    const uint16_t max = GetU16(rec, kCycleMax), maxAlt = GetU16(rec, kCycleMaxAlt), max2 = GetU16(rec, kCycleMax2);
    add(mtPeakRaiseMax, GetU16(rec, kCycleRiseMax), true);
    add(mtPeakRaiseMin, GetU16(rec, kCycleRiseMin), true);
    add(mtPeakStart, GetU16(rec, kCycleStart), false);
    add(mtIncisura, GetU16(rec, kCycleIncisura), false);
    if (max != 0 || maxAlt != 0) add(mtPeakMax, maxAlt != 0 ? maxAlt : max, false);
    // The second maximum is marked when it lies after either position: with max 100 and maxAlt
    // 120, a max2 of 110 still counts.
    if ((maxAlt != 0 && max2 > maxAlt) || max2 > max) add(mtPeakMax2, max2, false);
  }
}

// Every early return leaves the list rebuilt but without cycle marks, and EvalMarks still flags it
// as evaluated.
void EvaluateWithPtt(TEdMarkList& list, uint8_t channel, const TExamData& exam, int row, TPttResults& r) {
  RebuildMarks(list);
  // A rebuild forgets the values that only a finished evaluation gives.
  r.SetEntryValid(1, 9, false);
  r.SetEntryValid(1, 12, false);
  r.SetEntryValue(1, 12, 0.0f);

  const TMeasProcess& p = *list.process;
  const int n = p.NumOfSamples();
  const float rate = p.SampleRate();
  const int pressure = p.ChannelArray(kSourcePressure, 1);
  if (n <= 0 || rate <= 0 || pressure == 0) return;
  // Room for 200 beats a minute plus one: 6000 samples at 100 Hz are 60 s and give 201. It sizes
  // both peak buffers and caps np.
  const int beats = static_cast<int>(std::lround(200.0 * n / (60.0 * rate))) + 1;
  Buffers b(n, beats);

  PutI16(r.block1, 0, p.readingNumber);
  const float sys = GetCorrectedValue(exam, 1, row);
  const float dia = GetCorrectedValue(exam, 2, row);
  const float hr = GetCorrectedValue(exam, 5, row);
  r.SetEntryValue(1, kEntrySys, sys);
  r.SetEntryValue(1, kEntryDia, dia);
  r.SetEntryValue(1, kEntryMbp, GetCorrectedValue(exam, 3, row));
  r.SetEntryValue(1, kEntryPp, sys - dia);
  r.SetEntryValue(1, kEntryHr, hr);
  // The negated test also stops a NaN; hr is a divisor further down.
  if (!(hr > 0)) return;

  int stepCount = 0;
  const auto steps = StepTable(list, stepCount);

  int16_t rCount = 0;
  bool respiration = false;
  if (channel != 0 && !FindRPeaks(p, n, rate, channel, b, rCount, respiration)) return;

  FillPhysical(p, pressure, n, b.first);
  // The library is handed first, while AddCycleMarks later takes its mark values from this copy.
  b.second = b.first;

  int np = list.CountMarks(mtInstRaiseMax);
  if (np < 2) return;
  np = std::min(np, beats);
  for (int i = 1; i <= np; ++i) b.pulsePeaks[static_cast<size_t>(i - 1)] = NthMark(list, mtInstRaiseMax, i)->SampleIndex();

  r.armWave.assign(PTT_WAVE_POINTS, 0.0f);
  r.aortaWave.assign(PTT_WAVE_POINTS, 0.0f);
  // One heartbeat in samples: a rate of 75 at 100 Hz gives 80 before the clamp to the waveform
  // size.
  int16_t points = RoundToInt16(60.0 / hr * rate);
  points = std::clamp<int16_t>(points, 0, PTT_WAVE_POINTS);
  std::vector<uint8_t> cycles(static_cast<size_t>(PTT_MAX_CYCLES) * PTT_CYCLE_SIZE);
  auto block1 = r.block1;
  std::array<uint8_t, PTT_BLOCK_SIZE> block2{};
  const int16_t k = PttEntries().cardiocycles(b.first.data(), n, r.armWave.data(), r.aortaWave.data(), &points,
                                              steps.data(), stepCount, respiration ? b.rPeaks.data() : nullptr,
                                              respiration ? rCount : 0, b.pulsePeaks.data(), np, cycles.data(), rate,
                                              block1.data(), block2.data(), respiration ? 1 : 0);
  // The blocks are taken over even when k reports a failure; only the cycle marks are then left
  // out.
  r.block1 = block1;
  r.block2 = block2;
  // Clamped again because the library may have changed it, and readers use it as a length within
  // the waveforms.
  r.points = std::clamp<int16_t>(points, 0, PTT_WAVE_POINTS);
  if (k < 0) return;
  AddCycleMarks(list, b.second, n, rate, static_cast<uint8_t>(pressure), cycles, std::min<int>(k, PTT_MAX_CYCLES));
}

}  // namespace

float TPttResults::EntryValue(int block, int entry) const {
  return GetF32(block == 1 ? block1 : block2, EntryOffset(entry));
}
bool TPttResults::EntryValid(int block, int entry) const {
  return GetI16(block == 1 ? block1 : block2, EntryOffset(entry) + 4) != 0;
}
// Writes the number alone; the validity word needs its own SetEntryValid call.
void TPttResults::SetEntryValue(int block, int entry, float v) {
  PutF32(block == 1 ? block1 : block2, EntryOffset(entry), v);
}
void TPttResults::SetEntryValid(int block, int entry, bool valid) {
  PutI16(block == 1 ? block1 : block2, EntryOffset(entry) + 4, valid ? 1 : 0);
}

// All checks come before the first change, so a refused evaluation leaves marks, results and flag
// as they were.
void EvalMarks(TEdMarkList& list, const TExamData& exam, TPttResults& results) {
  if (list.process == nullptr || list.process->readingNumber == 0) return;
  const int row = exam.MeasNum2Idx(list.process->readingNumber);
  if (!exam.HasRow(row) || exam.Row(row).error != 0) return;
  if (!PttLoaded()) return;
  EvaluateWithPtt(list, exam.ecgChannel, exam, row, results);
  // Must follow the evaluation, whose rebuild replaces the marks; only the first property mark
  // takes the channel.
  for (uint16_t i = 0; i < list.count; ++i) {
    if (list.marks[i].Kind() == mtProperty) {
      list.marks[i].raw[7] = exam.ecgChannel;
      break;
    }
  }
  list.evaluated = 1;
}

bool ExtValueValid(const TPttResults& r, int slot) {
  // The range test also guards the table access in the next line.
  if (slot < 1 || slot > 12 || slot == 3) return false;
  return r.EntryValid(kSlotSources[static_cast<size_t>(slot)].block, kSlotSources[static_cast<size_t>(slot)].entry);
}

int16_t ExtValue(const TPttResults& r, int slot) {
  if (!ExtValueValid(r, slot)) return 0;
  const SlotSource s = kSlotSources[static_cast<size_t>(slot)];
  const float x = r.EntryValue(s.block, s.entry);
  if (slot != 12) return RoundToInt16(x);
  // An entry that rounds to 0 gives 0 and never reaches the division below, where 40 becomes (100
  // - 40) / 40 * 100 = 150.
  if (RoundToInt16(x) == 0) return 0;
  return RoundToInt16((100.0 - x) / x * 100.0);
}

}  // namespace sfygox
