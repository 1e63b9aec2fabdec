// Names, keys and units of the value kinds, time areas and bound zones, in both library languages.
#pragma once

#include <sfygox/sfygox_enums.h>
#include "analysis/text_pair.h"

namespace sfygox {

struct TValueKindText {
  const char* key;  // used in bound names
  TextPair longName;
  TextPair shortName;
  TextPair unit;
};

struct TTimeAreaText {
  const char* key;
  TextPair longName;
  TextPair shortName;
};

// Value kinds 0 to 27; an out-of-range kind gives the texts of viALL (all empty).
const TValueKindText& ValueKindText(int v);
// Time areas 0 to 3; an out-of-range area gives empty texts.
const TTimeAreaText& TimeAreaText(int a);
// "LL", "L", "N", "H", "HH"; empty for bndUndef.
const char* BoundKey(int k);
// The default word of a zone ("Low", "Possibly low", "Norm", "Possibly high", "High"); empty for bndUndef.
const TextPair& DefaultZoneWord(int k);

}  // namespace sfygox
