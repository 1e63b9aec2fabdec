/*
 * Converts between a spin edit and the plain number the record stores, with 0 standing for an
 * empty field as well as for a length outside 20..100.
 */
#include "preparation/aorta_length.h"

#include "controls/bp_spin_edit.h"
#include "util/rounding.h"

namespace pulvo {

void SetupAortaEdit(TBPCustomSpinEdit& edit) {
  edit.SetValueType(bpInteger);
  edit.SetMinValue(0);
  edit.SetMaxValue(kAortaLengthMax);
  edit.SetMinRangeValue(kAortaLengthMin);
  edit.SetMaxRangeValue(kAortaLengthMax);
}

int AortaLengthOf(const TBPCustomSpinEdit& edit) {
  if (edit.IsEmpty()) return 0;
  // Rounding comes before the range check: 19.4 becomes 19 and yields 0, 100.4 becomes 100 and is
  // kept.
  const auto value = static_cast<int>(RoundHalfEven(edit.GetValue()));
  return value >= kAortaLengthMin && value <= kAortaLengthMax ? value : 0;
}

void ShowAortaLength(TBPCustomSpinEdit& edit, int length) {
  const bool none = length < kAortaLengthMin || length > kAortaLengthMax;
  edit.SetValue(none ? 0.0f : static_cast<float>(length));
  edit.SetIsEmpty(none);
}

}  // namespace pulvo
