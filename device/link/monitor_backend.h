// The one seam between the exported monitor, online, port and interface functions and the monitor link that
// does their work. Each operation takes the caller's arguments as the export received them, makes its own
// checks in its own order, sets the status byte and answers the export's result.
//
// The default back end is the library with no monitor link attached: every operation that needs a monitor
// answers 44 (no monitor open), or 43 where the operation tests the busy state first and a worker runs; no
// transport is available and no device interface is known. The link installs its own back end at library
// start (SetMonitorBackend); nothing else changes.
#pragma once

#include <sfygox/sfygox.h>

#include <cstdint>
#include <memory>
#include <span>

namespace sfygox {

class TMeasProcess;

class MonitorBackend {
 public:
  virtual ~MonitorBackend();

  // Monitor operations.
  virtual bool16 BeginOpenMonitor(int16_t interfaceIndex);
  virtual bool16 BeginUpdateMonitor();
  virtual bool16 CloseCurrMonitor();
  virtual bool16 GetCurrentBPInfo(SfxBPInfoLib* rec);
  virtual bool16 GetCurrentSheduleBND(TSheduleBndLib* rec);
  virtual bool16 SaveMonitorDataToFile(const char* path, const char* newId);
  virtual bool16 SetupMonitor(SfxBPInfoLib* rec, const char* archiveFolder);
  virtual bool16 BeginInitBPOnline(int16_t initialise);  // -1: reprogram, 0: keep the readings
  virtual bool16 RunBPMeasCycle(uint8_t reason);
  virtual bool16 BPMeasCycleInProgress();
  virtual bool16 StopMeasCycle();
  virtual bool16 StopMonitoring();
  virtual bool16 CanRunOnline();
  virtual bool16 ReadBPDataOnline();
  virtual bool16 GetLastBPData(SfxMeasRecLib* rec);
  virtual bool16 GetExtBPInfo(SfxExtBPInfo* rec);
  virtual bool16 CalibrateMAP(SfxCalibrationRecord* rec);
  virtual bool16 ReadSignature(SfxSignatureRecord* rec);
  virtual bool16 RunClockTest();
  virtual int32_t GetCurrentValidInfoCount();
  virtual bool16 ImportVendalDataToKVF(const char* sourceFolder, const char* targetPath);

  // The raw record of the last online reading: 0 when there is one to copy, else the status (44 no monitor
  // open for online readings, 36 none read); and a copy of it owned by the caller (null when it fails).
  virtual uint8_t OnlineRecordState();
  virtual std::unique_ptr<TMeasProcess> CopyOnlineRecord();

  // Ports, interfaces and transports.
  virtual int32_t FillComPortSpecificationArr(uint8_t* states, uint8_t includeKind2);
  virtual int16_t PrepareSfygoPortList(const TInterfaceInfo* request);
  virtual int32_t FreeSfygoPortList(uint8_t kind);
  virtual int16_t GetSfygoPortCount(const TInterfaceInfo* request);
  virtual int32_t GetPortInfoLib(uint8_t kind, int16_t index, SfxPortInfoLib* rec);
  virtual int32_t StartSearchDevices(uint8_t kind);
  virtual int32_t IsInterfaceEnable(uint8_t kind);
  virtual int32_t SetInterfaceAndPort(uint8_t kind, int32_t port);
  virtual bool16 SetCachePath(const char* folder, bool16 flag);
  virtual int32_t BuildDevInterfaceList(const TInterfacePortFilter* filter);
  virtual int32_t GetDevInterfacesCount();
  virtual bool16 GetDevInterfaceByIndex(int16_t index, TDevInterfaceLib* rec);
  virtual bool16 GetDevInterfaceByHandle(int16_t handle, TDevInterfaceLib* rec);
  virtual bool16 UpdateCurrentDevInterface(TDevInterfaceLib* rec);
  virtual bool16 InitBTLib();
  virtual uint8_t CloseBTLib();
  virtual bool16 InitHIDLib();
  virtual uint8_t CloseHIDLib();
};

// The back end in use; the default one until the link installs another.
MonitorBackend& CurrentMonitorBackend();
// Installs a back end (kept, not owned; it must outlive its use); null restores the default.
void SetMonitorBackend(MonitorBackend* backend);

}  // namespace sfygox
