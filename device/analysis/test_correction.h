// Verification pairs taken before and after a monitoring (monitor against the physician's reference) and
// the correction of SYS, DIA, MBP and PP that they give.
#pragma once

#include <array>
#include <cstdint>

namespace sfygox {

struct TTestPair {
  int16_t monitorSys = 0;
  int16_t monitorDia = 0;
  int16_t referenceSys = 0;
  int16_t referenceDia = 0;
};

using TTestBlock = std::array<TTestPair, 6>;  // pairs 1 to 3 before, 4 to 6 after the monitoring

struct TTestCorrection {
  int16_t sys = 0;
  int16_t dia = 0;
  int16_t mbp = 0;
  int16_t pp = 0;
  bool exists = false;  // a correction has been computed
  bool valid = false;   // the difference is confirmed well enough to be corrected
};

// Recomputes the correction from the pairs. When no pair has both SYS values, or none both DIA values,
// the computation stops there: the flags stay clear and values not reached keep what they held.
void CalcTestMeas(const TTestBlock& pairs, TTestCorrection& correction);

}  // namespace sfygox
