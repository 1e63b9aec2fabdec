/* SfygoX monitor operations: control of the long operations that run on the library's worker thread.
 * A caller starts an operation, then polls InProgress every few milliseconds, shows GetPercentDone,
 * may call SetUserBreak, and reads GetCurrentWizardState once InProgress turns false. */
#ifndef SFYGOX_MONITOR_H
#define SFYGOX_MONITOR_H

#include "sfygox_types.h"

/* True while a worker operation runs. The final status is in place before this turns false. */
SFX_API bool16 InProgress(void);

/* Progress of the running (or last) operation in percent, 0..100. */
SFX_API uint8_t GetPercentDone(void);

/* Asks the running operation to stop; it ends with status 21 (or 2 when a partial download was saved).
 * The status is not touched by this call. */
SFX_API void SetUserBreak(void);

#endif
