// Exports of the exchange and foreign formats; the formats' back end does the work.
#include <sfygox/sfygox.h>

#include <string>

#include "core/codepage.h"
#include "core/export_support.h"
#include "core/shim.h"
#include "formats/exchange_backend.h"
#include "link/monitor_backend.h"
#include "util/text.h"

using namespace sfygox;

// Hands most calls unchanged to the current exchange back end, and the Vendal import to the
// monitor back end. ExportDataToGDT and GetRptFileVersion do more: they convert the caller's
// paths, stop before the back end if a path cannot be converted, and turn the back end's code into
// the status.
SFX_API bool16 ExportData(const SfxExportRec* rec) { return CurrentExchangeBackend().ExportData(rec); }

SFX_API int32_t DecodeGDTInfoFile(const char* path, SfxDataTransferTitleLib* title, SfxGDTPatDataLib* patient) {
  return CurrentExchangeBackend().DecodeGDTInfoFile(path, title, patient);
}

SFX_API bool16 ExportDataToGDT(const SfxExportRec* rec, const char* answerName, const SfxDataTransferTitleLib* title,
                               const SfxGDTPatDataLib* patient) {
  if (rec == nullptr || answerName == nullptr || title == nullptr || patient == nullptr || rec->aFileName == nullptr ||
      rec->ExportPath == nullptr)
    return Fail(SFX_NULL_ARGUMENT, SFX_FALSE);
  std::string kvfPath, folder, name;
  if (!PathFromCaller(rec->aFileName, kvfPath, SFX_EXPORTREC_FILENAME_SIZE) ||
      !PathFromCaller(rec->ExportPath, folder, SFX_EXPORTREC_EXPORTPATH_SIZE) || !PathFromCaller(answerName, name))
    return Fail(SFX_FILE_NOT_FOUND, SFX_FALSE);
  // Trimming comes before the test for empty, so a path of blanks counts as missing.
  kvfPath = TrimBlanks(kvfPath);
  folder = TrimBlanks(folder);
  if (kvfPath.empty() || folder.empty()) return Fail(SFX_NULL_ARGUMENT, SFX_FALSE);
  // "/out" becomes "/out/" while "/out/" stays, so the name can simply be appended. back() needs
  // the test for empty above.
  if (folder.back() != '/') folder += '/';
  name = TrimBlanks(name);
  if (name.empty()) return Fail(SFX_NULL_ARGUMENT, SFX_FALSE);
  // The answer's name comes from the request of another system: it names a file of the export folder and
  // nothing else.
  if (name.find('/') != std::string::npos || name == "." || name == "..") return Fail(SFX_FILE_NOT_FOUND, SFX_FALSE);
  const uint8_t code = CurrentExchangeBackend().ExportToGDT(kvfPath, folder + name, *title, *patient);
  // The code becomes the status on success too.
  SetWizardState(code);
  return ToBool16(code == SFX_OK);
}

SFX_API bool16 ExportDataToChronosFit(const SfxExportRec* rec, const TExportChronosFitOpt* options) {
  return CurrentExchangeBackend().ExportDataToChronosFit(rec, options);
}

SFX_API bool16 ImportVendalDataToKVF(const char* sourceFolder, const char* targetPath) {
  return CurrentMonitorBackend().ImportVendalDataToKVF(sourceFolder, targetPath);
}

SFX_API bool16 ImportData(SfxImportRec* rec) { return CurrentExchangeBackend().ImportData(rec); }

SFX_API uint8_t GetRptFileVersion(const char* path) {
  uint8_t code = SFX_OK;
  std::string p;
  // A null path is not refused: it reaches the back end as an empty one.
  if (path != nullptr && !PathFromCaller(path, p)) return Fail(SFX_FILE_NOT_FOUND, uint8_t{0});
  const uint8_t version = CurrentExchangeBackend().ReadRptFileVersion(p, code);
  // Only these four codes reach the status; with others this function leaves it alone. The version
  // is returned either way.
  if (code == SFX_OK || code == SFX_UNKNOWN_FILE_VERSION || code == SFX_FILE_NOT_FOUND || code == SFX_FILE_READ_ERROR)
    SetWizardState(code);
  return version;
}
