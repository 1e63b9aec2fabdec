// The boundary enumerations the settings name (value kinds, time areas, catalogue parameters, bounds).
#pragma once

#if __has_include(<sfygox/sfygox_enums.h>)
#include <sfygox/sfygox_enums.h>
#else
#include <cstdint>
// Until the library's header carries them: the ordinals the settings use.
typedef uint8_t TValue;
enum { viALL = 0, viSYS = 1, viDIA = 2, viPP = 4, viHRT = 5 };
typedef uint8_t TTimeArea;
enum { taALL24 = 0, taDAY, taNight, taSpec };
typedef uint8_t TParamId;
enum { piAvgMean = 4, piAvgStd = 5, piHyperTI = 11, piHyperMI = 12, piKab1 = 20, piKab2 = 21 };
typedef uint8_t TBndIdx;
enum { bndUndef = 0, bndLL, bndL, bndN, bndH, bndHH };
#endif
