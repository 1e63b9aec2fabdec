// The ".BPR" files of an outside ABPM program: an XML document with the patient's data and the
// examination's start and measurements. Read with libxml2 without network access, without loading an
// outside DTD and without expanding entities.
#pragma once

#include <string_view>

#include "formats/import_job.h"

namespace sfygox {

TReadOutcome ReadBprText(std::string_view text);

class TBprImportJob final : public TImportJob {
 protected:
  void Load() override;
};

}  // namespace sfygox
