/* SfygoX monitor operations: control of the long operations that run on the library's worker thread.
 * A caller starts an operation, then polls InProgress every few milliseconds, shows GetPercentDone,
 * may call SetUserBreak, and reads GetCurrentWizardState once InProgress turns false.
 * Operations that need a monitor answer SFX_NO_MONITOR (44) when none is open; those that change options or
 * start a worker answer SFX_BUSY (43) while a worker runs. */
#ifndef SFYGOX_MONITOR_H
#define SFYGOX_MONITOR_H

#include "sfygox_records.h"
#include "sfygox_types.h"

/* Extended monitor information (GetExtBPInfo, GetExtBPInfoFromKVF). Each text buffer holds
 * SFX_EXTINFO_TEXT_SIZE bytes and receives the whole text (at most 255 characters) and a zero byte. */
#define SFX_EXTINFO_TEXT_SIZE 256
typedef struct SfxExtBPInfo {
  char* _RevText1;       /* revision text of kind 1 */
  uint8_t _ModeClass;    /* mode class of the monitor */
  char* _RevText2;       /* revision text of kind 2 */
  uint8_t _Zero;
  uint8_t _Family;       /* byte 0 of the monitor information block */
  uint8_t _TypeClass;
  uint8_t _Ident[4];     /* identification bytes 3-6 of the block */
  char* _OptionLetters;
} SfxExtBPInfo;

/* The monitor's signature (ReadSignature, ReadSignatureFromKVF): packed little-endian fields taken from its
 * 226-byte information block. */
#define SFX_SIGNATURE_SIZE 105
typedef struct SfxSignatureRecord {
  uint8_t Bytes[SFX_SIGNATURE_SIZE];
} SfxSignatureRecord;

/* Pressure calibration (CalibrateMAP): eight 16-bit words. */
typedef struct SfxCalibrationRecord {
  uint16_t Words[8];
} SfxCalibrationRecord;

/* One entry of a port list (GetPortInfoLib). */
#define SFX_PORTINFO_NAME_SIZE 21
typedef struct SfxPortInfoLib {
  TPortDeviceType PortKind;
  int16_t PortNum;
  int16_t Index;
  int16_t State;
  char* Name;
} SfxPortInfoLib;

/* True while a worker operation runs. The final status is in place before this turns false. */
SFX_API bool16 InProgress(void);

/* Progress of the running (or last) operation in percent, 0..100. */
SFX_API uint8_t GetPercentDone(void);

/* Asks the running operation to stop; it ends with status 21 (or 2 when a partial download was saved).
 * The status is not touched by this call. */
SFX_API void SetUserBreak(void);

/* ---- Programming records ---- */

/* The library's default programming record, with today's date and the current time; monitor texts empty,
 * _LockState 0. 42 record or one of its six text pointers null; status 0. */
SFX_API void GetStandartBPInfo(SfxBPInfoLib* rec);
/* The record becomes the library's default programming record. 42; status 0. */
SFX_API void SetStandartBPInfo(const SfxBPInfoLib* rec);
/* The start time of the record is allowed (inside the day period). 43; 42; 20 when not; status 0. */
SFX_API bool16 ValidBPInitTime(const SfxBPInfoLib* rec);
/* Checks a programming record against schedule bounds: 43; 42 record or bounds null; 22 identifier not valid;
 * 20 start time; 25 more than one of mode flags 9, 10, 11; 23 a KVF file of the identifier exists in
 * archiveFolder (when given); 25 intervals outside the bounds; 24 age outside 3..120 when the bounds store
 * the age; status 0. */
SFX_API bool16 ValidBPInfo(const SfxBPInfoLib* rec, const TSheduleBndLib* bounds, const char* archiveFolder);

/* ---- The monitor ---- */

SFX_API bool16 BeginOpenMonitor(void);
SFX_API bool16 BeginUpdateMonitor(void);
SFX_API bool16 CloseCurrMonitor(void);
SFX_API bool16 GetCurrentBPInfo(SfxBPInfoLib* rec);
SFX_API bool16 GetCurrentSheduleBND(TSheduleBndLib* rec);
SFX_API bool16 SaveMonitorDataToFile(const char* path);
SFX_API bool16 SaveMonitorDataToFileWithNewPatID(const char* path, const char* id);
/* Whether the save (setup) worker closes the monitor when it ends (default on). 43; no status otherwise. */
SFX_API bool16 SetCloseMonitorAfterSaveKVFFile(bool16 on);
SFX_API bool16 SetCloseMonitorAfterInit(bool16 on);
SFX_API bool16 SetupMonitorCheckingID(SfxBPInfoLib* rec, const char* archiveFolder);
SFX_API bool16 SetupMonitor(SfxBPInfoLib* rec);
SFX_API bool16 BeginInitBPOnline(void);
SFX_API bool16 BeginSafeOpenOnline(void);
SFX_API bool16 RunBPMeasCycle(void);
/* reason: TMeasReason byte. */
SFX_API bool16 RunReasonBPMeasCycle(int32_t reason);
SFX_API bool16 BPMeasCycleInProgress(void);
SFX_API bool16 StopMeasCycle(void);
SFX_API bool16 StopMonitoring(void);
SFX_API bool16 CanRunOnline(void);
SFX_API bool16 ReadBPDataOnline(void);
SFX_API bool16 IsOnlineDataReady(void);
SFX_API bool16 GetLastBPData(SfxMeasRecLib* rec);
SFX_API bool16 GetExtBPInfo(SfxExtBPInfo* rec);
/* The extended information of the monitor that recorded a file. 30; 42 record or a text pointer null;
 * status 0. */
SFX_API bool16 GetExtBPInfoFromKVF(int32_t h, SfxExtBPInfo* rec);
SFX_API bool16 CalibrateMAP(SfxCalibrationRecord* rec);
SFX_API bool16 ReadSignature(SfxSignatureRecord* rec);
/* The signature of the monitor that recorded a file, from the monitor information the file keeps (no monitor
 * or link needed). 30; 42; else 0, true. */
SFX_API bool16 ReadSignatureFromKVF(int32_t h, SfxSignatureRecord* rec);
SFX_API bool16 RunClockTest(void);
/* Valid newest-generation data sets of the open monitor; 0 without one. No status. */
SFX_API int32_t GetCurrentValidInfoCount(void);

/* ---- Ports, interfaces and transports ---- */

/* Fills 256 entries {state (0 free, 1 in use, 2 absent), kind} for COM1..COM256; answers the free ones. */
SFX_API int32_t FillComPortSpecificationArr(uint8_t* states, int32_t includeKind2);
SFX_API int16_t PrepareSfygoPortList(const TInterfaceInfo* request);
SFX_API int32_t FreeSfygoPortList(int32_t kind);
SFX_API int16_t GetSfygoPortCount(const TInterfaceInfo* request);
SFX_API int32_t GetPortInfoLib(int32_t kind, int16_t index, SfxPortInfoLib* rec);
/* Kind 3 (Bluetooth) starts the device search; other kinds do nothing and answer 0xFFFF. */
SFX_API int32_t StartSearchDevices(int32_t kind);
/* 0xFFFF when the transport kind is usable here, else 0. */
SFX_API int32_t IsInterfaceEnable(int32_t kind);
SFX_API int32_t SetInterfaceAndPort(int32_t kind, int32_t port);
/* Highest speed index tried (byte): 9, 10, 11 (38400, 57600, 115200 baud). 43; 10 for other values; 0. */
SFX_API bool16 SetMaxBaudRate(int32_t index);
/* Interface code of the newest generation: a negative code stores 0 and answers false. No status. */
SFX_API bool16 SetVendalInterface(int32_t code);
/* Folder (at most 255 characters) of the newest generation's data; status untouched when stored. A longer
 * folder is refused, not cut: 31 (false), the previous folder stays. */
SFX_API bool16 SetVendalSourseDir(const char* folder);
/* Cache folder of the current monitor: false without one. A folder longer than 255 characters is refused,
 * not cut: 31 (false), the monitor keeps its cache folder. */
SFX_API bool16 SetCachePath(const char* folder, bool16 flag);
SFX_API int32_t BuildDevInterfaceList(const TInterfacePortFilter* filter);
SFX_API int32_t GetDevInterfacesCount(void);
SFX_API bool16 GetDevInterfaceByIndex(int16_t index, TDevInterfaceLib* rec);
SFX_API bool16 GetDevInterfaceByHandle(int16_t handle, TDevInterfaceLib* rec);
SFX_API bool16 UpdateCurrentDevInterface(TDevInterfaceLib* rec);
SFX_API bool16 InitBTLib(void);
SFX_API uint8_t CloseBTLib(void);
SFX_API bool16 InitHIDLib(void);
SFX_API uint8_t CloseHIDLib(void);
/* 0xFFFF: every transport of the system is available on this platform. */
SFX_API int32_t DetectWinNT(void);

#endif
