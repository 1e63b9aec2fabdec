// What the programs ask of the device library to drive a monitor: the monitor operations, the online
// measurement and the device interfaces. TMonitorExch and the device search call the library only
// through this interface, so that their tests can put a library of their own in its place; MonitorLib()
// is SfygoX itself unless a test did so.
//
// Records are the library's own layouts. Paths are the file system's bytes; the locale is a plain
// language code.
#pragma once

#include <sfygox/sfygox.h>

#include <QString>
#include <cstdint>
#include <optional>

namespace pulvo {

class TMonitorLibrary {
 public:
  virtual ~TMonitorLibrary() = default;

  // Operation control.
  virtual uint8_t GetCurrentWizardState() = 0;
  virtual bool InProgress() = 0;
  virtual uint8_t GetPercentDone() = 0;
  virtual void SetUserBreak() = 0;
  virtual void SetLocale(const QString& languageCode) = 0;

  // The monitor.
  virtual bool BeginOpenMonitor() = 0;
  virtual bool CloseCurrMonitor() = 0;
  virtual bool GetCurrentBPInfo(SfxBPInfoLib& rec) = 0;
  virtual bool GetCurrentSheduleBND(TSheduleBndLib& rec) = 0;
  virtual void GetStandartBPInfo(SfxBPInfoLib& rec) = 0;
  virtual int32_t GetCurrentValidInfoCount() = 0;

  // Reading into a data file; no identifier keeps the monitor's own.
  virtual bool SetAppendMode(bool on) = 0;
  virtual bool SaveMonitorDataToFileWithNewPatID(const QString& path, const std::optional<QString>& newId) = 0;

  // Programming; with a folder an identifier that already names a data file there is refused.
  virtual bool ValidBPInfo(const SfxBPInfoLib& rec, const TSheduleBndLib& bounds,
                           const std::optional<QString>& folder) = 0;
  virtual bool SetupMonitorCheckingID(SfxBPInfoLib& rec, const std::optional<QString>& folder) = 0;

  // Online measurement.
  virtual bool BeginInitBPOnline() = 0;
  virtual bool BeginSafeOpenOnline() = 0;
  virtual bool RunReasonBPMeasCycle(int reason) = 0;
  virtual bool BPMeasCycleInProgress() = 0;
  virtual bool StopMeasCycle() = 0;
  virtual bool BeginUpdateMonitor() = 0;
  virtual bool ReadBPDataOnline() = 0;

  // Interfaces and ports.
  virtual bool IsInterfaceEnable(int kind) = 0;
  virtual bool SetInterfaceAndPort(int kind, int port) = 0;
  virtual int32_t BuildDevInterfaceList(const TInterfacePortFilter& filter) = 0;
  virtual int32_t GetDevInterfacesCount() = 0;
  virtual bool GetDevInterfaceByIndex(int index, TDevInterfaceLib& rec) = 0;
  virtual bool UpdateCurrentDevInterface(TDevInterfaceLib& rec) = 0;
  // Starts the search for devices of a kind (Bluetooth); false when it did not start.
  virtual bool StartSearchDevices(int kind) = 0;
};

// The library the programs use. The search thread calls it from its own thread: an implementation must
// take calls from any thread (SfygoX serialises its own state).
TMonitorLibrary& MonitorLib();
// Puts another library in place of the real one (null restores it); for tests.
void SetMonitorLib(TMonitorLibrary* library);

}  // namespace pulvo
