// Fuzzing of the ".RPT" readers: the version test and the reader of whatever version the input is.
#include <string_view>

#include "formats/fuzz/reader_check.h"
#include "formats/rpt_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  sfygox::CheckOutcome(sfygox::ReadRptText(text, "FUZZNAME"));
  return 0;
}
