// Exports of the monitor operations: operation control.
#include <sfygox/sfygox.h>

#include "shim.h"
#include "state.h"

SFX_API bool16 InProgress(void) { return sfygox::ToBool16(sfygox::IsWorkerRunning()); }

SFX_API uint8_t GetPercentDone(void) { return static_cast<uint8_t>(sfygox::ReadPercentDone() & 0xFF); }

SFX_API void SetUserBreak(void) { sfygox::SetUserBreakFlag(1); }
