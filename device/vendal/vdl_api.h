// The newest monitor generation's SDK library as the device library calls it: the file name it is loaded
// under, the C signatures of the entry points the library uses, the result codes it relies on and the sizes
// and field offsets of the records exchanged. The SDK is an outside library that this system does not ship;
// it is bound at run time, all of its entry points or none (vdl_binding.h).
//
// The vdl_ functions work on a monitor handle and answer 32-bit results (0 success); the VendalSDK_
// functions work on the SDK's current device (the last monitor opened) and answer 16-bit booleans (non-zero
// true) or counts. Records are little-endian and packed; only the fields named here are used.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sfygox::vdl {

// Looked up in the folder that holds the device library.
inline constexpr char kLibraryName[] = "libvdl.so";

// Results of the vdl_ functions.
inline constexpr int32_t kOk = 0;
inline constexpr int32_t kStateRunning = 14;      // vdl_GetMonitorState while an operation or measurement runs
inline constexpr int32_t kResultUserBreak = 15;   // vdl_GetProcessResult of an operation ended on a break
inline constexpr int32_t kCardEntryUnusable = 25;  // a card check entry of kind 0 (the library's own code)
inline constexpr int32_t kMeasurementRefused = 520;
inline constexpr int32_t kUpdateFailed = 514;     // the refresh after a re-synchronisation failed

// SDK interface codes.
inline constexpr uint8_t kInterfaceCard = 1;
inline constexpr uint8_t kInterfaceFtdi = 2;
inline constexpr uint8_t kInterfaceBluetooth = 3;
inline constexpr uint8_t kInterfaceCom = 4;
inline constexpr uint8_t kInterfaceHid = 5;
inline bool IsOnlineCapable(uint8_t code) { return code >= kInterfaceFtdi && code <= kInterfaceHid; }

// Monitor address: interface code, then the 32-bit port.
inline constexpr std::size_t kAddressSize = 5;

// Card check entry: kind at 0 (0 unusable, 1 warning), 32-bit code at 4 (kind 1 with code 9 is no warning).
inline constexpr std::size_t kValidInfoSize = 8;
inline constexpr std::size_t kVkKind = 0, kVkCode = 4;
inline constexpr uint32_t kNoWarningCode = 9;

// Device status: 32-bit value at 0, 16-bit value at 4, 16-bit state code at 6.
inline constexpr std::size_t kDevStatusSize = 8;
inline constexpr std::size_t kDsValue = 0, kDsWord = 4, kDsCode = 6;

// Signature.
inline constexpr std::size_t kSignatureSize = 45;
inline constexpr std::size_t kSgKind = 0;        // the generation's status byte (8)
inline constexpr std::size_t kSgSerialText = 2;  // zero-terminated, at most 16 characters, ends in the serial
inline constexpr std::size_t kSgNameText = 18;   // zero-terminated: the device's name and version
inline constexpr std::size_t kSgVariant = 36;    // 16-bit
inline constexpr std::size_t kSgAuscultation = 38, kSgByte39 = 39, kSgMotion = 40, kSgMotionAlways = 41,
                             kSgByte42 = 42, kSgByte43 = 43, kSgByte44 = 44;

// Setup data.
inline constexpr std::size_t kSetupSize = 31;
inline constexpr std::size_t kSuStart = 0;      // 32-bit seconds since 1970-01-01, 0 when not programmed
inline constexpr std::size_t kSuWord13 = 13;    // 16-bit
inline constexpr std::size_t kSuLong23 = 23;    // 32-bit
inline constexpr std::size_t kSuCheck = 27;     // 32-bit check value, computed by the SDK
inline constexpr std::size_t kSuClinicalMode = 11;

// Measurement interval: start and end second of the day, interval in seconds.
inline constexpr std::size_t kIntervalSize = 12;

// Channel setting: signal type at 0, sample rate (32-bit real) at 1, 16-bit full scale at 5.
inline constexpr std::size_t kChannelSize = 7;
// Channel range: 32-bit maximum at 0, minimum at 4.
inline constexpr std::size_t kRangeSize = 8;
// Channel session: 32-bit start (ms) at 0, 32-bit sample count at 4.
inline constexpr std::size_t kSessionSize = 8;
// Mark: 32-bit time (ms) at 0, type at 4, channel at 6.
inline constexpr std::size_t kMarkSize = 10;
// Pressure step: 32-bit start and end (ms) at 0 and 4, two 16-bit values at 8 and 10.
inline constexpr std::size_t kStepSize = 12;

// Blood-pressure result.
inline constexpr std::size_t kResultSize = 64;
inline constexpr std::size_t kRsKind = 0, kRsTime = 2, kRsStart = 6, kRsEnd = 10, kRsSys = 14, kRsMean = 16,
                             kRsDia = 18, kRsPulse = 20, kRsError = 22, kRsBattery = 28, kRsFlags = 30,
                             kRsSerial = 36, kRsTsrBefore = 38, kRsActivityBefore = 40, kRsXYBefore = 42,
                             kRsZBefore = 44, kRsChangesBefore = 46, kRsTempBefore = 48, kRsTsrAfter = 50,
                             kRsActivityAfter = 52, kRsXYAfter = 54, kRsZAfter = 56, kRsChangesAfter = 58,
                             kRsAuscSys = 60, kRsAuscDia = 62;

// A setup-information text handed out by VendalSDK_GetSetupInfo fits this buffer with its zero byte.
inline constexpr std::size_t kSetupInfoTextSize = 256;

// Signal types.
inline constexpr int kSignalTypes = 18;
inline constexpr uint8_t kSignalStart = 1;      // marks the start of the monitoring
inline constexpr uint8_t kSignalPressure = 2;
inline constexpr uint8_t kSignalTones = 3;
inline constexpr uint8_t kSignalMotionX = 15, kSignalMotionY = 16;
inline constexpr uint8_t kSignalVoice = 17;

extern "C" {
using InitNewMonitorFn = int32_t (*)(const uint8_t* address, const char* folder, int32_t* handle);
using HandleFn = int32_t (*)(int32_t handle);
using GetProgressValueFn = double (*)(int32_t handle);
using StartResyncFn = int32_t (*)(int32_t handle, int32_t a, int32_t b);
using StartCacheDataFn = int32_t (*)(int32_t handle, const char* folder, int32_t session, const uint8_t* types,
                                     int32_t count);
using GetCountFn = int32_t (*)(int32_t handle, int32_t* count);
using GetIndexedFn = int32_t (*)(int32_t handle, int32_t index, uint8_t* out);
using GetRecordFn = int32_t (*)(int32_t handle, uint8_t* out);
using HandleArgFn = int32_t (*)(int32_t handle, int32_t value);
using SetCachePathFn = int32_t (*)(int32_t handle, const char* folder, int32_t session);
using ShareModuleFn = int32_t (*)(void* module);

using SdkBoolFn = int16_t (*)();
using SdkCountFn = int32_t (*)();
using SdkIntFn = int16_t (*)(int32_t value);
using SdkTextFn = int16_t (*)(const char* text);
using SdkRecordFn = int16_t (*)(uint8_t* record);
using SdkConstRecordFn = int16_t (*)(const uint8_t* record);
using SdkIndexedFn = int16_t (*)(int32_t index, uint8_t* record);
using SdkConstIndexedFn = int16_t (*)(int32_t index, const uint8_t* record);
using SdkGetSetupInfoFn = int16_t (*)(const char* section, const char* key, const char* fallback, char* out);
using SdkSetSetupInfoFn = int16_t (*)(const char* section, const char* key, const char* value);
using SdkSessionFn = int16_t (*)(int32_t channel, int32_t session, uint8_t* out);
using SdkChannelDataFn = int32_t (*)(int32_t channel, int32_t session, int32_t first, int32_t count,
                                     int16_t* samples);
using SdkShareModuleFn = int16_t (*)(void* module);
using SdkVoidFn = void (*)();
}

// The entry points the device library calls, taken from the binding's table by name.
struct Entries {
  InitNewMonitorFn InitNewMonitor = nullptr;
  HandleFn FreeMonitor = nullptr;
  HandleFn StartOpenMonitor = nullptr;
  StartResyncFn StartResync = nullptr;
  StartCacheDataFn StartCacheData = nullptr;
  HandleFn GetMonitorState = nullptr;
  GetProgressValueFn GetProgressValue = nullptr;
  HandleFn SendUserBreak = nullptr;
  HandleFn GetProcessResult = nullptr;
  HandleFn ValidateData = nullptr;
  GetCountFn GetValidInfoCount = nullptr;
  GetIndexedFn GetValidInfo = nullptr;
  GetRecordFn DoCmdGetDevStatus = nullptr;
  HandleFn DoCmdCancelPlanMeas = nullptr;
  HandleArgFn StartReasonBloodPressureMeasurement = nullptr;
  HandleFn StopBloodPressureMeasurement = nullptr;
  SetCachePathFn SetCachePath = nullptr;
  ShareModuleFn InitHIDLib = nullptr;

  SdkShareModuleFn InitBTLib = nullptr;
  SdkIntFn SetInterface = nullptr;
  SdkTextFn SetVendalDirectory = nullptr;
  SdkBoolFn OpenDevice = nullptr;
  SdkVoidFn CloseDevice = nullptr;
  SdkRecordFn GetSignature = nullptr;
  SdkRecordFn GetSetupData = nullptr;
  SdkConstRecordFn SetSetupData = nullptr;
  SdkRecordFn RecalcSetupData = nullptr;
  SdkCountFn GetMeasurementIntervalsCount = nullptr;
  SdkIntFn SetMeasurementIntervalsCount = nullptr;
  SdkIndexedFn GetMeasurementInterval = nullptr;
  SdkConstIndexedFn SetMeasurementInterval = nullptr;
  SdkTextFn IsSetupInfoSectionExists = nullptr;
  SdkGetSetupInfoFn GetSetupInfo = nullptr;
  SdkSetSetupInfoFn SetSetupInfo = nullptr;
  SdkCountFn GetBPMeasurementsCount = nullptr;
  SdkIndexedFn GetBPMeasurementResults = nullptr;
  SdkCountFn GetChannelsCount = nullptr;
  SdkIntFn SetChannelsCount = nullptr;
  SdkIndexedFn GetChannelInfo = nullptr;
  SdkConstIndexedFn SetChannelInfo = nullptr;
  SdkIntFn IsSignalAvailable = nullptr;
  SdkIndexedFn GetChannelMaxMin = nullptr;
  using SessionsCountFn = int32_t (*)(int32_t channel);
  SessionsCountFn GetChannelSessionsCount = nullptr;
  SdkSessionFn GetChannelSession = nullptr;
  SdkChannelDataFn GetChannelData = nullptr;
  SdkCountFn GetMarksCount = nullptr;
  SdkIndexedFn GetMark = nullptr;
  SdkCountFn GetStepInfoCount = nullptr;
  SdkIndexedFn GetStepInfo = nullptr;
};

}  // namespace sfygox::vdl
