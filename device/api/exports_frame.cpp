// Exports of the library frame: the status byte and the release of handles.
#include <sfygox/sfygox.h>

#include "core/handles.h"
#include "core/shim.h"
#include "core/state.h"

using namespace sfygox;

SFX_API uint8_t GetCurrentWizardState(void) { return ReadWizardState(); }

SFX_API bool16 FreeKVFFile(int32_t h) {
  if (!DoFreeKVFFile(h)) {
    SetWizardState(SFX_BAD_KVF_HANDLE);
    return SFX_FALSE;
  }
  return SFX_TRUE;
}

SFX_API bool16 FreeMeasProcess(int32_t p) {
  if (!DoFreeMeasProcess(p)) {
    SetWizardState(SFX_BAD_PROCESS_HANDLE);
    return SFX_FALSE;
  }
  SetWizardState(SFX_OK);
  return SFX_TRUE;
}
