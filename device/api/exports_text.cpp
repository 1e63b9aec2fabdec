// Exports of the text options: OEM mode, language of the library's own texts, locale string.
#include <sfygox/sfygox.h>

#include "core/codepage.h"
#include "core/shim.h"
#include "core/state.h"

using namespace sfygox;

SFX_API void EnableOEMCharSet(bool16 on) { SetOEMMode(on); }

SFX_API bool16 IsOEMCharSetEnable(void) { return OEMMode(); }

SFX_API void SetCodePage(int32_t language) {
  const uint8_t value = ByteArg(language);
  if (value > 1) {
    SetWizardState(SFX_VALUE_OUT_OF_RANGE);
    return;
  }
  SetTextLanguage(value);
  SetWizardState(SFX_OK);
}

SFX_API uint8_t GetCurrentCodePage(void) { return TextLanguage(); }

SFX_API void SetLocale(const char* text) { SetLocaleString(StrFromCaller(text, false)); }
