// Fuzzing target of the open path: the input is written as a KVF file into a private folder in memory
// (/dev/shm where there is one, so that the syncs of a save cost nothing) and opened, read whole, saved
// and opened again as a caller would.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "kvf/fuzz/kvf_exercise.h"

namespace {

const std::string& Folder() {
  static const std::string folder = [] {
    struct stat st {};
    std::string t = ::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm/pulvo-fuzz-XXXXXX"
                                                                         : "/tmp/pulvo-fuzz-XXXXXX";
    const std::string made = ::mkdtemp(t.data()) ? t : "/tmp";
    std::atexit([] { ::rmdir(Folder().c_str()); });
    return made;
  }();
  return folder;
}

void Remove(const std::string& name) { ::unlink((Folder() + "/" + name).c_str()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = Folder() + "/input.kvf";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  if (!sfygox::ExerciseKVFFile(path)) __builtin_trap();
  for (const char* name : {"input.kvf", "input.tmp", "input.damaged", "input-2.damaged"}) Remove(name);
  return 0;
}
