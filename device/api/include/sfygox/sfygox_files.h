/* SfygoX: KVF files and their exams. An open file is a handle 1..1000 from OpenKVFFile until FreeKVFFile. */
#ifndef SFYGOX_FILES_H
#define SFYGOX_FILES_H

#include "sfygox_types.h"

/* Frees the file and its exam. Raw records opened from it stay open and usable, but those of their
 * functions that need the file then fail with SFX_BAD_KVF_HANDLE.
 * An invalid handle: SFX_BAD_KVF_HANDLE, false. On success the status is left as it was. */
SFX_API bool16 FreeKVFFile(int32_t h);

#endif
