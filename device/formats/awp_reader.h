// The ".AWP" files of an outside ABPM program: one test of an Oscar, Oscar 2 or Accutracker monitor as INI
// keys: the configuration string of the monitor, the patient's name and thresholds, the start and one
// hexadecimal string per reading.
#pragma once

#include <string_view>

#include "formats/import_job.h"

namespace sfygox {

class TIniText;

TReadOutcome ReadAwpIni(const TIniText& ini, std::string_view sourceName);
TReadOutcome ReadAwpText(std::string_view text, std::string_view sourceName);

class TAwpImportJob final : public TImportJob {
 protected:
  void Load() override;
};

}  // namespace sfygox
