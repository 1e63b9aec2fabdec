// Fuzzing of the ".XLA" reader.
#include <string_view>

#include "formats/fuzz/reader_check.h"
#include "formats/xla_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The length is passed explicitly, so empty input and embedded zero bytes reach the reader too.
  sfygox::CheckOutcome(sfygox::ReadXlaText(std::string_view(reinterpret_cast<const char*>(data), size)));
  return 0;
}
