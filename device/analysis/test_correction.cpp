/*
 * Averages reference minus monitor over the usable pairs, SYS first and then DIA, derives MBP and
 * PP from those two rounded means, and last decides whether the correction may be applied.
 */
#include "analysis/test_correction.h"

#include <cstdlib>

#include "analysis/rounding.h"

namespace sfygox {

namespace {

// The number of pairs holding both values of one quantity, and the sum of their differences.
struct TDifferences {
  int n = 0;
  int sum = 0;
};

template <typename Monitor, typename Reference>
TDifferences Differences(const TTestBlock& pairs, Monitor monitor, Reference reference) {
  TDifferences d;
  for (const TTestPair& p : pairs) {
    // Zero stands for a missing value; the pair is dropped for this quantity alone and may still
    // count for the other.
    if (p.*reference == 0 || p.*monitor == 0) continue;
    ++d.n;
    d.sum += p.*reference - p.*monitor;
  }
  return d;
}

}  // namespace

void CalcTestMeas(const TTestBlock& pairs, TTestCorrection& c) {
  c.exists = false;
  c.valid = false;
  const TDifferences sys = Differences(pairs, &TTestPair::monitorSys, &TTestPair::referenceSys);
  if (sys.n == 0) return;
  c.sys = RoundToInt16(static_cast<double>(sys.sum) / sys.n);
  const TDifferences dia = Differences(pairs, &TTestPair::monitorDia, &TTestPair::referenceDia);
  if (dia.n == 0) return;
  c.dia = RoundToInt16(static_cast<double>(dia.sum) / dia.n);
  c.mbp = RoundToInt16((c.sys + 2.0 * c.dia) / 3.0);
  c.pp = static_cast<int16_t>(c.sys - c.dia);
  c.exists = true;
  // Two pairs suffice only for small corrections: SYS 12 from two pairs is not valid, from three
  // it is, given three DIA pairs.
  c.valid = (dia.n >= 2 && std::abs(c.dia) <= 5 && sys.n >= 2 && std::abs(c.sys) <= 10) || (dia.n >= 3 && sys.n >= 3);
}

}  // namespace sfygox
