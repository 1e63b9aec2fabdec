// samplegen: writes the sample archive of monitoring records into a folder.
//   samplegen <folder>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "sample_gen.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  std::string folder = argv[1];
  if (!folder.empty() && folder.back() != '/') folder += '/';
  ::mkdir(argv[1], 0777);
  int failed = 0;
  for (const auto& p : pulvo::samplegen::ArchiveProfiles()) {
    std::string path = folder + p.fileName;
    uint8_t code = pulvo::samplegen::WriteSample(p, path);
    if (code != 0) {
      std::fprintf(stderr, "samplegen: %s: code %u\n", path.c_str(), code);
      ++failed;
    }
  }
  return failed ? 1 : 0;
}
