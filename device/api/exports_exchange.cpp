// Exports of the exchange family: exports to text, chronobiology and GDT files, GDT request files, and the
// import of foreign files.
#include <sfygox/sfygox.h>

#include <cstring>
#include <string>

#include "api/shim.h"
#include "api/state.h"
#include "formats/export_driver.h"
#include "formats/import_job.h"
#include "formats/rpt_reader.h"
#include "gdt/gdt_request.h"
#include "gdt/gdt_summary.h"

using namespace sfygox;

namespace {

bool16 Finish(uint8_t status) {
  SetWizardState(status);
  return ToBool16(status == SFX_OK);
}

}  // namespace

SFX_API bool16 ExportData(const SfxExportRec* rec) { return Finish(DoExportData(rec)); }

SFX_API int32_t DecodeGDTInfoFile(const char* path, SfxDataTransferTitleLib* title, SfxGDTPatDataLib* patient) {
  return DoDecodeGDTInfoFile(path, title, patient);
}

SFX_API bool16 ExportDataToGDT(const SfxExportRec* rec, const char* answerName, const SfxDataTransferTitleLib* title,
                               const SfxGDTPatDataLib* patient) {
  return Finish(DoExportDataToGDT(rec, answerName, title, patient));
}

SFX_API bool16 ExportDataToChronosFit(const SfxExportRec* rec, const TExportChronosFitOpt* options) {
  return Finish(DoExportDataToChronosFit(rec, options));
}

SFX_API bool16 ImportData(SfxImportRec* rec) { return Finish(DoImportData(rec)); }

SFX_API uint8_t GetRptFileVersion(const char* path) {
  if (path == nullptr) {
    SetWizardState(SFX_NULL_ARGUMENT);
    return 0;
  }
  uint8_t code = SFX_OK;
  const uint8_t version = ReadRptFileVersion(std::string(path, ::strnlen(path, 255)), code);
  SetWizardState(code);
  return version;
}
