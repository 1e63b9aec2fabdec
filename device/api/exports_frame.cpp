// Exports of the library frame: the status byte.
#include <sfygox/sfygox.h>

#include "state.h"

SFX_API uint8_t GetCurrentWizardState(void) { return sfygox::ReadWizardState(); }
