/* SfygoX: text options. Caller texts are Windows-1251 and the library maps them to and from the code page 866
 * of its files, unless OEM text is on (the caller then uses code page 866 and texts pass unchanged).
 * None of these functions checks whether a monitor operation runs: call them while none does. */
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

#endif
