// The process-mark evaluation of a raw record: its pressure and ECG samples go to the outside pulse-transit
// library, which finds the cardiac cycles (added as marks), the supra-systolic arm and aorta waveforms and
// the extended values of the reading (pulse-wave and central aortic values).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "process/ed_mark_list.h"
#include "process/ptt_interface.h"

namespace sfygox {

class TExamData;

// What an evaluation hands back besides the marks; valid only after an evaluation in the current run.
struct TPttResults {
  std::array<uint8_t, PTT_BLOCK_SIZE> block1{};
  std::array<uint8_t, PTT_BLOCK_SIZE> block2{};
  std::vector<float> armWave;    // the first points entries are the waveform
  std::vector<float> aortaWave;
  int16_t points = 0;

  float EntryValue(int block, int entry) const;
  bool EntryValid(int block, int entry) const;
  void SetEntryValue(int block, int entry, float v);
  void SetEntryValid(int block, int entry, bool valid);
};

// Evaluates the marks of the list's record with the exam it belongs to: nothing when the record's reading
// number is 0, when its exam row is missing or has a device error, or when the outside library is not
// available. Otherwise the marks are rebuilt, the cycles added, the property mark takes the exam's ECG
// channel and the list is marked evaluated.
void EvalMarks(TEdMarkList& list, const TExamData& exam, TPttResults& results);

// Extended values of slots 1, 2, 4 .. 12 of the extended-parameter table: the rounded value of its result
// entry, 0 when the entry is not valid; slot 12 is turned into the viability ratio.
bool ExtValueValid(const TPttResults& r, int slot);
int16_t ExtValue(const TPttResults& r, int slot);

}  // namespace sfygox
