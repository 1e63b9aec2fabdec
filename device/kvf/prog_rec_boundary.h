// Copying a programming record to and from the callers' record TBPInfoLib, field by field, through the
// setters that keep the schedule rows and the period words in step.
#pragma once

#include <sfygox/sfygox_records.h>

#include "kvf/prog_rec.h"

namespace sfygox {

// Caller texts are mapped to the file's code page (unless OEM text is on) and cut to 8 and 16 characters.
void BPInfoToProgRec(const SfxBPInfoLib& in, TProgRec& rec);
// Fills the fields of the record that the programming record holds; the others are left alone.
void ProgRecToBPInfo(const TProgRec& rec, SfxBPInfoLib& out);

}  // namespace sfygox
