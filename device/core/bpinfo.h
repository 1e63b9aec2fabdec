// The tests that a caller's record carries the text buffers an export needs. (The programming record's
// copy to and from the library's 147-byte record is kvf/prog_rec_boundary.h.)
#pragma once

#include <sfygox/sfygox.h>

#include "kvf/prog_rec_boundary.h"

namespace sfygox {

// The record and its six text pointers (_MonType .. _PatName) are not null.
bool CheckBPInfoLib(const SfxBPInfoLib* rec);
// The record and its _Comment, _MonErrStr and _EditStatus pointers are not null.
bool CheckMeasRecLib(const SfxMeasRecLib* rec);
// The record and all 17 of its text pointers are not null.
bool CheckPatDataLib(const SfxPatDataLib* rec);
// The record, both revision-text pointers and the option-letter pointer are not null.
bool CheckExtBPInfo(const SfxExtBPInfo* rec);

}  // namespace sfygox
