// The eight edit statuses of a reading row: the two-character code the row carries, whether only the
// library sets it, and its description in both library languages.
#pragma once

#include <cstdint>

#include "analysis/enums_local.h"
#include "analysis/text_pair.h"

namespace sfygox {

inline constexpr int kEditStatusCount = 8;

struct TEditStatusDef {
  const char* code;  // empty for an included reading
  bool automatic;    // set by the library only
  TextPair text;
};

// The status's row; any value beyond the table gives the row of esManualEdit.
const TEditStatusDef& EditStatusDef(int status);

}  // namespace sfygox
