/*
 * Connects the exchange interface to the working readers and writers. Exports and imports pass
 * their status code through Finish, which stores it and turns it into the boolean answer; the GDT
 * operations and the version test return their codes directly and store nothing here.
 */
#include "formats/formats_exchange.h"

#include "core/shim.h"
#include "core/state.h"
#include "formats/export_driver.h"
#include "formats/import_job.h"
#include "formats/rpt_reader.h"
#include "gdt/gdt_request.h"
#include "gdt/gdt_summary.h"

namespace sfygox {
namespace {

bool16 Finish(uint8_t status) {
  SetWizardState(status);
  return ToBool16(status == 0);
}

class TFormatsExchange final : public ExchangeBackend {
 public:
  bool16 ExportData(const SfxExportRec* rec) override { return Finish(DoExportData(rec)); }
  int32_t DecodeGDTInfoFile(const char* path, SfxDataTransferTitleLib* title, SfxGDTPatDataLib* patient) override {
    return DoDecodeGDTInfoFile(path, title, patient);
  }
  uint8_t ExportToGDT(const std::string& kvfPath, const std::string& gdtPath, const SfxDataTransferTitleLib& title,
                      const SfxGDTPatDataLib& patient) override {
    // The qualified name is needed: inside the class the plain name finds the member, not the free
    // function.
    return sfygox::ExportToGDT(kvfPath, gdtPath, TitleFromCaller(&title), PatientFromCaller(&patient));
  }
  bool16 ExportDataToChronosFit(const SfxExportRec* rec, const TExportChronosFitOpt* options) override {
    return Finish(DoExportDataToChronosFit(rec, options));
  }
  bool16 ImportData(SfxImportRec* rec) override { return Finish(DoImportData(rec)); }
  uint8_t ReadRptFileVersion(const std::string& path, uint8_t& code) override {
    return sfygox::ReadRptFileVersion(path, code);
  }
};

}  // namespace

ExchangeBackend& FormatsExchangeBackend() {
  // Built on the first call and kept until the program ends.
  static TFormatsExchange backend;
  return backend;
}

}  // namespace sfygox
