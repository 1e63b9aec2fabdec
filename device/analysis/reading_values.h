// The values of one reading that the evaluation, the catalogue and the exporters use: the basic values of
// the row, activity and position data, the extended pulse-wave values, each with the test correction where
// it applies; whether a value is valid for a reading and whether the exam can hold the kind at all; and the
// derived reading properties (body position, movement, measurement quality, smallest and largest values).
// Every row index is first masked with 2047; a row beyond the exam's rows counts as no reading.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include <sfygox/sfygox_enums.h>
#include "kvf/exam_data.h"

namespace sfygox {

inline constexpr int kAortaLenMin = 20;
inline constexpr int kAortaLenMax = 100;

// The stored value of kind 1 to 8 of a reading row (0 for other kinds).
int16_t GetReadingValue(const TExamData& exam, int kind, int row);
// Kind 1 to 8 is present: no monitor error and the value (or the values it is made of) not 0.
bool IsValuePresent(const TExamData& exam, int kind, int row);
float ActivityValue(const TExamData& exam, int row);
float PositionChangeRate(const TExamData& exam, int row);

// The correction switch is on and the computed correction is valid.
bool TestCorrActive(const TExamData& exam);

// Facts of the exam that the per-reading tests need; keeping them spares a scan of all rows for every
// value asked. Those that need a scan are found on first use.
class TValueContext {
 public:
  explicit TValueContext(const TExamData& exam);
  bool CorrectionActive() const { return correctionActive_; }
  int16_t Correction(int kind) const { return correction_[kind]; }  // kinds 1..4 (SYS, DIA, MBP, PP)
  int AortaLen() const { return aortaLen_; }
  bool MapInFile() const;
  bool BatteryInFile() const;
  int Height() const;

 private:
  const TExamData& exam_;
  bool correctionActive_;
  int16_t correction_[5];
  int aortaLen_;
  mutable std::optional<bool> mapInFile_;
  mutable std::optional<bool> batteryInFile_;
  mutable std::optional<int> height_;
};

float GetCorrectedValue(const TExamData& exam, int kind, int row);
float GetCorrectedValue(const TExamData& exam, const TValueContext& ctx, int kind, int row);
bool IsValueValid(const TExamData& exam, int kind, int row);
bool IsValueValid(const TExamData& exam, const TValueContext& ctx, int kind, int row);
// The corrected values (GetCorrectedValue) of kinds 1 to 5 and the presence (IsValuePresent) of kinds 1 to
// 6 of one row, found in one look-up; index 0 unused.
struct TBasicValues {
  float value[viHRT + 1];
  bool present[viDP + 1];
};
TBasicValues GetBasicValues(const TExamData& exam, const TValueContext& ctx, int row);

// The validity and, when valid, the corrected value of one kind for one row.
struct TValueCell {
  float value;  // 0 when not valid
  bool valid;
};
// The cells of one kind for rows 0 .. cells.size() - 1, as IsValueValid and GetCorrectedValue answer row by
// row (row 0 and rows beyond the exam's rows have no valid value).
void ValueColumn(const TExamData& exam, const TValueContext& ctx, int kind, std::span<TValueCell> cells);
bool IsValueInFile(const TExamData& exam, int kind);
bool IsValueInFile(const TExamData& exam, const TValueContext& ctx, int kind);

bool ExtParamsCalculated(const TExamData& exam);
bool IsMeasCauseInFile(const TExamData& exam);
bool IsMAPDataValid(const TExamData& exam, int row);
bool IsMAPDataInFile(const TExamData& exam);
bool IsBatteryDataInFile(const TExamData& exam);
uint8_t GetBodyPosition(const TExamData& exam, int row);
bool MovedDuringReading(const TExamData& exam, int row);
TMeasQuality GetMeasQuality(const TExamData& exam, int row);
bool HasValidValue(const TExamData& exam, int kind);
// The smallest (largest) corrected value of a kind over all reading rows with a valid value; false with
// 32767 (-32767) when there is none.
bool GetValueMin(const TExamData& exam, int kind, float& value);
bool GetValueMax(const TExamData& exam, int kind, float& value);
// The patient's height in the patient block as a whole number; 0 when it is not one.
int PatientHeight(const TExamData& exam);

}  // namespace sfygox
