// The record's aorta length as the dialogs edit it: a whole number of centimetres that the pulse-wave
// velocity accepts from 20 to 100; anything else, or none, is stored as 0 (the record has none).
#pragma once

namespace pulvo {

class TBPCustomSpinEdit;

inline constexpr int kAortaLengthMin = 20;
inline constexpr int kAortaLengthMax = 100;

// A spin edit for the length: whole numbers from 0 to 100, 20 to 100 being the normal range.
void SetupAortaEdit(TBPCustomSpinEdit& edit);
// The length a field holds for the record: its rounded value in 20..100, else 0.
int AortaLengthOf(const TBPCustomSpinEdit& edit);
// Shows a stored length: a length of 20..100 as it is, any other as an empty field.
void ShowAortaLength(TBPCustomSpinEdit& edit, int length);

}  // namespace pulvo
