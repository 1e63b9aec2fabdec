// How a monitor of the older generations reports a reading's outcome and what started it: its error codes
// and, for the models with a cause byte, the cause codes of a directory entry. Each table also says what a
// correct reader makes of a code (the error index and comment, the cause), numbered as the callers' records
// number them, so that tests can hold a download against the monitor's own view.
#pragma once

#include <cstdint>
#include <string>

namespace monitorsim {

// ---- Error codes ----

// The error index (0..43, 43 unknown) a reader gives a monitor error code.
uint8_t ErrorIndexOfCode(uint8_t code);
// The comment a reader writes for a code it does not know: "E" and the code; empty for a known code.
std::string CommentOfCode(uint8_t code);
// The code a monitor reports for an error index (0 for none, 255 for the unknown index).
uint8_t CodeOfErrorIndex(uint8_t index);

inline constexpr uint8_t kUnknownErrorIndex = 43;

// ---- Causes ----

// What started a reading, numbered as the callers' TMeasCause.
enum class SimCause : uint8_t {
  kUnknown = 0,
  kPlanned = 1,
  kRepeat = 2,
  kEventExternal = 3,
  kEventOrto = 4,
  kEventBtnVerif = 5,
  kEventButton = 6,
  kPlannedAfterRst = 8,
  kEventButtonAfterRst = 9,
  kEventExternalAfterRst = 10,
  kEventOrtoAfterRst = 11,
  kEventBtnVerifAfterRst = 12,
  kEventExternalResetAdaptive = 14,
  kEventExternalResetAdaptiveAfterRst = 15,
};

// Bits 7 and 6 of entry byte 0 and the cause byte (entry byte 12, models 3 to 5).
struct CauseBytes {
  uint8_t flags = 0;
  uint8_t code = 0;
};

// How a model writes a cause. Model 2 knows only planned, repeated and button readings (any other cause is
// written as planned); models 3 to 5 write an unknown cause as an event with a cause byte of 0.
CauseBytes EncodeCause(uint8_t model, SimCause cause);
// What a reader makes of the bytes.
SimCause DecodeCause(uint8_t model, CauseBytes bytes);

}  // namespace monitorsim
