// The ".XLA" files of an outside ABPM program: text lines of TAB-separated items with the patient, the
// test's start and thresholds, then one line per reading.
#pragma once

#include <string_view>

#include "formats/import_job.h"

namespace sfygox {

TReadOutcome ReadXlaText(std::string_view text);

class TXlaImportJob final : public TImportJob {
 protected:
  void Load() override;
};

}  // namespace sfygox
