/*
 * Builds the default programming and holds the default and current records as function-local
 * statics, handed out by reference, so a write through either accessor is seen by later callers.
 */
#include "link/programming_records.h"

namespace sfygox {

TProgRec BuiltInDefaultProgRec() {
  TProgRec r;
  BPInfoSetRow(r, kRowNight, {0, 1440, 30});
  BPInfoSetRow(r, kRowDay, {420, 960, 15});
  BPInfoSetRow(r, kRowSpecial, {600, 0, 20});
  BPInfoSetRow(r, kRowMorning, {360, 0, 15});
  BPInfoSetActiveStart(r, 420);
  BPInfoSetActiveEnd(r, 1380);
  BPInfoSetSpecialStart(r, 600);
  BPInfoSetSpecialEnd(r, 600);
  r.modeFlags = 0x3301;
  r.age = 40;
  return r;
}

TProgRec& DefaultProgRec() {
  static TProgRec rec;
  return rec;
}

TProgRec& CurrentProgRec() {
  static TProgRec rec;
  return rec;
}

void ResetProgrammingRecords() {
  // The default must be filled first, since the current record copies it.
  DefaultProgRec() = BuiltInDefaultProgRec();
  CurrentProgRec() = DefaultProgRec();
}

}  // namespace sfygox
