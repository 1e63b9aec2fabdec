#include "reading_codes.h"

#include <array>

namespace monitorsim {
namespace {

// Runs of monitor codes and the error index of their first code; within a run the index rises with the code.
struct CodeRun {
  uint8_t firstCode;
  uint8_t lastCode;
  uint8_t firstIndex;
};
constexpr std::array<CodeRun, 6> kErrorRuns{{
    {0, 0, 0},       // no error
    {80, 99, 1},     // cancelled .. pneumatics error
    {60, 67, 21},    // undefined errors 1..8
    {58, 58, 29},    // cuff application error
    {59, 59, 30},    // cuff application error, second kind
    {68, 79, 31},    // undefined errors 9..20
}};

constexpr uint8_t kUnknownCode = 255;

// Cause bytes of the event readings of models 3 to 5; the first row of a cause is how the monitor writes
// it, later rows are codes that older firmware also sends.
struct EventCode {
  uint8_t code;
  SimCause cause;
};
constexpr std::array<EventCode, 12> kEventCodes{{
    {1, SimCause::kEventExternal},
    {16, SimCause::kEventExternal},
    {2, SimCause::kEventOrto},
    {4, SimCause::kEventBtnVerif},
    {8, SimCause::kEventButton},
    {33, SimCause::kEventExternalAfterRst},
    {48, SimCause::kEventExternalAfterRst},
    {34, SimCause::kEventOrtoAfterRst},
    {36, SimCause::kEventBtnVerifAfterRst},
    {40, SimCause::kEventButtonAfterRst},
    {64, SimCause::kEventExternalResetAdaptive},
    {96, SimCause::kEventExternalResetAdaptiveAfterRst},
}};

constexpr uint8_t kRepeatFlag = 0x80;
constexpr uint8_t kEventFlag = 0x40;
constexpr uint8_t kAfterResetBit = 0x20;

}  // namespace

uint8_t ErrorIndexOfCode(uint8_t code) {
  for (const CodeRun& r : kErrorRuns)
    if (code >= r.firstCode && code <= r.lastCode) return static_cast<uint8_t>(r.firstIndex + (code - r.firstCode));
  return kUnknownErrorIndex;
}

std::string CommentOfCode(uint8_t code) {
  return ErrorIndexOfCode(code) == kUnknownErrorIndex ? "E" + std::to_string(code) : std::string();
}

uint8_t CodeOfErrorIndex(uint8_t index) {
  for (const CodeRun& r : kErrorRuns) {
    const int span = r.lastCode - r.firstCode;
    if (index >= r.firstIndex && index <= r.firstIndex + span) return static_cast<uint8_t>(r.firstCode + (index - r.firstIndex));
  }
  return kUnknownCode;
}

CauseBytes EncodeCause(uint8_t model, SimCause cause) {
  CauseBytes b;
  if (cause == SimCause::kRepeat) {
    b.flags = kRepeatFlag;
    return b;
  }
  if (model == 2) {
    if (cause == SimCause::kEventButton) b.flags = kEventFlag;
    return b;
  }
  if (cause == SimCause::kPlannedAfterRst) {
    b.code = kAfterResetBit;
    return b;
  }
  if (cause == SimCause::kUnknown) {
    b.flags = kEventFlag;  // an event whose cause byte names no cause
    return b;
  }
  for (const EventCode& e : kEventCodes) {
    if (e.cause == cause) {
      b.flags = kEventFlag;
      b.code = e.code;
      return b;
    }
  }
  return b;  // planned (and a cause the model cannot write)
}

SimCause DecodeCause(uint8_t model, CauseBytes bytes) {
  if ((bytes.flags & kRepeatFlag) != 0) return SimCause::kRepeat;
  const bool event = (bytes.flags & kEventFlag) != 0;
  if (model == 2) return event ? SimCause::kEventButton : SimCause::kPlanned;
  if (!event) return (bytes.code & kAfterResetBit) != 0 ? SimCause::kPlannedAfterRst : SimCause::kPlanned;
  for (const EventCode& e : kEventCodes)
    if (e.code == bytes.code) return e.cause;
  return SimCause::kUnknown;
}

}  // namespace monitorsim
