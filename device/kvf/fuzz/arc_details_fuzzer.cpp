// Fuzzing target of the archive index's reader: the input is listed as the one file of a private folder,
// and what the index lists must be what opening the file and loading its exam gives, with the file left as
// it was.
#include <cstdlib>
#include <string>
#include <vector>

#include "kvf/fuzz/arc_details_check.h"

namespace {

std::string PrivateFolder() {
  char t[] = "/tmp/pulvo-fuzz-arc-XXXXXX";
  return std::string(::mkdtemp(t) ? t : "/tmp");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string listed = PrivateFolder(), index = PrivateFolder(), other = PrivateFolder();
  const std::vector<uint8_t> bytes(data, data + size);
  const sfygox::TArcCheck c = sfygox::CheckArcDetails(bytes, listed, index, other);
  if (!c.agree || !c.untouched) __builtin_trap();
  return 0;
}
