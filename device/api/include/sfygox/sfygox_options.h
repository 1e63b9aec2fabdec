/* SfygoX: library options. Text options: caller texts are Windows-1251 and the library maps them to and from
 * the code page 866 of its files, unless OEM text is on (the caller then uses code page 866 and texts pass
 * unchanged). The text options, SetDebugMode, SetDiffMethod and SetIProtocolVersions do not check whether a
 * monitor operation runs: call them while none does. The other setters answer SFX_BUSY (false, option
 * unchanged) while one runs. */
#ifndef SFYGOX_OPTIONS_H
#define SFYGOX_OPTIONS_H

#include "sfygox_types.h"

/* Stores the 16-bit value as the OEM mode: 0 maps texts, any other value passes them unchanged. No status. */
SFX_API void EnableOEMCharSet(bool16 on);
/* The stored OEM mode value as it was given (0 after loading). No status. */
SFX_API bool16 IsOEMCharSetEnable(void);

/* Language of the library's own texts (byte argument): 0 English, 1 Russian; SFX_OK.
 * A value above 1: SFX_VALUE_OUT_OF_RANGE, the language stays. */
SFX_API void SetCodePage(int32_t language);
/* The language of the library's own texts. No status. */
SFX_API uint8_t GetCurrentCodePage(void);

/* Stores the locale string handed to the monitor version texts, cut to 255 characters, not mapped;
 * NULL stores an empty text. No status. */
SFX_API void SetLocale(const char* text);

/* How raw records are downloaded (byte): 0 none, 1 all, 2 those of doubtful readings. 43; 25 above 2; 0. */
SFX_API bool16 SetLoadMode(int32_t mode);
/* 39 above 1; stored with the status left. */
SFX_API bool16 SetDebugMode(int32_t mode);
/* The save worker appends to an existing file. 43; 0. */
SFX_API bool16 SetAppendMode(bool16 on);
/* Memory dump level (byte, 0..4). 43; 25; 0. */
SFX_API bool16 SetDumpLevel(int32_t level);
/* Monitor types searched (byte, 0..2; 1 leaves out the older generations). 43; 7 above 2; 0. */
SFX_API bool16 UseMonType(int32_t type);
/* The user option word (bit 0x2 is added when bit 0x100 is set). 43; 0. */
SFX_API bool16 SetUserOptions(int32_t word);
/* Monitor link switches. 43; 0. */
SFX_API bool16 SetIgnoreLock(bool16 on);
SFX_API bool16 SetForceClinMode(bool16 on);
SFX_API bool16 SetIgnoreAVRFault(bool16 on);
SFX_API bool16 SetMaskUnusedBits(bool16 on);
SFX_API bool16 SetVesk1as2(bool16 on);
/* Differentiation method of the raw-record derivatives (byte, 0..2). 39; 0. */
SFX_API bool16 SetDiffMethod(int32_t method);
/* Protocol versions tried by the monitor search (byte): 4 the table-driven link, 2 the classic link.
 * Answers its argument; no status. */
SFX_API int32_t SetIProtocolVersions(int32_t versions);
/* The set-up rule word (0 turns the start-time check of a programming off). 42 null pointer; status 0. */
SFX_API bool16 GetBPSettings(uint16_t* word);
SFX_API bool16 SetBPSettings(const uint16_t* word);

#endif
