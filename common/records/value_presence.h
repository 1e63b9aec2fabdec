// Whether a record holds values of a kind. The library's IsValueInFile says whether the record can have
// them at all (the pulse-wave slots are there, the aorta length is usable); a record of a monitor that
// stores the slots may still have no valid value in them. Columns, charts, tables and report pages show
// a kind only when the record holds a valid value of it: empty axes and pages of "---" tell the doctor
// nothing.
#pragma once

#include <cstdint>
#include <sfygox/sfygox.h>

namespace pulvo {

// The record can have values of the kind and at least one reading holds a valid one (pulse-wave kinds
// before their values are worked out: the record can have them).
inline bool HoldsValidValues(int32_t fileHandle, int32_t kind) {
  if (IsValueInFile(fileHandle, kind) == SFX_FALSE) return false;
  // The pulse-wave values are worked out once for a record (CalcExtParams); before that nothing tells
  // whether there will be valid ones, and the kind counts as held.
  if (kind >= vidPdt && ExtParamsCalculated(fileHandle) == SFX_FALSE) return true;
  // The smallest valid value fails with status 51 when no reading has one.
  GetValueMinR(fileHandle, kind);
  return GetCurrentWizardState() == 0;
}

}  // namespace pulvo
