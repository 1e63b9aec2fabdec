// Writes the records of the signal display tests that the sample archive does not have, with the
// project's own sample generator:
//   silent_tones.kvf  pressure, ECG and tone channels from a monitor whose auscultatory mode was off
//   signal_fixtures <folder>
#include <cstdio>
#include <string>

#include "sample_gen.h"

using namespace pulvo::samplegen;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: signal_fixtures <folder>\n");
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/";
  TProfile silent = ArchiveProfiles()[0];
  silent.fileName = "silent_tones.kvf";
  silent.patId = "SIL00001";
  silent.hours = 2;
  silent.auscultatory = false;
  if (const uint8_t code = WriteSample(silent, folder + silent.fileName)) {
    std::fprintf(stderr, "could not write %s: code %d\n", silent.fileName.c_str(), code);
    return 1;
  }
  return 0;
}
