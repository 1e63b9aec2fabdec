// Exports of the monitor operations: operation control, the programming records, the monitor and online
// operations, ports, interfaces and transports. Everything that needs the monitor link goes to its back end.
#include <sfygox/sfygox.h>

#include <string>

#include "core/bpinfo.h"
#include "core/codepage.h"
#include "core/exam_records.h"
#include "core/export_support.h"
#include "core/shim.h"
#include "kvf/kvf_file.h"
#include "link/info_block.h"
#include "link/link_options.h"
#include "link/monitor_backend.h"
#include "link/programming_checks.h"
#include "link/programming_records.h"
#include "link/signature_record.h"
#include "util/dates.h"

using namespace sfygox;

namespace {

// Answers what memory or an open file can answer, and passes device work to the back end, which is
// fetched again for each call. Programming settings exist in two forms, the caller's SfxBPInfoLib
// and the internal TProgRec. The standard settings live in DefaultProgRec, while the checks work
// on a copy of the current record. Options set here are shared state that outlasts the call, and
// some calls are refused with SFX_BUSY while a worker runs.
MonitorBackend& Link() { return CurrentMonitorBackend(); }

// Writes through the reference straight into the shared options, so a change is refused while a
// worker runs. Success sets no status.
bool16 SetWhileIdle(bool& option, bool16 on) {
  if (IsWorkerRunning()) return Fail(SFX_BUSY, SFX_FALSE);
  option = FromBool16(on);
  return SFX_TRUE;
}

// The caller's record converted into a copy of the current programming record.
TProgRec ScratchRecord(const SfxBPInfoLib& rec) {
  // Being a copy, it can be filled and checked without changing the current record. What the
  // conversion does not set keeps its current value.
  TProgRec scratch = CurrentProgRec();
  BPInfoToProgRec(rec, scratch);
  return scratch;
}

}  // namespace

// ---- Operation control ----

SFX_API bool16 InProgress(void) { return ToBool16(IsWorkerRunning()); }

SFX_API uint8_t GetPercentDone(void) { return static_cast<uint8_t>(ReadPercentDone() & 0xFF); }

// This only raises a flag; InProgress tells whether the worker has ended.
SFX_API void SetUserBreak(void) { SetUserBreakFlag(1); }

// ---- Programming records ----

SFX_API void GetStandartBPInfo(SfxBPInfoLib* rec) {
  if (!CheckBPInfoLib(rec)) {
    SetWizardState(SFX_NULL_ARGUMENT);
    return;
  }
  // A copy, so that today's date and time below do not get into the stored standard record.
  TProgRec r = DefaultProgRec();
  LibDate today;
  GetToday(today);
  r.startDate = {today.day, today.month, today.year};
  r.startTime = GetNowMinutes();
  ProgRecToBPInfo(r, *rec);
  // These texts and the lock state describe a particular monitor, and a standard record belongs to
  // none. They must be cleared after ProgRecToBPInfo, so that nothing it wrote there remains.
  StrToBuf(rec->_MonType, "", 0);
  StrToBuf(rec->_MonTypeShrt, "", 0);
  StrToBuf(rec->_MonVersion, "", 0);
  StrToBuf(rec->_EmergencyVer, "", 0);
  rec->_LockState = 0;
  SetWizardState(SFX_OK);
}

SFX_API void SetStandartBPInfo(const SfxBPInfoLib* rec) {
  if (!CheckBPInfoLib(rec)) {
    SetWizardState(SFX_NULL_ARGUMENT);
    return;
  }
  // Written directly into the shared standard record, which the next GetStandartBPInfo starts
  // from.
  BPInfoToProgRec(*rec, DefaultProgRec());
  SetWizardState(SFX_OK);
}

SFX_API bool16 ValidBPInitTime(const SfxBPInfoLib* rec) {
  if (IsWorkerRunning()) return Fail(SFX_BUSY, SFX_FALSE);
  if (!CheckBPInfoLib(rec)) return Fail(SFX_NULL_ARGUMENT, SFX_FALSE);
  // Here a refused start time has a status of its own, so the caller can tell it from a bad
  // record.
  if (!BPInfoValidInitTime(ScratchRecord(*rec))) return Fail(SFX_NIGHT_PROGRAMMING_REFUSED, SFX_FALSE);
  return Done(SFX_TRUE);
}

SFX_API bool16 ValidBPInfo(const SfxBPInfoLib* rec, const TSheduleBndLib* bounds, const char* archiveFolder) {
  if (IsWorkerRunning()) return Fail(SFX_BUSY, SFX_FALSE);
  // The check writes nothing into the record, so its monitor-text buffers need not be there.
  if (rec == nullptr || bounds == nullptr) return Fail(SFX_NULL_ARGUMENT, SFX_FALSE);
  // Takes the bounds over into the internal form, with the bool16 fields turned into bool.
  const ScheduleBounds b{bounds->_MinMeasInterv, bounds->_MaxMeasInterv, FromBool16(bounds->_IsSpecInterv),
                         FromBool16(bounds->_StoreAge)};
  const std::string folder = StrFromCaller(archiveFolder, false);
  // A null folder goes on as a null pointer and not as an empty text, so the check can tell no
  // folder from an empty one.
  const uint8_t status = CheckProgramming(ScratchRecord(*rec), b, archiveFolder != nullptr ? &folder : nullptr);
  if (status != SFX_OK) return Fail(status, SFX_FALSE);
  return Done(SFX_TRUE);
}

// ---- The monitor ----

SFX_API bool16 BeginOpenMonitor(void) { return Link().BeginOpenMonitor(-1); }
SFX_API bool16 BeginUpdateMonitor(void) { return Link().BeginUpdateMonitor(); }
SFX_API bool16 CloseCurrMonitor(void) { return Link().CloseCurrMonitor(); }
SFX_API bool16 GetCurrentBPInfo(SfxBPInfoLib* rec) { return Link().GetCurrentBPInfo(rec); }
SFX_API bool16 GetCurrentSheduleBND(TSheduleBndLib* rec) { return Link().GetCurrentSheduleBND(rec); }
// Shares its back-end call with SaveMonitorDataToFileWithNewPatID; the null stands for no new
// patient id.
SFX_API bool16 SaveMonitorDataToFile(const char* path) { return Link().SaveMonitorDataToFile(path, nullptr); }
SFX_API bool16 SaveMonitorDataToFileWithNewPatID(const char* path, const char* id) {
  return Link().SaveMonitorDataToFile(path, id);
}
SFX_API bool16 SetCloseMonitorAfterSaveKVFFile(bool16 on) { return SetWhileIdle(Options().closeAfterSave, on); }
SFX_API bool16 SetCloseMonitorAfterInit(bool16 on) { return SetWhileIdle(Options().closeAfterInit, on); }
SFX_API bool16 SetupMonitorCheckingID(SfxBPInfoLib* rec, const char* archiveFolder) {
  return Link().SetupMonitor(rec, archiveFolder);
}
// The same call as SetupMonitorCheckingID, but without an archive folder.
SFX_API bool16 SetupMonitor(SfxBPInfoLib* rec) { return Link().SetupMonitor(rec, nullptr); }
SFX_API bool16 BeginInitBPOnline(void) { return Link().BeginInitBPOnline(-1); }
SFX_API bool16 BeginSafeOpenOnline(void) { return Link().BeginInitBPOnline(0); }
SFX_API bool16 RunBPMeasCycle(void) { return Link().RunBPMeasCycle(0); }
// RunBPMeasCycle is this call with reason 0.
SFX_API bool16 RunReasonBPMeasCycle(int32_t reason) { return Link().RunBPMeasCycle(ByteArg(reason)); }
SFX_API bool16 BPMeasCycleInProgress(void) { return Link().BPMeasCycleInProgress(); }
SFX_API bool16 StopMeasCycle(void) { return Link().StopMeasCycle(); }
SFX_API bool16 StopMonitoring(void) { return Link().StopMonitoring(); }
SFX_API bool16 CanRunOnline(void) { return Link().CanRunOnline(); }
SFX_API bool16 ReadBPDataOnline(void) { return Link().ReadBPDataOnline(); }
// Answered from the library's own state, without a call to the back end.
SFX_API bool16 IsOnlineDataReady(void) { return ToBool16(ReadOnlineDataReady() != 0); }
SFX_API bool16 GetLastBPData(SfxMeasRecLib* rec) { return Link().GetLastBPData(rec); }
SFX_API bool16 GetExtBPInfo(SfxExtBPInfo* rec) { return Link().GetExtBPInfo(rec); }

SFX_API bool16 GetExtBPInfoFromKVF(int32_t h, SfxExtBPInfo* rec) {
  TKVFFile* file = FileOf(h);
  if (file == nullptr) return Fail(SFX_BAD_KVF_HANDLE, SFX_FALSE);
  if (!CheckExtBPInfo(rec)) return Fail(SFX_NULL_ARGUMENT, SFX_FALSE);
  // The revision data is optional, and a file without it passes null on. rev must stay alive until
  // the record is filled, because the pointer refers to its bytes.
  const auto rev = file->ReadRevInfo();
  FillExtBPInfo(file->MonInfo().data(), rev ? rev->data() : nullptr, *rec);
  return Done(SFX_TRUE);
}

SFX_API bool16 CalibrateMAP(SfxCalibrationRecord* rec) { return Link().CalibrateMAP(rec); }
SFX_API bool16 ReadSignature(SfxSignatureRecord* rec) { return Link().ReadSignature(rec); }

SFX_API bool16 ReadSignatureFromKVF(int32_t h, SfxSignatureRecord* rec) {
  TKVFFile* file = FileOf(h);
  // The handle is tested before the record, so a call with both wrong reports SFX_BAD_KVF_HANDLE.
  if (file == nullptr) return Fail(SFX_BAD_KVF_HANDLE, SFX_FALSE);
  if (rec == nullptr) return Fail(SFX_NULL_ARGUMENT, SFX_FALSE);
  // A file keeps its monitor's information as the 227-byte record, whatever the generation; the signature is
  // that record in the 226-byte block layout, so it needs no monitor and no link.
  FillSignatureRecord(InfoBlockOfRecord(file->MonInfo()), *rec);
  return Done(SFX_TRUE);
}

SFX_API bool16 RunClockTest(void) { return Link().RunClockTest(); }
SFX_API int32_t GetCurrentValidInfoCount(void) { return Link().GetCurrentValidInfoCount(); }

// ---- Ports, interfaces and transports ----

SFX_API int32_t FillComPortSpecificationArr(uint8_t* states, int32_t includeKind2) {
  return Link().FillComPortSpecificationArr(states, ByteArg(includeKind2));
}
SFX_API int16_t PrepareSfygoPortList(const TInterfaceInfo* request) { return Link().PrepareSfygoPortList(request); }
SFX_API int32_t FreeSfygoPortList(int32_t kind) { return Link().FreeSfygoPortList(ByteArg(kind)); }
SFX_API int16_t GetSfygoPortCount(const TInterfaceInfo* request) { return Link().GetSfygoPortCount(request); }
SFX_API int32_t GetPortInfoLib(int32_t kind, int16_t index, SfxPortInfoLib* rec) {
  return Link().GetPortInfoLib(ByteArg(kind), index, rec);
}
SFX_API int32_t StartSearchDevices(int32_t kind) { return Link().StartSearchDevices(ByteArg(kind)); }
SFX_API int32_t IsInterfaceEnable(int32_t kind) { return Link().IsInterfaceEnable(ByteArg(kind)); }
// Only the kind is turned into a byte; the port goes on in full width.
SFX_API int32_t SetInterfaceAndPort(int32_t kind, int32_t port) { return Link().SetInterfaceAndPort(ByteArg(kind), port); }

SFX_API bool16 SetMaxBaudRate(int32_t index) {
  if (IsWorkerRunning()) return Fail(SFX_BUSY, SFX_FALSE);
  const uint8_t i = ByteArg(index);
  // Both limits are allowed. An index outside them is reported as a communication error and the
  // previous rate stays.
  if (i < kMinBaudIndex || i > kMaxBaudIndex) return Fail(SFX_COMMUNICATION_ERROR, SFX_FALSE);
  Options().maxBaudIndex = i;
  return Done(SFX_TRUE);
}

SFX_API bool16 SetVendalInterface(int32_t code) {
  // A negative code resets the interface to 0 and returns SFX_FALSE without setting a status, so
  // false here means that no interface is selected.
  if (code < 0) {
    Options().vendalInterface = 0;
    return SFX_FALSE;
  }
  Options().vendalInterface = ByteArg(code);
  return SFX_TRUE;
}

SFX_API bool16 SetVendalSourseDir(const char* folder) {
  // A folder that does not fit is refused and the previous one stays: a cut folder would make the next
  // download read another folder's data.
  std::string path;
  if (!PathFromCaller(folder, path)) return Fail(SFX_FILE_NOT_FOUND, SFX_FALSE);
  // Reached only with a path that was converted whole; success sets no status.
  Options().vendalSourceDir = std::move(path);
  return SFX_TRUE;
}

SFX_API bool16 SetCachePath(const char* folder, bool16 flag) { return Link().SetCachePath(folder, flag); }
SFX_API int32_t BuildDevInterfaceList(const TInterfacePortFilter* filter) { return Link().BuildDevInterfaceList(filter); }
SFX_API int32_t GetDevInterfacesCount(void) { return Link().GetDevInterfacesCount(); }
SFX_API bool16 GetDevInterfaceByIndex(int16_t index, TDevInterfaceLib* rec) {
  return Link().GetDevInterfaceByIndex(index, rec);
}
SFX_API bool16 GetDevInterfaceByHandle(int16_t handle, TDevInterfaceLib* rec) {
  return Link().GetDevInterfaceByHandle(handle, rec);
}
SFX_API bool16 UpdateCurrentDevInterface(TDevInterfaceLib* rec) { return Link().UpdateCurrentDevInterface(rec); }
SFX_API bool16 InitBTLib(void) { return Link().InitBTLib(); }
// The Close calls return a byte from the back end, unlike the Init calls, which return a bool16.
SFX_API uint8_t CloseBTLib(void) { return Link().CloseBTLib(); }
SFX_API bool16 InitHIDLib(void) { return Link().InitHIDLib(); }
SFX_API uint8_t CloseHIDLib(void) { return Link().CloseHIDLib(); }

// The platform offers every transport the library knows.
SFX_API int32_t DetectWinNT(void) { return 0xFFFF; }
