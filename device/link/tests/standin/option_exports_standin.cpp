// The option setters the link's tests call, for as long as the library's own shims of the options are not
// in the tree (the tests' CMakeLists.txt leaves this file out once they are). They store into the link's
// options as the shims do: busy 43, a value out of range its state, else stored with status 0.
#include <sfygox/sfygox.h>

#include "api/shim.h"
#include "api/state.h"
#include "link/link_options.h"

namespace {

bool16 Store(bool ok, uint8_t refused, void (*store)(int32_t), int32_t value) {
  if (sfygox::IsWorkerRunning()) {
    sfygox::SetWizardState(SFX_BUSY);
    return SFX_FALSE;
  }
  if (!ok) {
    sfygox::SetWizardState(refused);
    return SFX_FALSE;
  }
  store(value);
  sfygox::SetWizardState(SFX_OK);
  return SFX_TRUE;
}

}  // namespace

SFX_API bool16 SetLoadMode(int32_t mode) {
  const auto m = static_cast<uint8_t>(mode);
  return Store(m <= sfygox::kMaxLoadMode, SFX_WRONG_PROGRAMMING,
               [](int32_t v) { sfygox::Options().loadMode = static_cast<uint8_t>(v); }, m);
}

SFX_API bool16 SetDumpLevel(int32_t level) {
  const auto l = static_cast<uint8_t>(level);
  return Store(l <= sfygox::kMaxDumpLevel, SFX_WRONG_PROGRAMMING,
               [](int32_t v) { sfygox::Options().dumpLevel = static_cast<uint8_t>(v); }, l);
}

SFX_API bool16 SetAppendMode(bool16 on) {
  return Store(true, 0, [](int32_t v) { sfygox::Options().appendMode = v != 0; }, sfygox::FromBool16(on));
}

SFX_API bool16 SetMaskUnusedBits(bool16 on) {
  return Store(true, 0, [](int32_t v) { sfygox::Options().maskUnusedBits = v != 0; }, sfygox::FromBool16(on));
}

SFX_API bool16 SetIgnoreLock(bool16 on) {
  return Store(true, 0, [](int32_t v) { sfygox::Options().ignoreLock = v != 0; }, sfygox::FromBool16(on));
}

SFX_API bool16 SetIgnoreAVRFault(bool16 on) {
  return Store(true, 0, [](int32_t v) { sfygox::Options().ignoreAVRFault = v != 0; }, sfygox::FromBool16(on));
}

SFX_API int32_t SetIProtocolVersions(int32_t versions) {
  sfygox::Options().protocolVersions = static_cast<uint8_t>(versions);
  return versions;
}

SFX_API bool16 SetCloseMonitorAfterSaveKVFFile(bool16 on) {
  if (sfygox::IsWorkerRunning()) {
    sfygox::SetWizardState(SFX_BUSY);
    return SFX_FALSE;
  }
  sfygox::Options().closeAfterSave = sfygox::FromBool16(on);
  return SFX_TRUE;
}
