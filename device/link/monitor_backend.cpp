/*
 * Answers each monitor, port and interface call for a library that has no monitor link, and holds
 * the pointer that lets a link take over. Callers get the back end from CurrentMonitorBackend,
 * which falls back to a built-in instance while nothing is installed. Refusals go through Fail
 * with a status code, while plain answers such as a zero count return directly and leave the
 * status alone. Where several checks apply, their order decides which code the caller sees.
 */
#include "link/monitor_backend.h"

#include <sys/stat.h>

#include <atomic>
#include <string>

#include "core/export_support.h"
#include "process/meas_process.h"
#include "util/text.h"

namespace sfygox {
namespace {

bool16 Refuse(uint8_t code) { return Fail(code, SFX_FALSE); }
// The same for the exports that answer a 32-bit word with a boolean in its low half.
int32_t RefuseWord(uint8_t code) { return Fail(code, int32_t{0}); }

// Operations that test the busy state before anything else.
bool16 BusyOrNoMonitor() { return Refuse(IsWorkerRunning() ? SFX_BUSY : SFX_NO_MONITOR); }

// Bounds the kind check in SetInterfaceAndPort and sizes its table, so accepted kinds run from 0
// to 5.
constexpr uint8_t kPortKinds = 6;
// Only the low 16 bits are set, so as a 32-bit word this is 65535 and not -1.
constexpr int32_t kWordTrue = 0xFFFF;

// The instance is built on the first call, so it exists even when asked for during static
// initialisation.
MonitorBackend& DefaultBackend() {
  static MonitorBackend backend;
  return backend;
}

// Kept inside a function so that a store made while other files' statics are being initialised
// finds the pointer already set up.
std::atomic<MonitorBackend*>& Installed() {
  static std::atomic<MonitorBackend*> installed{nullptr};
  return installed;
}

}  // namespace

MonitorBackend::~MonitorBackend() = default;

bool16 MonitorBackend::BeginOpenMonitor(int16_t) { return BusyOrNoMonitor(); }
bool16 MonitorBackend::BeginUpdateMonitor() { return BusyOrNoMonitor(); }
bool16 MonitorBackend::CloseCurrMonitor() {
  // Closing when no monitor is open succeeds and leaves the status.
  if (IsWorkerRunning()) return Refuse(SFX_BUSY);
  return SFX_TRUE;
}
bool16 MonitorBackend::GetCurrentBPInfo(SfxBPInfoLib*) { return Refuse(SFX_NO_MONITOR); }
bool16 MonitorBackend::GetCurrentSheduleBND(TSheduleBndLib*) { return Refuse(SFX_NO_MONITOR); }
bool16 MonitorBackend::SaveMonitorDataToFile(const char*, const char*) { return BusyOrNoMonitor(); }
bool16 MonitorBackend::SetupMonitor(SfxBPInfoLib*, const char*) { return Refuse(SFX_NO_MONITOR); }
bool16 MonitorBackend::BeginInitBPOnline(int16_t) { return BusyOrNoMonitor(); }
bool16 MonitorBackend::RunBPMeasCycle(uint8_t) { return Refuse(SFX_NO_MONITOR); }
bool16 MonitorBackend::BPMeasCycleInProgress() { return Refuse(SFX_NO_MONITOR); }
bool16 MonitorBackend::StopMeasCycle() { return Refuse(SFX_NO_MONITOR); }
bool16 MonitorBackend::StopMonitoring() { return Refuse(SFX_NO_MONITOR); }
bool16 MonitorBackend::CanRunOnline() { return Refuse(SFX_NO_MONITOR); }
// The busy test comes first so that a running worker's ready flag is not cleared. Past it the flag
// is reset although the call fails, so no earlier reading stays marked as ready.
bool16 MonitorBackend::ReadBPDataOnline() {
  if (IsWorkerRunning()) return Refuse(SFX_BUSY);
  SetOnlineDataReady(0);
  return Refuse(SFX_NO_MONITOR);
}
bool16 MonitorBackend::GetLastBPData(SfxMeasRecLib* rec) {
  // The record and its three pointers are checked before the busy state, so a null argument is
  // reported even while a worker runs.
  if (rec == nullptr || rec->_Comment == nullptr || rec->_MonErrStr == nullptr || rec->_EditStatus == nullptr)
    return Refuse(SFX_NULL_ARGUMENT);
  if (IsWorkerRunning()) return Refuse(SFX_BUSY);
  // No online reading is ever waiting without a monitor link: false, the status is left.
  return SFX_FALSE;
}
bool16 MonitorBackend::GetExtBPInfo(SfxExtBPInfo*) { return Refuse(SFX_NO_MONITOR); }
bool16 MonitorBackend::CalibrateMAP(SfxCalibrationRecord*) { return Refuse(SFX_NO_MONITOR); }
bool16 MonitorBackend::ReadSignature(SfxSignatureRecord*) { return Refuse(SFX_NO_MONITOR); }
bool16 MonitorBackend::RunClockTest() { return Refuse(SFX_NO_MONITOR); }
int32_t MonitorBackend::GetCurrentValidInfoCount() { return 0; }
bool16 MonitorBackend::ImportVendalDataToKVF(const char* sourceFolder, const char*) {
  // The target may be left out (the current folder then takes the file).
  if (sourceFolder == nullptr) return Refuse(SFX_NULL_ARGUMENT);
  struct stat st{};
  const std::string folder = TrimBlanks(sourceFolder);
  // A name of blanks only is empty after trimming and counts as not found. The mode is read only
  // once stat has succeeded.
  if (folder.empty() || ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return Refuse(SFX_FILE_NOT_FOUND);
  // The newest generation's SDK is not bound.
  return Refuse(SFX_SDK_NOT_BOUND);
}

// The code is the return value itself; the status byte is not touched.
uint8_t MonitorBackend::OnlineRecordState() { return SFX_NO_MONITOR; }
std::unique_ptr<TMeasProcess> MonitorBackend::CopyOnlineRecord() { return nullptr; }

// The caller's buffer must hold 512 bytes, two for each of 256 entries: entry 255 fills bytes 510
// and 511.
int32_t MonitorBackend::FillComPortSpecificationArr(uint8_t* states, uint8_t) {
  if (states == nullptr) return 0;
  for (int i = 0; i < 256; ++i) {
    states[2 * i] = 2;  // absent
    states[2 * i + 1] = 0;
  }
  return 0;
}
int16_t MonitorBackend::PrepareSfygoPortList(const TInterfaceInfo*) { return 0; }
int32_t MonitorBackend::FreeSfygoPortList(uint8_t kind) { return kind; }
// A null request gives -1, which keeps it apart from a valid request that finds no ports.
int16_t MonitorBackend::GetSfygoPortCount(const TInterfaceInfo* request) { return request == nullptr ? -1 : 0; }
int32_t MonitorBackend::GetPortInfoLib(uint8_t, int16_t, SfxPortInfoLib*) { return 0; }
// Kinds other than Bluetooth answer true at once, even while a worker runs; only a Bluetooth
// search meets the busy test.
int32_t MonitorBackend::StartSearchDevices(uint8_t kind) {
  if (kind != pdt_BT) return kWordTrue;
  if (IsWorkerRunning()) return RefuseWord(SFX_BUSY);
  return RefuseWord(SFX_COMMUNICATION_ERROR);  // no Bluetooth search can start
}
int32_t MonitorBackend::IsInterfaceEnable(uint8_t) { return 0; }
int32_t MonitorBackend::SetInterfaceAndPort(uint8_t kind, int32_t) {
  if (IsWorkerRunning()) return RefuseWord(SFX_BUSY);
  // This must precede the table lookup below, which kind indexes directly: kind 6 is refused here,
  // while 5 reads the last entry.
  if (kind >= kPortKinds) return RefuseWord(SFX_INVALID_INTERFACE_KIND);
  // No transport of any kind is usable.
  static constexpr uint8_t kUnavailable[kPortKinds] = {0,
                                                      SFX_NO_COM_PORT,
                                                      SFX_USB_NOT_CONNECTED,
                                                      SFX_BLUETOOTH_NOT_FOUND,
                                                      SFX_FILE_READ_ERROR,
                                                      SFX_HID_NOT_CONNECTED};
  // Answers 0 without setting a status. Refusals also answer 0, so only the status tells the two
  // apart.
  if (kind == pdt_None) return 0;
  return RefuseWord(kUnavailable[kind]);
}
bool16 MonitorBackend::SetCachePath(const char*, bool16) { return SFX_FALSE; }
int32_t MonitorBackend::BuildDevInterfaceList(const TInterfacePortFilter*) { return 0; }
int32_t MonitorBackend::GetDevInterfacesCount() { return 0; }
bool16 MonitorBackend::GetDevInterfaceByIndex(int16_t, TDevInterfaceLib*) { return Refuse(SFX_INTERFACE_NOT_FOUND); }
bool16 MonitorBackend::GetDevInterfaceByHandle(int16_t, TDevInterfaceLib*) { return Refuse(SFX_INTERFACE_NOT_FOUND); }
bool16 MonitorBackend::UpdateCurrentDevInterface(TDevInterfaceLib*) { return Refuse(SFX_NO_MONITOR); }
bool16 MonitorBackend::InitBTLib() { return SFX_FALSE; }
uint8_t MonitorBackend::CloseBTLib() { return 0; }
bool16 MonitorBackend::InitHIDLib() { return SFX_FALSE; }
uint8_t MonitorBackend::CloseHIDLib() { return 0; }

// The pointer is loaded once, so the null test and the dereference see the same value even if
// another thread installs a back end in between.
MonitorBackend& CurrentMonitorBackend() {
  MonitorBackend* b = Installed().load();
  return b != nullptr ? *b : DefaultBackend();
}

// Only the pointer changes. A reference handed out earlier still leads to the previous back end,
// which must therefore outlive calls in progress.
void SetMonitorBackend(MonitorBackend* backend) { Installed().store(backend); }

}  // namespace sfygox
