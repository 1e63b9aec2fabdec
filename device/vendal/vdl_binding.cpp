/*
 * Loads the SDK's shared library at run time and turns its exported names into typed function
 * pointers that the rest of the program calls through. A single Binding object holds the module
 * handle, the reference count, the raw addresses and the typed entries. Binding checks the file,
 * opens it, resolves the whole name list into the raw table and only then copies selected
 * addresses into the typed entries. Releasing the last reference undoes all of that. The public
 * functions that read or change the count or the module take the mutex and leave the work to the
 * Locked helpers, so callers have to bind before they call through Vdl().
 */
#include "vendal/vdl_binding.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <array>
#include <mutex>

#include "util/folders.h"
#include "util/module_path.h"

namespace sfygox {
namespace {

// Has to equal the number of names below: one name too many does not compile, but one too few
// does, leaving a null name at the end that would reach dlsym and the comparison in Take.
constexpr std::size_t kEntryCount = 204;

// Every entry point of the SDK, in the order in which the binding resolves them.
constexpr std::array<const char*, kEntryCount> kEntryNames{
    "vdl_InitBTLib",
    "vdl_GetBTRadioCount",
    "vdl_GetBTRadioName",
    "vdl_SetCurrentBTRadio",
    "vdl_StartSearchBTMon",
    "vdl_StopSearchBTMon",
    "vdl_GetBTPulvoDeviceCount",
    "vdl_GetBTPulvoDeviceName",
    "vdl_GetBTState",
    "vdl_InitHIDLib",
    "vdl_InitNewMonitor",
    "vdl_FreeMonitor",
    "vdl_GetMonitorState",
    "vdl_GetProgressValue",
    "vdl_GetProcessResult",
    "vdl_SetLogTransmitFileName",
    "vdl_SetLogTakenDataFileName",
    "vdl_SetTransmitQueueMaxLen",
    "vdl_SetTakenDataQueueMaxLen",
    "vdl_GetCurrentTransmitSize",
    "vdl_GetCurrentTakenDataSize",
    "vdl_GetCurrentTakenData",
    "vdl_GetCurrentTransmit",
    "vdl_StartOpenMonitor",
    "vdl_StartExecuteCommand",
    "vdl_SetCachePath",
    "vdl_StartCacheData",
    "vdl_StartRegChannelStreaming",
    "vdl_StartSigChannelStreaming",
    "vdl_SendUserBreak",
    "vdl_StopCommand",
    "vdl_GetCommandName",
    "vdl_GetCommandResultDataLen",
    "vdl_GetCommandResultData",
    "vdl_OpenSignature",
    "vdl_GetSignatureExt",
    "vdl_UpdateSignatureExt",
    "vdl_GetSignature",
    "vdl_UpdateSignature",
    "vdl_SaveSignature",
    "vdl_FreeSignature",
    "vdl_GetDefaultSetupCount",
    "vdl_GetGuardCorr",
    "vdl_SetGuardCorr",
    "vdl_GetPressureCalibrationInfo",
    "vdl_SetPressureCalibrationInfo",
    "vdl_GetInternalMAPCalibration",
    "vdl_SetInternalMAPCalibration",
    "vdl_ObtainCurrentSignature",
    "vdl_ObtainUpdatedSignature",
    "vdl_StartSignatureSetting",
    "vdl_OpenSetupData",
    "vdl_GetSetupDataExt",
    "vdl_UpdateSetupDataExt",
    "vdl_GetSetupData",
    "vdl_GetSetupDataCRC",
    "vdl_UpdateSetupData",
    "vdl_SaveSetupData",
    "vdl_FreeSetupData",
    "vdl_GetADCCountExt",
    "vdl_SetADCCountExt",
    "vdl_GetADC",
    "vdl_SetADC",
    "vdl_GetRegChannelCount",
    "vdl_SetRegChannelCount",
    "vdl_GetRegChannelInfo",
    "vdl_SetRegChannelInfo",
    "vdl_GetBPIntervalCount",
    "vdl_SetBPIntervalCount",
    "vdl_GetBPInterval",
    "vdl_SetBPInterval",
    "vdl_ObtainCurrentSetupData",
    "vdl_ObtainUpdatedSetupData",
    "vdl_StartSetupDataSetting",
    "vdl_GetSigChannelCount",
    "vdl_SetSigChannelCount",
    "vdl_GetSigChannelInfo",
    "vdl_SetSigChannelInfo",
    "vdl_IsMetadataSectionExists",
    "vdl_WriteMetadataString",
    "vdl_ReadMetadataString",
    "vdl_GetMetadataSectionCount",
    "vdl_GetMetadataSectionName",
    "vdl_GetMetadataKeyCount",
    "vdl_GetMetadataKeyName",
    "vdl_ClearMetadata",
    "vdl_EraseMetadataSection",
    "vdl_UpdateBPMetadata",
    "vdl_GetBPMetadata",
    "vdl_ObtainCurrentMetadata",
    "vdl_ObtainUpdatedMetadata",
    "vdl_StartMetadataSetting",
    "vdl_LoadBPMResults",
    "vdl_StartLoadBPMReasults",
    "vdl_GetBPM_ResultCount",
    "vdl_GetBPM_Result",
    "vdl_GetBPResultsTable",
    "vdl_LoadEvents",
    "vdl_StartLoadEvents",
    "vdl_GetEventsCount",
    "vdl_GetEvent",
    "vdl_LoadPressureStages",
    "vdl_StartLoadPressureStages",
    "vdl_GetPressureStagesCount",
    "vdl_GetPressureStage",
    "vdl_StartReasonBloodPressureMeasurement",
    "vdl_StartBloodPressureMeasurement",
    "vdl_StopBloodPressureMeasurement",
    "vdl_GetRegChannelSessionCount",
    "vdl_GetSigChannelSessionCount",
    "vdl_GetRegChannelSessionInfo",
    "vdl_GetSigChannelSessionInfo",
    "vdl_GetRegChannelSessionData",
    "vdl_GetSigChannelSessionData",
    "vdl_GetRegChannelMaxMin",
    "vdl_SetRegChannelMaxMin",
    "vdl_GetSigChannelMaxMin",
    "vdl_SetSigChannelMaxMin",
    "vdl_IsSensorAvailable",
    "vdl_IsSignalAvailable",
    "vdl_UpdateSignatureFormFile",
    "vdl_UpdateSetupDataFormFile",
    "vdl_UpdateMetadataFormFile",
    "vdl_DoCmdGetCurrentPressure",
    "vdl_DoCmdPumpToTargetPressure",
    "vdl_DoCmdGetActivity",
    "vdl_DoCmdGetDevStatus",
    "vdl_DoCmdStopCurrentMode",
    "vdl_DoCmdStopDevice",
    "vdl_DoCmdRunManometer",
    "vdl_DoCmdInitActivitySensor",
    "vdl_DoCmdCancelPlanMeas",
    "vdl_StartResync",
    "vdl_GetFirstMCDevPath",
    "vdl_SetTestDeclineCount",
    "vdl_SetTestMode",
    "vdl_ValidateData",
    "vdl_GetValidInfoCount",
    "vdl_GetValidInfo",
    "VendalSDK_LogInitialize",
    "VendalSDK_Init",
    "VendalSDK_InitExt",
    "VendalSDK_Free",
    "VendalSDK_GetOperationState",
    "VendalSDK_InitBTLib",
    "VendalSDK_SetInterface",
    "VendalSDK_GetVendalMemCardPath",
    "VendalSDK_SetVendalDirectory",
    "VendalSDK_OpenDevice",
    "VendalSDK_GetSetupData",
    "VendalSDK_SetSetupData",
    "VendalSDK_RecalcSetupData",
    "VendalSDK_GetMeasurementIntervalsCount",
    "VendalSDK_SetMeasurementIntervalsCount",
    "VendalSDK_GetMeasurementInterval",
    "VendalSDK_SetMeasurementInterval",
    "VendalSDK_GetSetupInfo",
    "VendalSDK_IsSetupInfoSectionExists",
    "VendalSDK_SetSetupInfo",
    "VendalSDK_GetSignature",
    "VendalSDK_SetSignature",
    "VendalSDK_GetMonitoringDuration",
    "VendalSDK_GetBPMeasurementsCount",
    "VendalSDK_GetBPMeasurementResults",
    "VendalSDK_GetChannelsCount",
    "VendalSDK_SetChannelsCount",
    "VendalSDK_IsSignalAvailable",
    "VendalSDK_GetChannelInfo",
    "VendalSDK_SetChannelInfo",
    "VendalSDK_SaveAllChannelInfo",
    "VendalSDK_GetChannelMaxMin",
    "VendalSDK_SetChannelMaxMin",
    "VendalSDK_SaveAllChannelMaxMin",
    "VendalSDK_GetGuardCorr",
    "VendalSDK_SetGuardCorr",
    "VendalSDK_GetPressureCalibrationInfo",
    "VendalSDK_SetPressureCalibrationInfo",
    "VendalSDK_GetChannelSessionsCount",
    "VendalSDK_GetChannelSession",
    "VendalSDK_GetChannelData",
    "VendalSDK_GetMarksCount",
    "VendalSDK_GetMark",
    "VendalSDK_GetStepInfoCount",
    "VendalSDK_SetMAPCalibration",
    "VendalSDK_GetStepInfo",
    "VendalSDK_GetBTRadioDeviceCount",
    "VendalSDK_BlueTooth_ImportData",
    "VendalSDK_GetBTRadioDeviceInfo",
    "VendalSDK_SelectBTRadioDevice",
    "VendalSDK_BlueTooth_ExportData",
    "VendalSDK_GetBTPulvoDeviceCount",
    "VendalSDK_GetBTPulvoDeviceInfo",
    "VendalSDK_SelectBTPulvoDevice",
    "VendalSDK_IsBTConnected",
    "VendalSDK_CMD_StartBPMeasurement",
    "VendalSDK_CMD_StopMonitor",
    "VendalSDK_CMD_GetCurrentPressure",
    "VendalSDK_CMD_PumpUpPressure",
    "VendalSDK_CMD_GetMapSignals",
    "VendalSDK_CMD_RunManometer",
    "VendalSDK_CMD_InitMap",
    "VendalSDK_CMD_StopMode",
    "VendalSDK_CMD_ReadMonitorState",
    "VendalSDK_CloseDevice",
};

// The mutex guards the fields below it. While nothing is bound, count is 0, module is null and the
// table is all null; table[i] belongs to kEntryNames[i], so the two share one index.
struct Binding {
  std::mutex mutex;
  void* module = nullptr;
  int32_t count = 0;
  std::array<void*, kEntryCount> table{};
  vdl::Entries entries;
  std::string folder;  // empty: the device library's own folder
};

// A function-local static is built on first use, and the language makes that first use
// thread-safe. Binding has no destructor that closes the module, so a library still bound at
// process exit is not closed from here.
Binding& TheBinding() {
  static Binding b;
  return b;
}

// Keeps the slash, so a file name can be appended directly: "/opt/app/libx.so" gives "/opt/app/"
// and "/libx.so" gives "/". A path without a slash gives an empty string, which BindLocked treats
// as a failure.
std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Finds the name by a linear search that compares text, not pointers, and casts the address to
// whatever type the slot has. The compiler can check neither the spelling nor the signature: a
// name that is not in the list leaves the slot untouched, and a wrong slot type only shows when
// the function is called.
template <typename F>
void Take(const Binding& b, std::string_view name, F& slot) {
  for (std::size_t i = 0; i < kEntryCount; ++i)
    if (name == kEntryNames[i]) slot = reinterpret_cast<F>(b.table[i]);
}

// Gives typed slots to 49 of the 204 resolved names; the others are still required for a bind to
// succeed. A new slot needs its name in kEntryNames as well as a line here.
void FillEntries(Binding& b) {
  vdl::Entries& e = b.entries;
  Take(b, "vdl_InitNewMonitor", e.InitNewMonitor);
  Take(b, "vdl_FreeMonitor", e.FreeMonitor);
  Take(b, "vdl_StartOpenMonitor", e.StartOpenMonitor);
  Take(b, "vdl_StartResync", e.StartResync);
  Take(b, "vdl_StartCacheData", e.StartCacheData);
  Take(b, "vdl_GetMonitorState", e.GetMonitorState);
  Take(b, "vdl_GetProgressValue", e.GetProgressValue);
  Take(b, "vdl_SendUserBreak", e.SendUserBreak);
  Take(b, "vdl_GetProcessResult", e.GetProcessResult);
  Take(b, "vdl_ValidateData", e.ValidateData);
  Take(b, "vdl_GetValidInfoCount", e.GetValidInfoCount);
  Take(b, "vdl_GetValidInfo", e.GetValidInfo);
  Take(b, "vdl_DoCmdGetDevStatus", e.DoCmdGetDevStatus);
  Take(b, "vdl_DoCmdCancelPlanMeas", e.DoCmdCancelPlanMeas);
  Take(b, "vdl_StartReasonBloodPressureMeasurement", e.StartReasonBloodPressureMeasurement);
  Take(b, "vdl_StopBloodPressureMeasurement", e.StopBloodPressureMeasurement);
  Take(b, "vdl_SetCachePath", e.SetCachePath);
  Take(b, "vdl_InitHIDLib", e.InitHIDLib);
  // The list also holds vdl_InitBTLib, and the slot name does not tell the two apart. The same
  // goes for GetSignature, GetSetupData and IsSignalAvailable below, which also take the
  // VendalSDK_ function.
  Take(b, "VendalSDK_InitBTLib", e.InitBTLib);
  Take(b, "VendalSDK_SetInterface", e.SetInterface);
  Take(b, "VendalSDK_SetVendalDirectory", e.SetVendalDirectory);
  Take(b, "VendalSDK_OpenDevice", e.OpenDevice);
  Take(b, "VendalSDK_CloseDevice", e.CloseDevice);
  Take(b, "VendalSDK_GetSignature", e.GetSignature);
  Take(b, "VendalSDK_GetSetupData", e.GetSetupData);
  Take(b, "VendalSDK_SetSetupData", e.SetSetupData);
  Take(b, "VendalSDK_RecalcSetupData", e.RecalcSetupData);
  Take(b, "VendalSDK_GetMeasurementIntervalsCount", e.GetMeasurementIntervalsCount);
  Take(b, "VendalSDK_SetMeasurementIntervalsCount", e.SetMeasurementIntervalsCount);
  Take(b, "VendalSDK_GetMeasurementInterval", e.GetMeasurementInterval);
  Take(b, "VendalSDK_SetMeasurementInterval", e.SetMeasurementInterval);
  Take(b, "VendalSDK_IsSetupInfoSectionExists", e.IsSetupInfoSectionExists);
  Take(b, "VendalSDK_GetSetupInfo", e.GetSetupInfo);
  Take(b, "VendalSDK_SetSetupInfo", e.SetSetupInfo);
  Take(b, "VendalSDK_GetBPMeasurementsCount", e.GetBPMeasurementsCount);
  Take(b, "VendalSDK_GetBPMeasurementResults", e.GetBPMeasurementResults);
  Take(b, "VendalSDK_GetChannelsCount", e.GetChannelsCount);
  Take(b, "VendalSDK_SetChannelsCount", e.SetChannelsCount);
  Take(b, "VendalSDK_GetChannelInfo", e.GetChannelInfo);
  Take(b, "VendalSDK_SetChannelInfo", e.SetChannelInfo);
  Take(b, "VendalSDK_IsSignalAvailable", e.IsSignalAvailable);
  Take(b, "VendalSDK_GetChannelMaxMin", e.GetChannelMaxMin);
  Take(b, "VendalSDK_GetChannelSessionsCount", e.GetChannelSessionsCount);
  Take(b, "VendalSDK_GetChannelSession", e.GetChannelSession);
  Take(b, "VendalSDK_GetChannelData", e.GetChannelData);
  Take(b, "VendalSDK_GetMarksCount", e.GetMarksCount);
  Take(b, "VendalSDK_GetMark", e.GetMark);
  Take(b, "VendalSDK_GetStepInfoCount", e.GetStepInfoCount);
  Take(b, "VendalSDK_GetStepInfo", e.GetStepInfo);
}

// Expects the mutex to be held. With a count of 3 it only goes down to 2 and everything stays
// loaded; from 1 it reaches 0 and falls through to the release. A call at 0 does not go negative
// and finds nothing to close.
void UnbindLocked(Binding& b) {
  if (b.count > 0) --b.count;
  if (b.count > 0) return;
  if (b.module != nullptr) ::dlclose(b.module);
  b.module = nullptr;
  b.table.fill(nullptr);
  // Overwrites the entries in place, so a reference obtained earlier from Vdl() now shows the
  // reset entries instead of addresses in a closed library.
  b.entries = vdl::Entries{};
}

// Expects the mutex to be held. Every failure returns with the count at 0 and no module, so a
// later call can try again from the start.
bool BindLocked(Binding& b) {
  // An already bound library is shared as it is; the folder and the file are not looked at again.
  if (b.count > 0) {
    ++b.count;
    return true;
  }
  const std::string folder = b.folder.empty() ? FolderOf(LibraryFilePath()) : AddTrailingSlash(b.folder);
  // Without a folder the path would be the bare library name, and dlopen would then go through its
  // search path.
  if (folder.empty()) return false;
  // Loaded by its full path only: a library of that name elsewhere on the search path is never taken.
  const std::string path = folder + vdl::kLibraryName;
  struct stat st{};
  // stat follows symbolic links, so a link to a regular file passes, while a directory or a
  // missing file ends the attempt before dlopen.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // RTLD_NOW makes unresolved symbols fail here instead of at some later call, and RTLD_LOCAL
  // keeps the SDK's symbols from being used to resolve libraries loaded afterwards.
  b.module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (b.module == nullptr) return false;
  // Counted before the names are resolved, so that on a missing name UnbindLocked takes the count
  // from 1 to 0, closes the module and clears the part of the table already filled.
  ++b.count;
  bool all = true;
  for (std::size_t i = 0; i < kEntryCount && all; ++i) {
    b.table[i] = ::dlsym(b.module, kEntryNames[i]);
    all = b.table[i] != nullptr;
  }
  if (!all) {
    UnbindLocked(b);
    return false;
  }
  // Runs only once the whole table is filled, so a failed bind never leaves some typed entries set
  // and others not.
  FillEntries(b);
  return true;
}

}  // namespace

bool BindVdl() {
  Binding& b = TheBinding();
  std::lock_guard guard(b.mutex);
  return BindLocked(b);
}

void UnbindVdl() {
  Binding& b = TheBinding();
  std::lock_guard guard(b.mutex);
  UnbindLocked(b);
}

// Adds a reference only when it has to load the library itself: two calls in a row leave the count
// at 1, where two BindVdl calls leave it at 2. Callers therefore cannot pair each call with an
// UnbindVdl. Check and load happen under one lock, so two threads cannot both find the count at 0.
bool EnsureVdlLib() {
  Binding& b = TheBinding();
  std::lock_guard guard(b.mutex);
  return b.count > 0 || BindLocked(b);
}

// The answer holds only for the moment of the call; a caller that needs the library to stay loaded
// has to hold a reference of its own.
bool IsVdlBound() {
  Binding& b = TheBinding();
  std::lock_guard guard(b.mutex);
  return b.count > 0;
}

int32_t VdlReferenceCount() {
  Binding& b = TheBinding();
  std::lock_guard guard(b.mutex);
  return b.count;
}

// Takes no lock and adds no reference. The returned object itself lives on, but its pointers are
// usable only while the caller keeps the library bound.
const vdl::Entries& Vdl() { return TheBinding().entries; }
// The handle comes without a reference, so it goes stale with the last unbind.
void* VdlModule() {
  Binding& b = TheBinding();
  std::lock_guard guard(b.mutex);
  return b.module;
}

// Needs no mutex: the list is built once and does not change, and its views point at string
// literals, so they stay valid whether or not the library is bound.
const std::vector<std::string_view>& VdlEntryNames() {
  static const std::vector<std::string_view> names(kEntryNames.begin(), kEntryNames.end());
  return names;
}

// Each UnbindLocked call drops one reference, so a count of 3 takes three rounds. It calls the
// Locked helper because UnbindVdl would lock the same non-recursive mutex again. References held
// elsewhere are gone afterwards, and the new folder takes effect at the next bind.
void SetVdlLibraryFolderForTests(const std::string& folder) {
  Binding& b = TheBinding();
  std::lock_guard guard(b.mutex);
  while (b.count > 0) UnbindLocked(b);
  b.folder = folder;
}

}  // namespace sfygox
