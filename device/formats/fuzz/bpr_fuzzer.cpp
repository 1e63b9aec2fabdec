// Fuzzing of the ".BPR" reader (the XML parser with network access and entity expansion off).
#include <string_view>

#include "formats/bpr_reader.h"
#include "formats/fuzz/reader_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sfygox::CheckOutcome(sfygox::ReadBprText(std::string_view(reinterpret_cast<const char*>(data), size)));
  return 0;
}
