// samplegen: writes the sample archive of monitoring records into a folder.
//   samplegen <folder>            the sample archive
//   samplegen --seeds <folder>    small records that seed the fuzzing of the KVF open path
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "sample_gen.h"

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--seeds") {
    ::mkdir(argv[2], 0777);
    uint8_t code = pulvo::samplegen::WriteFuzzSeeds(argv[2]);
    if (code) std::fprintf(stderr, "samplegen: seeds: code %u\n", code);
    return code ? 1 : 0;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder> | --seeds <folder>\n", argv[0]);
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
