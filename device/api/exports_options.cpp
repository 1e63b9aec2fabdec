// Exports of the library options that configure the monitor link and the raw-record computations.
#include <sfygox/sfygox.h>

#include "core/export_support.h"
#include "core/shim.h"
#include "kvf/prog_rec.h"
#include "link/link_options.h"
#include "process/meas_process.h"

using namespace sfygox;

namespace {

// Setters refused while a worker runs: 43, or the range status, or the option stored with status 0.
template <typename T>
bool16 SetWhileIdle(T& option, T value, bool inRange, uint8_t rangeStatus) {
  // The busy test comes first, so a bad value sent while a worker runs reports SFX_BUSY and not
  // the range status. Both refusals leave the option as it was.
  if (IsWorkerRunning()) return Fail(SFX_BUSY, SFX_FALSE);
  if (!inRange) return Fail(rangeStatus, SFX_FALSE);
  option = value;
  return Done(SFX_TRUE);
}

// Both values of a switch are valid, so inRange is true, the SFX_OK passed as range status is
// never reported, and a running worker is the one reason for refusal.
bool16 SetSwitch(bool& option, bool16 on) { return SetWhileIdle(option, FromBool16(on), true, SFX_OK); }

}  // namespace

SFX_API bool16 SetLoadMode(int32_t mode) {
  const uint8_t m = ByteArg(mode);
  return SetWhileIdle(Options().loadMode, m, m <= kMaxLoadMode, SFX_WRONG_PROGRAMMING);
}

// The full 32-bit value is tested before the cast, not its ByteArg form as in SetLoadMode. No
// worker test is made, so the mode can change during a run, and success leaves the status of the
// previous call in place.
SFX_API bool16 SetDebugMode(int32_t mode) {
  if (mode < 0 || mode > kMaxDebugMode) return Fail(SFX_VALUE_OUT_OF_RANGE, SFX_FALSE);
  Options().debugMode = static_cast<uint8_t>(mode);
  return SFX_TRUE;
}

SFX_API bool16 SetAppendMode(bool16 on) { return SetSwitch(Options().appendMode, on); }

SFX_API bool16 SetDumpLevel(int32_t level) {
  const uint8_t l = ByteArg(level);
  return SetWhileIdle(Options().dumpLevel, l, l <= kMaxDumpLevel, SFX_WRONG_PROGRAMMING);
}

SFX_API bool16 UseMonType(int32_t type) {
  const uint8_t t = ByteArg(type);
  return SetWhileIdle(Options().monTypeSelection, t, t <= kMaxMonTypeSelection, SFX_MONITOR_NOT_FOUND);
}

SFX_API bool16 SetUserOptions(int32_t word) {
  // The word is kept even while a worker runs; only the selector waits for an idle library.
  const uint32_t w = static_cast<uint32_t>(word);
  // Storing must stay ahead of the busy test. A caller that gets false with SFX_BUSY has still
  // replaced the word, and has to call again once the library is idle for the type selector to
  // follow it.
  KeepUserOptionWord(w);
  if (IsWorkerRunning()) return Fail(SFX_BUSY, SFX_FALSE);
  SetTypeSelectorFromUserWord(w);
  return Done(SFX_TRUE);
}

SFX_API bool16 SetIgnoreLock(bool16 on) { return SetSwitch(Options().ignoreLock, on); }
SFX_API bool16 SetForceClinMode(bool16 on) { return SetSwitch(Options().forceClinMode, on); }
SFX_API bool16 SetIgnoreAVRFault(bool16 on) { return SetSwitch(Options().ignoreAVRFault, on); }
SFX_API bool16 SetMaskUnusedBits(bool16 on) { return SetSwitch(Options().maskUnusedBits, on); }
SFX_API bool16 SetVesk1as2(bool16 on) { return SetSwitch(Options().vesk1as2, on); }

// SetDiffMethodValue judges the range itself and answers false for a refused method. A running
// worker does not block this setter.
SFX_API bool16 SetDiffMethod(int32_t method) {
  if (!SetDiffMethodValue(ByteArg(method))) return Fail(SFX_VALUE_OUT_OF_RANGE, SFX_FALSE);
  return Done(SFX_TRUE);
}

// Answers the argument exactly as passed, while the option keeps its ByteArg form. The status is
// not touched.
SFX_API int32_t SetIProtocolVersions(int32_t versions) {
  Options().protocolVersions = ByteArg(versions);
  return versions;
}

SFX_API bool16 GetBPSettings(uint16_t* word) {
  if (word == nullptr) return Fail(SFX_NULL_ARGUMENT, SFX_FALSE);
  GetBPSettingsWord(word);
  return Done(SFX_TRUE);
}

SFX_API bool16 SetBPSettings(const uint16_t* word) {
  if (word == nullptr) return Fail(SFX_NULL_ARGUMENT, SFX_FALSE);
  SetBPSettingsWord(word);
  return Done(SFX_TRUE);
}
