// Fuzzing target of the open path: the input is written as a KVF file into a private folder and
// opened, read whole and written back as a caller would.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "kvf/fuzz/kvf_exercise.h"

namespace {

const std::string& Folder() {
  static const std::string folder = [] {
    char t[] = "/tmp/pulvo-fuzz-XXXXXX";
    return std::string(::mkdtemp(t) ? t : "/tmp");
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = Folder() + "/input.kvf";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  if (!sfygox::ExerciseKVFFile(path)) __builtin_trap();
  ::unlink(path.c_str());
  ::unlink((Folder() + "/input.tmp").c_str());
  return 0;
}
