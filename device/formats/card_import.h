// The import of a newest-generation memory card (or a copy of its folder), named by its "device.sig" file:
// the monitor link is pointed at the folder, the generation's monitor object reads the data and writes the
// new KVF file; only the settled patient identifier comes from the import frame.
#pragma once

#include <memory>

#include "formats/import_job.h"
#include "vendal/card_seam.h"

namespace sfygox {

class TCardImportJob final : public TImportJob {
 public:
  ~TCardImportJob() override;  // releases the monitor object and puts the link settings back
  void Save() override;

 protected:
  void Load() override;

 private:
  std::unique_ptr<TVendalMonitor> monitor_;
  TVendalLinkSettings saved_;
  bool settingsChanged_ = false;
};

}  // namespace sfygox
