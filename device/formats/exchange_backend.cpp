/*
 * Holds the fallback back end, which checks a request and then refuses it, and the switch that
 * selects the back end in use. The switch is one atomic pointer: SetExchangeBackend stores it,
 * CurrentExchangeBackend reads it, and null selects the formats' own back end. Operations with a
 * boolean answer refuse through Refuse, while the GDT operations and the report version test
 * answer by code alone.
 */
#include "formats/exchange_backend.h"

#include <sys/stat.h>

#include <atomic>

#include "core/export_support.h"
#include "formats/formats_exchange.h"

namespace sfygox {
namespace {

bool16 Refuse(uint8_t code) { return Fail(code, SFX_FALSE); }

bool Exists(const char* path) {
  struct stat st{};
  return path != nullptr && ::stat(path, &st) == 0;
}

bool ExportRecValid(const SfxExportRec* rec) {
  return rec != nullptr && rec->aFileName != nullptr && rec->ExportPath != nullptr;
}

// Exclusive bound: rules 0 to 2 pass, 3 and above are refused.
constexpr uint8_t kIdRules = 3;

ExchangeBackend& DefaultBackend() { return FormatsExchangeBackend(); }

std::atomic<ExchangeBackend*>& Installed() {
  static std::atomic<ExchangeBackend*> installed{nullptr};
  return installed;
}

}  // namespace

ExchangeBackend::~ExchangeBackend() = default;

bool16 ExchangeBackend::ExportData(const SfxExportRec* rec) {
  if (!ExportRecValid(rec)) return Refuse(SFX_NULL_ARGUMENT);
  return Refuse(SFX_BAD_PARAMETER);
}

int32_t ExchangeBackend::DecodeGDTInfoFile(const char* path, SfxDataTransferTitleLib*, SfxGDTPatDataLib*) {
  return Exists(path) ? 2 : 1;
}

uint8_t ExchangeBackend::ExportToGDT(const std::string&, const std::string&, const SfxDataTransferTitleLib&,
                                     const SfxGDTPatDataLib&) {
  return SFX_FILE_SAVE_ERROR;
}

bool16 ExchangeBackend::ExportDataToChronosFit(const SfxExportRec* rec, const TExportChronosFitOpt*) {
  if (!ExportRecValid(rec)) return Refuse(SFX_NULL_ARGUMENT);
  return Refuse(SFX_BAD_PARAMETER);
}

bool16 ExchangeBackend::ImportData(SfxImportRec* rec) {
  if (rec == nullptr || rec->FileName == nullptr || rec->TargetDir == nullptr || rec->NewName == nullptr ||
      rec->ID == nullptr)
    return Refuse(SFX_NULL_ARGUMENT);
  if (rec->ImportIDRule >= kIdRules) return Refuse(SFX_BAD_PARAMETER);
  // Cleared before the file is looked at, so both refusals below leave an empty name.
  rec->NewName[0] = '\0';
  if (!Exists(rec->FileName)) return Refuse(SFX_FILE_NOT_FOUND);
  return Refuse(SFX_UNKNOWN_FILE_VERSION);
}

uint8_t ExchangeBackend::ReadRptFileVersion(const std::string& path, uint8_t& code) {
  code = Exists(path.c_str()) ? SFX_UNKNOWN_FILE_VERSION : SFX_FILE_NOT_FOUND;
  return 0;
}

ExchangeBackend& CurrentExchangeBackend() {
  // Loaded once, so the null test and the dereference see the same pointer even when another
  // thread installs a back end in between.
  ExchangeBackend* b = Installed().load();
  return b != nullptr ? *b : DefaultBackend();
}

void SetExchangeBackend(ExchangeBackend* backend) { Installed().store(backend); }

}  // namespace sfygox
