#include "analysis/test_correction.h"

#include <cstdlib>

#include "analysis/rounding.h"

namespace sfygox {

void CalcTestMeas(const TTestBlock& pairs, TTestCorrection& c) {
  c.exists = false;
  c.valid = false;

  int nSys = 0;
  int sumSys = 0;
  for (const TTestPair& p : pairs) {
    if (p.referenceSys != 0 && p.monitorSys != 0) {
      ++nSys;
      sumSys += p.referenceSys - p.monitorSys;
    }
  }
  if (nSys == 0) return;
  c.sys = RoundToInt16(static_cast<double>(sumSys) / nSys);

  int nDia = 0;
  int sumDia = 0;
  for (const TTestPair& p : pairs) {
    if (p.referenceDia != 0 && p.monitorDia != 0) {
      ++nDia;
      sumDia += p.referenceDia - p.monitorDia;
    }
  }
  if (nDia == 0) return;
  c.dia = RoundToInt16(static_cast<double>(sumDia) / nDia);

  c.mbp = RoundToInt16((c.sys + 2.0 * c.dia) / 3.0);
  c.pp = static_cast<int16_t>(c.sys - c.dia);
  c.exists = true;
  c.valid = (nDia >= 2 && std::abs(c.dia) <= 5 && nSys >= 2 && std::abs(c.sys) <= 10) || (nDia >= 3 && nSys >= 3);
}

}  // namespace sfygox
