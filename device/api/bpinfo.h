// The caller's programming record (SfxBPInfoLib) and the library's 147-byte record, both ways, and the tests
// that a caller's record carries the text buffers an export needs.
#pragma once

#include <sfygox/sfygox.h>

#include "kvf/prog_rec.h"

namespace sfygox {

// The record and its six text pointers (_MonType .. _PatName) are not null.
bool CheckBPInfoLib(const SfxBPInfoLib* rec);
// The record and its _Comment, _MonErrStr and _EditStatus pointers are not null.
bool CheckMeasRecLib(const SfxMeasRecLib* rec);
// The record and all 17 of its text pointers are not null.
bool CheckPatDataLib(const SfxPatDataLib* rec);
// The record, both revision-text pointers and the option-letter pointer are not null.
bool CheckExtBPInfo(const SfxExtBPInfo* rec);

// Into the library's record, through its setters so that rows, mirrors and period words agree: identifier
// and name mapped in and cut to 8 and 16 characters; the night row spans the whole day; the twelve
// additional intervals go to rows 4..15 only when the caller gives them.
void BPInfoToProgRec(const SfxBPInfoLib& src, TProgRec& dst);
// Out of the library's record; the monitor texts and the lock state are not touched.
void ProgRecToBPInfo(const TProgRec& src, SfxBPInfoLib& dst);

}  // namespace sfygox
