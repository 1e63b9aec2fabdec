// Small routines this part needs before the library's shared text and time utilities are merged in;
// they follow the same rules and are to be folded into those.
#pragma once

#include <cstdint>

namespace sfygox {

// True when t lies in the period [from, to); a period with to < from wraps past midnight.
inline bool TimeInPeriodLocal(int t, int from, int to) {
  if (to < from) return t >= from || t < to;
  return from <= t && t < to;
}

// Upper case of one code-page-866 character (Latin and Cyrillic letters).
inline uint8_t UpCaseCyrLocal(uint8_t c) {
  if ((c >= 97 && c <= 122) || (c >= 160 && c <= 175)) return static_cast<uint8_t>(c - 32);
  if (c >= 224 && c <= 239) return static_cast<uint8_t>(c - 80);
  return c;
}

}  // namespace sfygox
