/* SfygoX: the raw record of one reading. An open record is a process handle 1..30000 from OpenMeasProcess
 * or OpenCurrentMeasProcess until FreeMeasProcess. */
#ifndef SFYGOX_PROCESS_H
#define SFYGOX_PROCESS_H

#include "sfygox_types.h"

/* Frees the raw record. An invalid handle: SFX_BAD_PROCESS_HANDLE, false; else SFX_OK, true. */
SFX_API bool16 FreeMeasProcess(int32_t p);

#endif
