// The one seam between the exported exchange functions and the readers and writers of the exchange and
// foreign formats. Each operation takes the caller's arguments as the export received them (ExportToGDT the
// paths the export built), makes its own checks, sets the status byte where its export does, and answers the
// export's result.
//
// The base class is the library without format readers and writers: requests are checked, then a file it
// cannot read answers as an unknown format (27) and an export as a refused request (51). The back end in use
// is the formats' own (formats_exchange.h) unless another is installed (SetExchangeBackend).
#pragma once

#include <sfygox/sfygox.h>

#include <cstdint>
#include <string>

namespace sfygox {

class ExchangeBackend {
 public:
  virtual ~ExchangeBackend();

  virtual bool16 ExportData(const SfxExportRec* rec);
  // 0 read, 1 no such file, 2 not readable; the status is not touched.
  virtual int32_t DecodeGDTInfoFile(const char* path, SfxDataTransferTitleLib* title, SfxGDTPatDataLib* patient);
  // The writer's result code for the KVF file and the answer file path.
  virtual uint8_t ExportToGDT(const std::string& kvfPath, const std::string& gdtPath,
                              const SfxDataTransferTitleLib& title, const SfxGDTPatDataLib& patient);
  virtual bool16 ExportDataToChronosFit(const SfxExportRec* rec, const TExportChronosFitOpt* options);
  virtual bool16 ImportData(SfxImportRec* rec);
  // The version of a report file (0 when not recognised) and the reader's code (0, 27, 31 or 32).
  virtual uint8_t ReadRptFileVersion(const std::string& path, uint8_t& code);
};

ExchangeBackend& CurrentExchangeBackend();
// Installs a back end (kept, not owned); null restores the default.
void SetExchangeBackend(ExchangeBackend* backend);

}  // namespace sfygox
