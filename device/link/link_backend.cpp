#include "link/link_backend.h"

#include <algorithm>
#include <memory>
#include <string>

#include "core/bpinfo.h"
#include "core/codepage.h"
#include "core/export_support.h"
#include "core/handles.h"
#include "core/shim.h"
#include "core/state.h"
#include "kvf/exam_data.h"
#include "link/interface_list.h"
#include "link/link_options.h"
#include "link/monitor_download.h"
#include "link/monitor_open.h"
#include "link/monitor_session.h"
#include "link/operation.h"
#include "link/programming_records.h"
#include "transport/com_ports.h"
#include "transport/port_device.h"
#include "util/text.h"
#include "transport/bt_binding.h"
#include "transport/hid_binding.h"
#include "vendal/vdl_binding.h"

namespace sfygox {
namespace {

constexpr std::size_t kPathWidth = 255;

bool16 Refuse(uint8_t code) { return Fail(code, SFX_FALSE); }

// A caller text trimmed of blanks and control characters at both ends.
std::string TrimmedId(const char* text) {
  std::string s = TextFromCaller(text).substr(0, kPathWidth);
  auto blankOrControl = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!s.empty() && blankOrControl(s.back())) s.pop_back();
  s.erase(s.begin(), std::find_if_not(s.begin(), s.end(), blankOrControl));
  return s;
}

bool OpenedForData(const TMonitorDevice* m) {
  return m != nullptr && (m->OpenKind() == kOpenReading || m->OpenKind() == kOpenProgramming);
}

}  // namespace

bool16 LinkMonitorBackend::BeginOpenMonitor(int16_t interfaceIndex) {
  // The open always uses the interface last selected.
  auto check = [interfaceIndex]() -> uint8_t {
    if (interfaceIndex != -1) return SFX_INTERFACE_NOT_FOUND;
    // The listed interface of the selection (or none) becomes the current one.
    const TInterfaceSelection sel = SelectedInterface();
    InterfaceList().SetCurrentHandle(InterfaceList().FindHandle(static_cast<uint8_t>(sel.kind), sel.port));
    return 0;
  };
  const bool started = BeginOperation(SFX_SEARCHING, check, [](TProgress& progress) -> uint8_t {
    SetWizardState(SFX_SEARCHING);
    CloseCurrentMonitor();
    uint8_t state = SFX_MONITOR_NOT_FOUND;
    std::unique_ptr<TMonitorDevice> monitor = CreateMonitorDevice(CurrentProgRec(), kOpenReading, state, &progress);
    if (monitor) AdoptMonitor(std::move(monitor));
    return state;
  });
  return ToBool16(started);
}

bool16 LinkMonitorBackend::BeginUpdateMonitor() {
  auto check = []() -> uint8_t { return Session().monitor ? 0 : SFX_NO_MONITOR; };
  const bool started = BeginOperation(SFX_PROGRAMMING, check, [](TProgress&) -> uint8_t {
    TMonitorSession& s = Session();
    if (!s.monitor) return SFX_PROGRAMMING;
    s.monitor->Update();
    const uint8_t result = s.monitor->LastResult();
    AdoptMonitor(std::move(s.monitor));  // its texts and lock state as read again
    return result;
  });
  return ToBool16(started);
}

bool16 LinkMonitorBackend::CloseCurrMonitor() {
  if (IsWorkerRunning()) return Refuse(SFX_BUSY);
  CloseCurrentMonitor();
  return SFX_TRUE;
}

bool16 LinkMonitorBackend::GetCurrentBPInfo(SfxBPInfoLib* rec) {
  // Busy first: while a worker runs, the session may change under the reads below.
  if (IsWorkerRunning()) return Refuse(SFX_BUSY);
  const TMonitorSession& s = Session();
  if (!s.monitor) return Refuse(SFX_NO_MONITOR);
  if (!CheckBPInfoLib(rec)) return Refuse(SFX_NULL_ARGUMENT);
  ProgRecToBPInfo(CurrentProgRec(), *rec);
  // The model, version and revision texts are the library's own (code page 1251).
  LibraryTextToCaller(rec->_MonType, s.modelText + s.versionText, static_cast<int32_t>(kMonTypeWidth));
  LibraryTextToCaller(rec->_MonTypeShrt, s.modelText, static_cast<int32_t>(kModelTextWidth));
  LibraryTextToCaller(rec->_MonVersion, s.versionText, static_cast<int32_t>(kVersionTextWidth));
  LibraryTextToCaller(rec->_EmergencyVer, s.revisionText, static_cast<int32_t>(kVersionTextWidth));
  rec->_LockState = s.lockState;
  SetWizardState(SFX_OK);
  return SFX_TRUE;
}

bool16 LinkMonitorBackend::GetCurrentSheduleBND(TSheduleBndLib* rec) {
  if (IsWorkerRunning()) return Refuse(SFX_BUSY);
  const TMonitorSession& s = Session();
  if (!s.monitor) return Refuse(SFX_NO_MONITOR);
  if (rec == nullptr) return Refuse(SFX_NULL_ARGUMENT);
  const TScheduleBounds& b = s.bounds;
  rec->_MinMeasInterv = b.minInterval;
  rec->_MaxMeasInterv = b.maxInterval;
  bool16* const flags[kCapabilityCount] = {&rec->_IsSpecInterv, &rec->_IsLongAnalyse, &rec->_IsPrognose,
                                           &rec->_StoreAge,     &rec->_IsChildMode,   &rec->_UseThreshold,
                                           &rec->_IsEventOrto,  &rec->_IsAuscult,     &rec->_LockAutoReset,
                                           &rec->_DisAutoVerif};
  for (std::size_t i = 0; i < kCapabilityCount; ++i) *flags[i] = ToBool16(b.caps[i] != 0);
  SetWizardState(SFX_OK);
  return SFX_TRUE;
}

bool16 LinkMonitorBackend::SaveMonitorDataToFile(const char* path, const char* newId) {
  // The checks fill the request that the worker is given.
  auto request = std::make_shared<TSaveRequest>();
  auto check = [&]() -> uint8_t {
    TMonitorDevice* m = Session().monitor.get();
    if (!OpenedForData(m)) return SFX_NO_MONITOR;
    if (path == nullptr) return SFX_NULL_ARGUMENT;
    // A target that does not fit is refused, never cut: a cut path names another file.
    if (!PathFromCaller(path, request->path)) return SFX_FILE_NOT_FOUND;
    const std::string id = newId != nullptr ? TrimmedId(newId) : std::string();
    request->openHandle = FindOpenKVFHandle(request->path);
    if (request->openHandle > 0) {
      const TExamData* open = KVFHandles()[request->openHandle].exam;
      const bool sameId = open != nullptr && TrimBlanks(open->header.patId.Text()) == TrimBlanks(m->ProgRecord().patId.Text());
      if (!id.empty() || !Options().appendMode || !sameId) return SFX_FILE_SAVE_ERROR;
      Options().closeAfterSave = false;
    }
    m->SetNewPatientId(id);
    return 0;
  };
  const bool started = BeginOperation(std::nullopt, check, [request](TProgress& progress) -> uint8_t {
    return RunSaveWorker(*request, progress);
  });
  return ToBool16(started);
}

bool16 LinkMonitorBackend::SetCachePath(const char* folder, bool16 flag) {
  TMonitorDevice* m = Session().monitor.get();
  if (m == nullptr || folder == nullptr) return SFX_FALSE;
  // A folder that does not fit is refused and the monitor keeps its cache: a cut folder would cache into,
  // and later remove, a folder the caller never named.
  std::string path;
  if (!PathFromCaller(folder, path)) return Refuse(SFX_FILE_NOT_FOUND);
  return ToBool16(m->SetCachePath(path, FromBool16(flag)));
}

void LinkUnitStart() {
  static LinkMonitorBackend backend;
  // The newest generation's SDK, when it is present beside the library.
  EnsureVdlLib();
  PortUnitInit();
  SelectedInterface() = {};
  SetMonitorBackend(&backend);
}

}  // namespace sfygox

namespace sfygox {

void LinkUnitEnd() {
  DoneBTObjects();
  UnbindHIDLib();
}

}  // namespace sfygox
