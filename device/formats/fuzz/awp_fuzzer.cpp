// Fuzzing of the ".AWP" reader together with the INI-text reader under it.
#include <string_view>

#include "formats/awp_reader.h"
#include "formats/fuzz/reader_check.h"
#include "formats/ini_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  sfygox::CheckOutcome(sfygox::ReadAwpText(text, "FUZZNAME"));
  auto ini = sfygox::TIniText::FromText(text);
  for (const auto& line : ini->Lines())
    if (line.size() > 255) __builtin_trap();
  (void)ini->ReadString("Signature", "[ACCUWIN PRO", "x");
  return 0;
}
