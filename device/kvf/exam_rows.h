// The rows of an exam as they are stored: the 45-byte reading row, the 29-byte extended row and the
// 613-byte patient block, each with one reader and one writer at the offsets of its table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "kvf/byte_order.h"

namespace sfygox {

// Row kinds (byte 31 of a reading row).
inline constexpr uint8_t kRowReading = 0;
inline constexpr uint8_t kRowEvent = 1;
inline constexpr uint8_t kRowSkipped = 2;

// Event types as callers number them (the row stores type - 1).
inline constexpr uint8_t kEventPowerOn = 1;
inline constexpr uint8_t kEventButton = 2;
inline constexpr uint8_t kEventDiary = 3;
inline constexpr uint8_t kEventMedication = 4;

// Monitor error codes: 44 of them (0 none .. 43); a larger stored code is turned into text at load.
inline constexpr uint8_t kErrorCodeCount = 44;

// Widths of a row's texts: its comment and its edit status code.
inline constexpr size_t kCommentWidth = 25;
inline constexpr size_t kEditCodeWidth = 2;

// One reading, event or skipped slot (45 bytes). Events keep their duration in `sys`, the voice-note
// index in `dia` and their type minus 1 in `flag`.
struct TReadingRow {
  static constexpr size_t kSize = 45;
  int16_t number = 0;          // 0: reading number as the monitor numbered it (events: 0)
  int16_t time = 0;            // 2: minutes after midnight of the start day
  uint8_t seconds = 0;         // 4
  TShortString<kCommentWidth> comment;    // 5
  uint8_t kind = kRowReading;  // 31
  int16_t sys = 0;             // 32: systolic pressure, or the duration of an event
  int16_t mbp = 0;             // 34
  int16_t dia = 0;             // 36: diastolic pressure, or the voice-note index of an event
  int16_t hr = 0;              // 38
  uint8_t error = 0;           // 40: monitor error code (TErrIdx), 0 none
  TShortString<kEditCodeWidth> editCode;  // 41: edit status code, empty when the reading is included
  uint8_t flag = 0;            // 44: event type minus 1

  void ReadFrom(std::span<const uint8_t> b);
  void WriteTo(std::span<uint8_t> b) const;
  bool IsReading() const { return kind == kRowReading; }
  bool IsEvent() const { return kind == kRowEvent; }
  bool operator==(const TReadingRow&) const = default;
};

// Extended data of a row (29 bytes, stored in the MEASURESEXT chunk).
struct TExtRow {
  static constexpr size_t kSize = 29;
  uint8_t noExtData = 0;            // 0: 1 when the row carries none of the data below
  uint8_t cause = 0;                // 1: TMeasCause
  int16_t vbat = -1;                // 2: _VBAT battery voltage code
  int16_t mapBeforeTsr1 = 0;        // 4: _MAP_Before_Tsr1
  uint8_t mapBeforeActivity = 0;    // 6: _MAP_Before_Activity
  uint8_t anglesBefore[4] = {15, 15, 15, 15};  // 7: X, Y, Z, Z1 (TAngleCode 0..15)
  uint8_t posChangesBefore = 0;     // 11
  int16_t tempBefore = -1;          // 12
  int16_t mapAfterTsr2 = 0;         // 14: _MAP_After_Tsr2
  uint8_t mapAfterActivity = 0;     // 16
  uint8_t anglesAfter[4] = {15, 15, 15, 15};   // 17
  uint8_t posChangesAfter = 0;      // 21
  int8_t optionCase = -1;           // 22: _MAP_OptionCase, -1 none
  uint16_t sensorSerial = 0;        // 23: _MAP_SN
  uint8_t sysA = 0;                 // 25: _SYS_A auscultatory systolic
  uint8_t diaA = 0;                 // 26: _DIA_A auscultatory diastolic
  uint8_t unused[2] = {0, 0};       // 27

  void ReadFrom(std::span<const uint8_t> b);
  void WriteTo(std::span<uint8_t> b) const;
  bool operator==(const TExtRow&) const = default;
};

// Cause codes that older files hold for causes no longer in use, and what they become at load.
inline constexpr uint8_t kCauseNotUsed0 = 7;             // mcNotUsed0
inline constexpr uint8_t kCauseEventExternal = 3;        // mcEventExternal
inline constexpr uint8_t kCauseNotUsed1 = 13;            // mcNotUsed1
inline constexpr uint8_t kCauseEventExternalAfterRst = 10;  // mcEventExternalAfterRst

// Patient block (613 bytes): 18 length-prefixed texts at fixed offsets, kept as the raw bytes.
enum class TPatField : uint8_t {
  NumISTBOL, Otd, Palata, preComment, Address, Phone, Age, Sex, Height, Weight,
  OldReason,  // older reason field, not offered to callers
  Reason2, Doctor, Physician, LPU, Terapiya, RukaIMang, KachSna,
};
inline constexpr size_t kPatFieldCount = 18;

struct TPatFieldDef {
  uint16_t offset;
  uint8_t maxChars;
};
inline constexpr std::array<TPatFieldDef, kPatFieldCount> kPatFields = {{
    {0, 10}, {11, 6}, {18, 8}, {27, 62}, {90, 62}, {153, 10}, {164, 3}, {168, 3}, {172, 3}, {176, 3},
    {180, 39}, {220, 74}, {295, 20}, {316, 20}, {337, 62}, {400, 62}, {463, 74}, {538, 74},
}};

struct TPatientBlock {
  static constexpr size_t kSize = 613;
  std::array<uint8_t, kSize> raw{};

  std::string Get(TPatField f) const;
  void Set(TPatField f, std::string_view text);  // cut to the field's width
  bool LengthValid(TPatField f) const;
  void Clear() { raw.fill(0); }
  bool operator==(const TPatientBlock&) const = default;
};

}  // namespace sfygox
