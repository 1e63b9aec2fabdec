/*
 * Works out in one forward pass which reading numbers each slot accepts, and separately how far a
 * physician's SYS and DIA limit each other. Both functions only compute on their arguments, so the
 * caller applies the bounds and empties the flagged fields.
 */
#include "preparation/test_meas_ranges.h"

namespace pulvo {

std::array<TNumberRange, kTestSlotCount> TestNumberRanges(const std::array<std::optional<int>, kTestSlotCount>& numbers,
                                                         int readingCount) {
  std::array<std::optional<int>, kTestSlotCount> filled = numbers;
  std::array<TNumberRange, kTestSlotCount> ranges{};
  for (int i = 0; i < kTestSlotCount; ++i) {
    TNumberRange& r = ranges[static_cast<size_t>(i)];
    r.Low = 1;
    for (int j = i - 1; j >= 0; --j)
      if (filled[static_cast<size_t>(j)]) {
        r.Low = *filled[static_cast<size_t>(j)] + 1;
        break;
      }
    r.High = readingCount;
    for (int j = i + 1; j < kTestSlotCount; ++j)
      if (filled[static_cast<size_t>(j)]) {
        r.High = *filled[static_cast<size_t>(j)] - 1;
        break;
      }
    // Runs after both bounds are set, so earlier slots already used the number for their High.
    // With 20, 7, 30 slot 1 keeps High 6, while slot 3 gets Low 21.
    if (filled[static_cast<size_t>(i)] && *filled[static_cast<size_t>(i)] < r.Low) {
      filled[static_cast<size_t>(i)].reset();
      r.Emptied = true;
    }
  }
  return ranges;
}

TDoctorRanges TestDoctorRanges(std::optional<int> sys, std::optional<int> dia) {
  TDoctorRanges r;
  // Zeros go before the narrowing, otherwise a SYS of 0 would push DiaHigh to -1.
  if (sys && *sys == 0) sys.reset(), r.SysEmptied = true;
  if (dia && *dia == 0) dia.reset(), r.DiaEmptied = true;
  if (sys && r.DiaHigh > *sys - 1) r.DiaHigh = *sys - 1;
  if (dia && *dia + 1 > r.SysLow) r.SysLow = *dia + 1;
  return r;
}

}  // namespace pulvo
