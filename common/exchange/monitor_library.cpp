// The real device library behind TMonitorLibrary: each call is one export of SfygoX.
#include "exchange/monitor_library.h"

#include "util/codepage.h"

#include <atomic>
#include <string>

namespace pulvo {
namespace {

// Treats whatever differs from SFX_FALSE as success, so a result of 1 and a result of -1 both read
// as true.
bool Ok(bool16 result) { return result != SFX_FALSE; }

// Holds no state of its own. The leading :: on the calls is needed because the methods carry the
// exports' names: without it InProgress() would call itself without end.
class TSfygoxMonitorLibrary final : public TMonitorLibrary {
 public:
  uint8_t GetCurrentWizardState() override { return ::GetCurrentWizardState(); }
  bool InProgress() override { return Ok(::InProgress()); }
  uint8_t GetPercentDone() override { return ::GetPercentDone(); }
  void SetUserBreak() override { ::SetUserBreak(); }
  // The converted text is a temporary that lives until the end of the whole expression, so its
  // pointer is good for the length of the call and no longer.
  void SetLocale(const QString& languageCode) override { ::SetLocale(ToLibText(languageCode).c_str()); }

  bool BeginOpenMonitor() override { return Ok(::BeginOpenMonitor()); }
  bool CloseCurrMonitor() override { return Ok(::CloseCurrMonitor()); }
  bool GetCurrentBPInfo(SfxBPInfoLib& rec) override { return Ok(::GetCurrentBPInfo(&rec)); }
  bool GetCurrentSheduleBND(TSheduleBndLib& rec) override { return Ok(::GetCurrentSheduleBND(&rec)); }
  void GetStandartBPInfo(SfxBPInfoLib& rec) override { ::GetStandartBPInfo(&rec); }
  int32_t GetCurrentValidInfoCount() override { return ::GetCurrentValidInfoCount(); }

  bool SetAppendMode(bool on) override { return Ok(::SetAppendMode(on ? SFX_TRUE : SFX_FALSE)); }
  bool SaveMonitorDataToFileWithNewPatID(const QString& path, const std::optional<QString>& newId) override {
    // The text needs a name of its own because the pointer handed over below must outlive the
    // conversion. An absent identifier goes out as a null pointer, while a present but empty one
    // goes out as a pointer to an empty text; the two must stay distinct.
    const std::string id = newId ? ToLibText(*newId) : std::string();
    return Ok(::SaveMonitorDataToFileWithNewPatID(ToLibPath(path).c_str(), newId ? id.c_str() : nullptr));
  }

  bool ValidBPInfo(const SfxBPInfoLib& rec, const TSheduleBndLib& bounds,
                   const std::optional<QString>& folder) override {
    // Same pattern as for the new identifier, but converted as a path: no folder becomes null, not
    // an empty path.
    const std::string f = folder ? ToLibPath(*folder) : std::string();
    return Ok(::ValidBPInfo(&rec, &bounds, folder ? f.c_str() : nullptr));
  }
  bool SetupMonitorCheckingID(SfxBPInfoLib& rec, const std::optional<QString>& folder) override {
    const std::string f = folder ? ToLibPath(*folder) : std::string();
    return Ok(::SetupMonitorCheckingID(&rec, folder ? f.c_str() : nullptr));
  }

  bool BeginInitBPOnline() override { return Ok(::BeginInitBPOnline()); }
  bool BeginSafeOpenOnline() override { return Ok(::BeginSafeOpenOnline()); }
  bool RunReasonBPMeasCycle(int reason) override { return Ok(::RunReasonBPMeasCycle(reason)); }
  bool BPMeasCycleInProgress() override { return Ok(::BPMeasCycleInProgress()); }
  bool StopMeasCycle() override { return Ok(::StopMeasCycle()); }
  bool BeginUpdateMonitor() override { return Ok(::BeginUpdateMonitor()); }
  bool ReadBPDataOnline() override { return Ok(::ReadBPDataOnline()); }

  bool IsInterfaceEnable(int kind) override { return ::IsInterfaceEnable(kind) != 0; }
  bool SetInterfaceAndPort(int kind, int port) override { return ::SetInterfaceAndPort(kind, port) != 0; }
  int32_t BuildDevInterfaceList(const TInterfacePortFilter& filter) override {
    return ::BuildDevInterfaceList(&filter);
  }
  int32_t GetDevInterfacesCount() override { return ::GetDevInterfacesCount(); }
  bool GetDevInterfaceByIndex(int index, TDevInterfaceLib& rec) override {
    // The export takes a 16-bit index, so the value must fit one: 65536 would arrive as 0.
    return Ok(::GetDevInterfaceByIndex(static_cast<int16_t>(index), &rec));
  }
  bool UpdateCurrentDevInterface(TDevInterfaceLib& rec) override { return Ok(::UpdateCurrentDevInterface(&rec)); }
  bool StartSearchDevices(int kind) override { return ::StartSearchDevices(kind) != 0; }
};

// Built at the first call. The language makes that construction happen once even when two threads
// arrive together.
TSfygoxMonitorLibrary& Real() {
  static TSfygoxMonitorLibrary library;
  return library;
}

// Atomic because MonitorLib() may run on the search thread while another thread stores here.
std::atomic<TMonitorLibrary*> gReplacement{nullptr};

}  // namespace

// Loads the pointer once and tests and uses that same copy, so a SetMonitorLib(nullptr) in between
// cannot turn it into a null dereference.
TMonitorLibrary& MonitorLib() {
  TMonitorLibrary* replacement = gReplacement.load();
  return replacement != nullptr ? *replacement : Real();
}

// Stores the bare pointer and takes no ownership: the library must live until it is replaced and
// no caller still holds the reference.
void SetMonitorLib(TMonitorLibrary* library) { gReplacement.store(library); }

}  // namespace pulvo
