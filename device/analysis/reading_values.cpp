/*
 * Turns the rows of an exam into values by kind, and tells whether a value is present, valid, or
 * to be expected in the file at all. The public functions mask the row index, find the row and
 * hand it to ValueOfReading and ValidOfReading, which hold the rules for each kind. TValueContext
 * carries what those rules need for the whole exam, so a loop over rows should build one and pass
 * it on; the overloads without it build a new one on each call. A missing value comes back as 0,
 * so validity has to be asked for separately.
 */
#include "analysis/reading_values.h"

#include <cmath>
#include <utility>

#include "analysis/catalogue.h"
#include "analysis/exam_eval_state.h"
#include "analysis/rounding.h"
#include "kvf/ext_param_table.h"
#include "kvf/kvf_file.h"
#include "process/mon_info.h"
#include "util/text.h"

namespace sfygox {
namespace {

constexpr int kModeFlagAuscultatory = 13;

// The row at a masked index, or null beyond the exam's rows.
const TReadingRow* RowAt(const TExamData& exam, int& row) {
  // The masked index is written back to the caller, who then uses it for the extended row as well.
  row &= kIndexMask;
  return exam.HasRow(row) ? &exam.Row(row) : nullptr;
}

const TReadingRow* ReadingAt(const TExamData& exam, int& row) {
  // Existing rows that hold no reading, such as events, also give null.
  const TReadingRow* r = RowAt(exam, row);
  return r != nullptr && r->IsReading() ? r : nullptr;
}

bool InRange(int x, int lo, int hi) { return lo <= x && x <= hi; }

bool AortaLenUsable(int len) { return InRange(len, kAortaLenMin, kAortaLenMax); }

// The option case of the position sensor, taken unsigned.
unsigned OptionCase(const TExtRow& e) { return static_cast<uint8_t>(e.optionCase); }

// The value of an extended-parameter slot for a reading number, when the table holds one.
bool SlotValue(const TExamData& exam, int slot, int number, double& value) {
  // value is written only on success, so a caller's starting value survives a failure.
  if (!exam.extParams || exam.extParams->IsPresent(slot, number) == 0) return false;
  int16_t v = 0;
  if (!exam.extParams->GetValue(slot, number, v)) return false;
  value = v;
  return true;
}

bool SlotPresent(const TExamData& exam, int slot, int number) {
  return exam.extParams && exam.extParams->IsPresent(slot, number) != 0;
}

// Asks about the slot for the exam as a whole, where SlotPresent asks about one reading number.
bool SlotExists(const TExamData& exam, int slot) { return exam.extParams && exam.extParams->HasParam(slot); }

// The slot that carries a pulse-wave kind straight from the raw record; 0 for the computed kinds.
int SlotOfKind(int kind) {
  // Two slots serve two kinds each: viSdia is what slot 5 leaves of 100, and viPPA relates the
  // pulse pressure to slot 9. ValueOfReading handles both before it falls back to the plain slot
  // value.
  switch (kind) {
    case vidPdt: return 1;
    case viRWTT: return 2;
    case viAIx: return 4;
    case viSsys: case viSdia: return 5;
    case viSYSao: return 6;
    case viDIAao: return 7;
    case viMBPao: return 8;
    case viPPao: case viPPA: return 9;
    case viAIxao: return 10;
    case viED: return 11;
    case viSEVR: return 12;
    default: return 0;
  }
}

// Aortic pulse-wave velocity from the reflected wave's transit time and the aorta length.
bool PulseWaveVelocity(const TExamData& exam, const TValueContext& ctx, int number, double& pwv) {
  double rwtt = 0;
  // A transit time of 0 is refused because it is the divisor below.
  if (!AortaLenUsable(ctx.AortaLen()) || !SlotValue(exam, 2, number, rwtt) || rwtt == 0) return false;
  // A length of 50 and a transit time of 200 give 50 * 2.58 * 10 / 200 = 6.45.
  pwv = ctx.AortaLen() * 2.58 * 10.0 / rwtt;
  return true;
}

// The stored value of kind 1 to 8 of row r (index row, already masked); 0 for other kinds.
int16_t StoredValue(const TExamData& exam, const TReadingRow& r, int kind, int row) {
  switch (kind) {
    case viSYS: return r.sys;
    case viDIA: return r.dia;
    case viMBP: return r.mbp;
    case viPP: return static_cast<int16_t>(r.sys - r.dia);
    case viHRT: return r.hr;
    // The product is rounded to a whole number after the division: 121 * 67 = 8107 gives 81.
    case viDP: return RoundToInt16(static_cast<double>(static_cast<float>(r.sys * r.hr)) / 100.0);
    case viSYS_A: return exam.ExtRow(row).sysA;
    case viDIA_A: return exam.ExtRow(row).diaA;
    default: return 0;
  }
}

// Whether kind 1 to 8 is present in row r (index row, already masked).
bool StoredValuePresent(const TExamData& exam, const TReadingRow& r, int kind, int row) {
  // A reading with a device error has no value present, whatever numbers its row holds.
  // StoredValue does not make this test.
  if (r.error != 0) return false;
  switch (kind) {
    case viSYS: return r.sys != 0;
    case viDIA: return r.dia != 0;
    case viMBP: return r.mbp != 0;
    case viPP: return r.sys != 0 && r.dia != 0;
    case viHRT: return r.hr != 0;
    case viDP: return r.sys != 0 && r.hr != 0;
    case viSYS_A: return exam.ExtRow(row).sysA != 0;
    case viDIA_A: return exam.ExtRow(row).diaA != 0;
    default: return false;
  }
}

int CorrectedBasic(const TExamData& exam, const TValueContext& ctx, const TReadingRow& r, int kind, int row) {
  int v = StoredValue(exam, r, kind, row);
  // Only the pressures are shifted. The pulse pressure gets an offset of its own on top of the
  // stored difference, and viDP stays based on the uncorrected systolic value.
  if (ctx.CorrectionActive() && kind >= viSYS && kind <= viPP) v += ctx.Correction(kind);
  return v;
}

// The corrected value of kind 0 to 8 of a reading row.
float BasicValue(const TExamData& exam, const TValueContext& ctx, const TReadingRow& r, int kind, int row) {
  return r.error != 0 ? 0.0f : static_cast<float>(CorrectedBasic(exam, ctx, r, kind, row));
}

float PlainSlotValue(const TExamData& exam, int slot, int number) {
  double x = 0;
  // Slot 0 stands for a kind without a slot and gives 0, as does a reading without an entry.
  return slot != 0 && SlotValue(exam, slot, number, x) ? static_cast<float>(x) : 0.0f;
}

bool MapTest(const TExtRow& e, bool withY) {
  const uint8_t* a = e.anglesBefore;
  // An angle of 15 or more makes the row unusable. withY adds the second angle to the test.
  return a[0] < 15 && (!withY || a[1] < 15) && a[2] < 15;
}

bool MapUsable(const TExamData& exam, const TExtRow& e) {
  // The option case is unsigned, so a negative one such as -1 becomes 255 and is turned away here.
  if (!exam.extRowsPresent || e.noExtData != 0 || OptionCase(e) > 5) return false;
  const unsigned m = OptionCase(e);
  // Option cases 0 and 5 do without the second angle, and GetBodyPosition does not use it for them
  // either.
  return MapTest(e, m != 0 && m != 5);
}

// GetCorrectedValue's rule for reading row r (index row, already masked). Inline, so that a loop over many
// rows of one kind named at compile time (ValueColumn) chooses the rule once.
inline float ValueOfReading(const TExamData& exam, const TValueContext& ctx, const TReadingRow& r, int kind,
                            int row) {
  const TExtRow& e = exam.ExtRow(row);
  const int number = r.number;
  double x = 0;
  double pwv = 0;
  switch (kind) {
    case viALL: case viSYS: case viDIA: case viMBP: case viPP: case viHRT: case viDP: case viSYS_A:
    case viDIA_A:
      return BasicValue(exam, ctx, r, kind, row);
    case viAct:
      return static_cast<float>(e.mapBeforeActivity / 20.0);
    case viNmv:
      return PositionChangeRate(exam, row);
    case viVbat:
      return static_cast<float>(e.vbat / 1000.0);
    case viSdia:
      // Slot 5 holds a percentage: an entry of 38 gives 38 for viSsys and 62 for viSdia.
      return SlotValue(exam, 5, number, x) ? static_cast<float>(100.0 - x) : 0.0f;
    case viPWVao:
      return PulseWaveVelocity(exam, ctx, number, pwv) ? static_cast<float>(pwv) : 0.0f;
    case viPPA: {
      // The entry is the divisor, so 0 is treated like a missing one.
      if (r.error != 0 || !SlotValue(exam, 9, number, x) || x == 0) return 0.0f;
      // The corrected pulse pressure as a percentage of the slot value: 50 against 40 gives 125.
      return static_cast<float>(CorrectedBasic(exam, ctx, r, viPP, row) / x * 100.0);
    }
    case viCAVIao: {
      // Presence is tested on the stored pressures, because a correction would turn a missing 0
      // into a number.
      if (!StoredValuePresent(exam, r, viSYS, row) || !StoredValuePresent(exam, r, viDIA, row)) return 0.0f;
      if (!PulseWaveVelocity(exam, ctx, number, pwv)) return 0.0f;
      const double s = CorrectedBasic(exam, ctx, r, viSYS, row);
      const double d = CorrectedBasic(exam, ctx, r, viDIA, row);
      // Equal or non-positive pressures give no stiffness value rather than a division by zero.
      if (s <= 0 || d <= 0 || s == d) return 0.0f;
      // With a velocity of 8 and pressures of 120 and 80 this is 64 * ln(1.5) / (40 * 130) * 2000,
      // about 9.98.
      return static_cast<float>(pwv * pwv * std::log(s / d) / ((s - d) * 130.0) * 2000.0);
    }
    case viIE: {
      // The height is a divisor, so one that is missing or negative gives no value.
      if (!AortaLenUsable(ctx.AortaLen()) || ctx.Height() <= 0) return 0.0f;
      if (!SlotValue(exam, 2, number, x) || x == 0) return 0.0f;
      return static_cast<float>(x / ctx.Height());
    }
    default:
      // Kinds taken straight from a slot end here; for a kind that has none, SlotOfKind gives 0
      // and the value is 0.
      return PlainSlotValue(exam, SlotOfKind(kind), number);
  }
}

// IsValueValid's rule for reading row r (index row, already masked); inline for the same reason.
inline bool ValidOfReading(const TExamData& exam, const TValueContext& ctx, const TReadingRow& r, int kind,
                           int row) {
  const TExtRow& e = exam.ExtRow(row);
  const int number = r.number;
  switch (kind) {
    case viALL:
      // viALL stands for no single value, so there is nothing that could be valid.
      return false;
    case viSYS: case viDIA: case viMBP: case viPP: case viHRT: case viDP: case viSYS_A: case viDIA_A:
      return StoredValuePresent(exam, r, kind, row);
    case viAct: case viNmv:
      // The rate of position changes divides by mapBeforeTsr1, so a row without it has no valid
      // value.
      return MapUsable(exam, e) && e.mapBeforeTsr1 > 0;
    case viVbat:
      // -1 marks a row without a battery value. The test for the whole file is stricter and wants
      // at least one value above 0.
      return ctx.BatteryInFile() && e.vbat != -1;
    case viPWVao:
      return AortaLenUsable(ctx.AortaLen()) && SlotPresent(exam, 2, number);
    case viCAVIao:
      return StoredValuePresent(exam, r, viSYS, row) && StoredValuePresent(exam, r, viDIA, row) &&
             AortaLenUsable(ctx.AortaLen()) && SlotPresent(exam, 2, number);
    case viIE:
      return AortaLenUsable(ctx.AortaLen()) && ctx.Height() > 0 && SlotPresent(exam, 2, number);
    default: {
      const int slot = SlotOfKind(kind);
      return slot != 0 && SlotPresent(exam, slot, number);
    }
  }
}

}  // namespace

int16_t GetReadingValue(const TExamData& exam, int kind, int row) {
  const TReadingRow* r = RowAt(exam, row);
  // Gives the uncorrected number even for a row with a device error; IsValuePresent is the
  // function that looks at the error.
  return r != nullptr ? StoredValue(exam, *r, kind, row) : int16_t{0};
}

bool IsValuePresent(const TExamData& exam, int kind, int row) {
  const TReadingRow* r = RowAt(exam, row);
  return r != nullptr && StoredValuePresent(exam, *r, kind, row);
}

float ActivityValue(const TExamData& exam, int row) {
  if (RowAt(exam, row) == nullptr) return 0.0f;
  return static_cast<float>(exam.ExtRow(row).mapBeforeActivity / 20.0);
}

float PositionChangeRate(const TExamData& exam, int row) {
  if (RowAt(exam, row) == nullptr) return 0.0f;
  const TExtRow& e = exam.ExtRow(row);
  // Without position changes the rate is 0, and a zero mapBeforeTsr1 would divide by zero.
  if (e.posChangesBefore == 0 || e.mapBeforeTsr1 == 0) return 0.0f;
  // Scaled to 60 units of mapBeforeTsr1: 6 changes over 900 give 0.4.
  return static_cast<float>(e.posChangesBefore * 60.0 / e.mapBeforeTsr1);
}

bool TestCorrActive(const TExamData& exam) {
  // The correction has to be switched on in the exam and also have been worked out as valid.
  return exam.testCorrEnabled != 0 && EvalState(exam).correction.valid;
}

TValueContext::TValueContext(const TExamData& exam)
    : exam_(exam), correctionActive_(TestCorrActive(exam)), correction_{0, 0, 0, 0, 0}, aortaLen_(exam.aortaLen) {
  // The offsets are copied when the context is built, so one made before the correction changes
  // goes on using the old ones.
  const TTestCorrection& c = EvalState(exam).correction;
  correction_[viSYS] = c.sys;
  correction_[viDIA] = c.dia;
  correction_[viMBP] = c.mbp;
  correction_[viPP] = c.pp;
}

bool TValueContext::MapInFile() const {
  // The answer may take a pass over all rows, so it is worked out at the first request and then
  // kept. A context must therefore not be used on after the rows have changed.
  if (!mapInFile_) mapInFile_ = IsMAPDataInFile(exam_);
  return *mapInFile_;
}

bool TValueContext::BatteryInFile() const {
  // Kept after the first request for the same reason as the map flag.
  if (!batteryInFile_) batteryInFile_ = IsBatteryDataInFile(exam_);
  return *batteryInFile_;
}

int TValueContext::Height() const {
  // Spares parsing the patient's text again for each row.
  if (!height_) height_ = PatientHeight(exam_);
  return *height_;
}

float GetCorrectedValue(const TExamData& exam, int kind, int row) {
  return GetCorrectedValue(exam, TValueContext(exam), kind, row);
}

float GetCorrectedValue(const TExamData& exam, const TValueContext& ctx, int kind, int row) {
  const TReadingRow* r = ReadingAt(exam, row);
  return r != nullptr ? ValueOfReading(exam, ctx, *r, kind, row) : 0.0f;
}

bool IsValueValid(const TExamData& exam, int kind, int row) {
  return IsValueValid(exam, TValueContext(exam), kind, row);
}

bool IsValueValid(const TExamData& exam, const TValueContext& ctx, int kind, int row) {
  const TReadingRow* r = ReadingAt(exam, row);
  return r != nullptr && ValidOfReading(exam, ctx, *r, kind, row);
}

TBasicValues GetBasicValues(const TExamData& exam, const TValueContext& ctx, int row) {
  TBasicValues b{};
  const TReadingRow* r = RowAt(exam, row);
  // A row that does not exist leaves all values at 0 and all presence flags false.
  if (r == nullptr) return b;
  // GetCorrectedValue gives 0 for a row that is no reading; IsValuePresent does not look at the kind. Each
  // kind is named, so that the rule of each is chosen at compile time.
  auto value = [&](int kind) { return r->IsReading() ? BasicValue(exam, ctx, *r, kind, row) : 0.0f; };
  auto present = [&](int kind) { return StoredValuePresent(exam, *r, kind, row); };
  b.value[viSYS] = value(viSYS), b.value[viDIA] = value(viDIA), b.value[viMBP] = value(viMBP);
  b.value[viPP] = value(viPP), b.value[viHRT] = value(viHRT);
  b.present[viSYS] = present(viSYS), b.present[viDIA] = present(viDIA), b.present[viMBP] = present(viMBP);
  // For viDP only the presence is filled in; its value stays 0.
  b.present[viPP] = present(viPP), b.present[viHRT] = present(viHRT), b.present[viDP] = present(viDP);
  return b;
}

void ValueColumn(const TExamData& exam, const TValueContext& ctx, int kind, std::span<TValueCell> cells) {
  auto fill = [&](auto cellOf) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
      // Cell i belongs to row i. The index is a variable of its own because ReadingAt masks it in
      // place.
      int row = static_cast<int>(i);
      const TReadingRow* r = ReadingAt(exam, row);
      cells[i] = r != nullptr ? cellOf(*r, row) : TValueCell{0.0f, false};
    }
  };
  // The kind is named at compile time, so that its rule is chosen once rather than for every row.
  auto column = [&]<int kKind>() {
    fill([&](const TReadingRow& r, int row) {
      const bool valid = ValidOfReading(exam, ctx, r, kKind, row);
      // An invalid value is stored as 0, even where GetCorrectedValue would return a number for
      // it.
      return TValueCell{valid ? ValueOfReading(exam, ctx, r, kKind, row) : 0.0f, valid};
    });
  };
  const bool known = [&]<int... kKinds>(std::integer_sequence<int, kKinds...>) {
    // Compares kind with each number below kValueKindCount. The first match fills the column and
    // yields true, which ends the chain, so at most one column is worked out.
    return ((kind == kKinds ? (column.template operator()<kKinds>(), true) : false) || ...);
  }(std::make_integer_sequence<int, kValueKindCount>{});
  // An unknown kind still fills every cell, so the caller finds no old contents there.
  if (!known) fill([](const TReadingRow&, int) { return TValueCell{0.0f, false}; });
}

bool IsValueInFile(const TExamData& exam, int kind) { return IsValueInFile(exam, TValueContext(exam), kind); }

bool IsValueInFile(const TExamData& exam, const TValueContext& ctx, int kind) {
  switch (kind) {
    case viSYS_A: case viDIA_A:
      // Needs a file, a monitor that can deliver these values, and the flag for them in the exam's
      // header.
      return exam.File() != nullptr && MonHasAuscValues(exam.File()->MonInfo()) &&
             ((exam.header.modeFlags >> kModeFlagAuscultatory) & 1u) != 0;
    case viAct: case viNmv:
      return ctx.MapInFile();
    case viVbat:
      return ctx.BatteryInFile();
    case viPWVao: case viCAVIao:
      // Both kinds derive from the pulse-wave velocity, which takes the aorta length and the
      // transit time in slot 2.
      return AortaLenUsable(ctx.AortaLen()) && SlotExists(exam, 2);
    case viIE:
      return ctx.Height() > 0 && SlotExists(exam, 2);
    default:
      // The remaining kinds up to viVbat are stored in the rows themselves and count as in the
      // file, even if no reading has a valid one; HasValidValue tests that as well.
      if (kind >= 0 && kind <= viVbat) return true;
      return SlotOfKind(kind) != 0 && SlotExists(exam, SlotOfKind(kind));
  }
}

bool ExtParamsCalculated(const TExamData& exam) { return exam.extParams != nullptr; }

// The cause is a field of the extended rows, so it is known only when those are present.
bool IsMeasCauseInFile(const TExamData& exam) { return exam.extRowsPresent; }

bool IsMAPDataValid(const TExamData& exam, int row) {
  if (RowAt(exam, row) == nullptr) return false;
  return MapUsable(exam, exam.ExtRow(row));
}

bool IsMAPDataInFile(const TExamData& exam) {
  if (!exam.extRowsPresent) return false;
  // One usable row is enough, and the search stops there.
  for (int i = 1; i <= exam.rowCount; ++i)
    if (MapUsable(exam, exam.ExtRow(i))) return true;
  return false;
}

bool IsBatteryDataInFile(const TExamData& exam) {
  if (!exam.extRowsPresent) return false;
  for (int i = 1; i <= exam.rowCount; ++i) {
    const TExtRow& e = exam.ExtRow(i);
    // Looks for a real voltage, so neither 0 nor the marker -1 is enough.
    if (e.noExtData == 0 && e.vbat > 0) return true;
  }
  return false;
}

uint8_t GetBodyPosition(const TExamData& exam, int row) {
  // 12 is the answer when the position cannot be told: no such row, an option case above 5, or
  // angles of 15 in the general case. 0 means that there are angles but they fit none of the
  // patterns.
  if (RowAt(exam, row) == nullptr) return 12;
  const TExtRow& e = exam.ExtRow(row);
  const unsigned m = OptionCase(e);
  if (m > 5) return 12;
  const int a = e.anglesBefore[0], b = e.anglesBefore[1], c = e.anglesBefore[2], d = e.anglesBefore[3];
  auto in = [](int x, int lo, int hi) { return lo <= x && x <= hi; };
  // The first match wins and the ranges overlap, so the order matters: a = 4 with c = 4 fits both
  // the second and the third test and gives 5.
  if (m == 0) {
    if (in(a, 5, 9) && in(c, 0, 2)) return 2;
    if ((in(a, 2, 4) || in(a, 10, 12)) && in(c, 2, 5)) return 5;
    if ((in(a, 4, 9) || in(a, 12, 14)) && in(c, 4, 9)) return 13;
    return 0;
  }
  if (m == 5) {
    if (in(c, 12, 14)) return 2;
    if (in(c, 10, 11)) return 5;
    if (in(c, 5, 9)) return 13;
    return 0;
  }
  // The fourth angle separates positions that the first three leave open. With a = 7, b = 7 and c
  // = 13, d = 13 gives 1, d = 7 gives 4 and d = 0 gives 2.
  const bool dOther = !in(d, 6, 8) && !in(d, 12, 14);
  if (a == 15 && b == 15 && c == 15) return 12;
  if (in(a, 5, 9) && in(b, 5, 9) && in(c, 12, 14) && in(d, 12, 14)) return 1;
  if (in(a, 5, 9) && in(b, 5, 9) && in(c, 12, 14) && dOther) return 2;
  if (in(a, 0, 4) && in(b, 5, 9) && in(c, 6, 11) && in(d, 12, 14)) return 3;
  if (in(a, 5, 9) && in(b, 5, 9) && in(c, 12, 14) && in(d, 6, 8)) return 4;
  if (in(a, 9, 11) && in(b, 5, 9) && in(c, 9, 11)) return 5;
  if (in(a, 12, 14) && in(b, 5, 9) && in(c, 6, 8)) return 6;
  if (in(a, 0, 4) && in(b, 5, 9) && in(c, 6, 8) && in(d, 6, 8)) return 7;
  if (in(a, 0, 4) && in(b, 5, 9) && in(c, 6, 8) && dOther) return 8;
  if (in(a, 5, 9) && in(b, 10, 14) && in(c, 6, 8)) return 9;
  if (in(a, 5, 9) && in(b, 0, 4) && in(c, 6, 8)) return 10;
  // A looser test on the third angle alone, kept last so that it does not take rows from the
  // patterns above.
  if (in(c, 0, 5)) return 11;
  return 0;
}

bool MovedDuringReading(const TExamData& exam, int row) {
  if (RowAt(exam, row) == nullptr || !exam.extRowsPresent) return false;
  const TExtRow& e = exam.ExtRow(row);
  const unsigned m = OptionCase(e);
  if (e.noExtData != 0 || m > 5) return false;
  const uint8_t* after = e.anglesAfter;
  // Option cases 0 and 5 look at position changes only and ignore the second angle. The others
  // also count an activity above 20 as movement.
  if (m == 0 || m == 5)
    return after[0] < 15 && after[2] < 15 && e.mapAfterTsr2 > 0 && e.posChangesAfter > 0;
  return after[0] < 15 && after[1] < 15 && after[2] < 15 && e.mapAfterTsr2 > 0 &&
         (e.posChangesAfter > 0 || e.mapAfterActivity > 20);
}

TMeasQuality GetMeasQuality(const TExamData& exam, int row) {
  const TReadingRow* r = ReadingAt(exam, row);
  if (r == nullptr) return mq_NonMeas;
  if (r->error != 0) return mq_Error;
  // The order sets which verdict wins: a reading excluded for its values is out of bounds even if
  // the patient also moved.
  if (ReadingEditState(*r) == esAutoEdit) return mq_OutOfBounds;
  if (MovedDuringReading(exam, row) && exam.ExtRow(row).cause != mcEventOrto) return mq_Motions;
  // Equal values would make the divisor of the ratio zero.
  if (r->mbp == r->dia) return mq_WrongSDRatio;
  // Uses the uncorrected pressures. For 120 / 80 with a mean of 93 the ratio is 27 / 13, about
  // 2.08, and so reliable; exactly 1 or 5 is not.
  const float x = static_cast<float>(static_cast<double>(r->sys - r->mbp) / (r->mbp - r->dia));
  return x > 1.0f && x < 5.0f ? mq_Reliable : mq_WrongSDRatio;
}

bool HasValidValue(const TExamData& exam, int kind) {
  const TValueContext ctx(exam);
  // Asking for the file as a whole first spares the pass over the rows when the kind cannot occur.
  if (!IsValueInFile(exam, ctx, kind)) return false;
  for (int i = 1; i <= exam.rowCount; ++i)
    if (IsValueValid(exam, ctx, kind, i)) return true;
  return false;
}

namespace {

template <typename Better>
bool ExtremeValue(const TExamData& exam, int kind, float start, float& value, Better better) {
  // Set before the test, so after a false result the caller holds the start value, 32767 for the
  // minimum or -32767 for the maximum.
  value = start;
  if (!HasValidValue(exam, kind)) return false;
  const TValueContext ctx(exam);
  for (int i = 1; i <= exam.rowCount; ++i) {
    // Edit statuses are not looked at here, so readings excluded from the evaluation still take
    // part.
    if (!IsValueValid(exam, ctx, kind, i)) continue;
    const float x = GetCorrectedValue(exam, ctx, kind, i);
    if (better(x, value)) value = x;
  }
  return true;
}

}  // namespace

bool GetValueMin(const TExamData& exam, int kind, float& value) {
  return ExtremeValue(exam, kind, 32767.0f, value, [](float x, float best) { return x < best; });
}

bool GetValueMax(const TExamData& exam, int kind, float& value) {
  return ExtremeValue(exam, kind, -32767.0f, value, [](float x, float best) { return x > best; });
}

int PatientHeight(const TExamData& exam) {
  const std::string text = TrimBlanks(exam.patient.Get(TPatField::Height));
  if (text.empty()) return 0;
  std::size_t i = 0;
  bool negative = false;
  if (text[0] == '+' || text[0] == '-') {
    negative = text[0] == '-';
    i = 1;
  }
  if (i >= text.size()) return 0;
  int value = 0;
  for (; i < text.size(); ++i) {
    // Any other character voids the whole text: "175" gives 175, but "175 cm" gives 0, which
    // callers take as no height.
    if (text[i] < '0' || text[i] > '9') return 0;
    value = value * 10 + (text[i] - '0');
    // Stopping here keeps the next multiplication by ten within the range of int.
    if (value > 100000) return 0;
  }
  // A negative number is passed on as it is; the rules that use the height require it to be above
  // 0.
  return negative ? -value : value;
}

}  // namespace sfygox
