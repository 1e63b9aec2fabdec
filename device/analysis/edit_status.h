// The eight edit statuses of a reading row: the two-character code the row carries, whether only the
// library sets it, and its description in both library languages.
#pragma once

#include <cstdint>

#include <sfygox/sfygox_enums.h>
#include "analysis/text_pair.h"
#include "kvf/prog_rec.h"

namespace sfygox {

struct TEditStatusDef {
  bool automatic;  // set by the library only
  TextPair text;
};

// The code of a status ("" for an included reading, "EE", "AE", ...); esManualEdit's for any other value.
const char* EditStatusCode(int status);

// The status's row; any value beyond the table gives the row of esManualEdit.
const TEditStatusDef& EditStatusDef(int status);

}  // namespace sfygox
