// The text report in the older report layout (name + ".RPT", export file type 2): the layout the RPT reader
// takes as its version 2.
#pragma once

#include <string>

#include "formats/exporter.h"

namespace sfygox {

// The signature line of the older report layout (line 3), and of the RPT files read as version 2.
inline constexpr const char* kOldReportSignature = "Nimbrel 1993";

class TTextReportExporter final : public TExporter {
 public:
  TTextReportExporter(const std::string& folder, TKVFFile* dataFile) : TExporter(folder, dataFile, ".RPT") {}
  void Write() override;
};

}  // namespace sfygox
