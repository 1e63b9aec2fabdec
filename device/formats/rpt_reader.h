// The ".RPT" report files: the system's own CSV table (version 3), the older text report layout with its
// 1993 header (version 2) and a dated text report with a fixed 51-line header (version 1). The version is
// told by the first lines; each version has its reader.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/import_job.h"

namespace sfygox {

// The version of a report's text (0 to 3): code 0 with versions 1 to 3; with version 0 the code is 27
// (unknown content or too few lines).
uint8_t RptVersionOfText(std::string_view text, uint8_t& code);
// The same for a file; code 31 when there is no such file, 32 when it cannot be read.
uint8_t ReadRptFileVersion(const std::string& path, uint8_t& code);

TReadOutcome ReadRptVersion3(std::string_view text);
TReadOutcome ReadRptVersion2(std::string_view text);
// sourceName: the file name without folder and extension, the identifier when the report has none.
TReadOutcome ReadRptVersion1(std::string_view text, const std::string& sourceName);
// The reader of the text's version (27 and no exam for version 0).
TReadOutcome ReadRptText(std::string_view text, const std::string& sourceName);

class TRptImportJob final : public TImportJob {
 protected:
  void Load() override;
};

}  // namespace sfygox
