// The chronobiology export: the readings of an exam as comma-separated values for an outside rhythm
// analysis program, one column per chosen value kind (file name + ".asc").
#pragma once

#include <array>
#include <string>

#include "formats/exporter.h"

namespace sfygox {

inline constexpr int kChronosColumns = 22;

// The switches in the order of the caller's record (TExportChronosFitOpt): pulse pressure before heart rate.
using TChronosSwitches = std::array<bool, kChronosColumns>;

class TChronosFitExporter final : public TExporter {
 public:
  TChronosFitExporter(const std::string& folder, TKVFFile* dataFile, const TChronosSwitches& switches)
      : TExporter(folder, dataFile, ".asc"), switches_(switches) {}
  void Write() override;

 private:
  TChronosSwitches switches_;
};

}  // namespace sfygox
