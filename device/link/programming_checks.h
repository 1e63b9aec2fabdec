// The checks a programming record must pass before a monitor is programmed with it.
#pragma once

#include <cstdint>
#include <string>

#include "kvf/prog_rec.h"

namespace sfygox {

// The schedule bounds and capabilities of a monitor that the checks use.
struct ScheduleBounds {
  uint16_t minInterval = 0;
  uint16_t maxInterval = 0;
  bool isSpecInterv = false;
  bool storeAge = false;
};

inline constexpr uint8_t kMinPatientAge = 3;
inline constexpr uint8_t kMaxPatientAge = 120;
inline constexpr uint8_t kMaxChildAge = 14;
inline constexpr uint16_t kChildModeBit = 0x0008;

// The status of the first check that fails, in this order, or 0: 22 the identifier is not valid; 20 the
// start time is not allowed; 25 more than one of mode flags 9, 10 and 11 is set; 23 (only with an archive
// folder) a data file of the identifier lies in the folder; 25 an interval outside the bounds; 24 (only when
// the bounds store the age) an age outside 3..120.
uint8_t CheckProgramming(const TProgRec& rec, const ScheduleBounds& bounds, const std::string* archiveFolder);

// The checks before a monitor is programmed with the record, against the open monitor's bounds, in this
// order, or 0: 22 the identifier is not valid; 23 (only with an archive folder) a data file of the
// identifier lies in the folder; 24 (when the monitor stores the age) an age outside 3..120 - a child of 3 to
// 14 on a monitor with a child mode gets mode bit 0x0008; 20 the start time is not allowed; 25 an interval
// outside the bounds. The age is checked whether or not a folder is given.
uint8_t CheckSetup(TProgRec& rec, const ScheduleBounds& bounds, bool childMode, const std::string* archiveFolder);

}  // namespace sfygox
