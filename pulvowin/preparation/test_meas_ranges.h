// The bounds of the verification readings' fields, as plain computations: the monitor's reading numbers
// of the six slots stay ascending, and the physician's DIA of a row stays below its SYS.
#pragma once

#include <array>
#include <optional>

namespace pulvo {

inline constexpr int kTestSlotCount = 6;

// The bounds of one slot's reading-number field, and whether its number had to go.
struct TNumberRange {
  int Low = 1;
  int High = 1;
  bool Emptied = false;
  bool operator==(const TNumberRange&) const = default;
};

// Slots 1 to 6 in order (3 before, 3 after the monitoring), each with its number or none. A field's
// lower bound is one more than the nearest filled field before it (1 without one), its upper bound one
// less than the nearest filled field after it (the record's reading count without one). A number below
// its lower bound goes (the field becomes empty), and the fields after it see it gone.
std::array<TNumberRange, kTestSlotCount> TestNumberRanges(const std::array<std::optional<int>, kTestSlotCount>& numbers,
                                                         int readingCount);

// The physician's SYS and DIA bounds of a row (SYS 50 to 280, DIA 20 to 250), narrowed so that DIA stays
// below SYS; a value of 0 counts as none (the field is emptied).
inline constexpr int kDoctorSysMin = 50, kDoctorSysMax = 280, kDoctorDiaMin = 20, kDoctorDiaMax = 250;
struct TDoctorRanges {
  int SysLow = kDoctorSysMin, SysHigh = kDoctorSysMax;
  int DiaLow = kDoctorDiaMin, DiaHigh = kDoctorDiaMax;
  bool SysEmptied = false, DiaEmptied = false;
  bool operator==(const TDoctorRanges&) const = default;
};
TDoctorRanges TestDoctorRanges(std::optional<int> sys, std::optional<int> dia);

}  // namespace pulvo
