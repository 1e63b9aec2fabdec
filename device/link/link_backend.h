// The monitor link's back end of the monitor exports: opening a monitor, updating and closing it, the
// programming record and schedule bounds it was opened with, the download into a KVF file, and the choice
// of the interface the next open uses. Installed at library start; what it does not fill answers as the
// library without a monitor link does.
#pragma once

#include "link/monitor_backend.h"

namespace sfygox {

class LinkMonitorBackend : public MonitorBackend {
 public:
  bool16 BeginOpenMonitor(int16_t interfaceIndex) override;
  bool16 BeginUpdateMonitor() override;
  bool16 CloseCurrMonitor() override;
  bool16 GetCurrentBPInfo(SfxBPInfoLib* rec) override;
  bool16 GetCurrentSheduleBND(TSheduleBndLib* rec) override;
  bool16 SaveMonitorDataToFile(const char* path, const char* newId) override;
  bool16 SetupMonitor(SfxBPInfoLib* rec, const char* archiveFolder) override;
  bool16 BeginInitBPOnline(int16_t initialise) override;
  bool16 RunBPMeasCycle(uint8_t reason) override;
  bool16 BPMeasCycleInProgress() override;
  bool16 StopMeasCycle() override;
  bool16 StopMonitoring() override;
  bool16 CanRunOnline() override;
  bool16 ReadBPDataOnline() override;
  bool16 GetLastBPData(SfxMeasRecLib* rec) override;
  bool16 GetExtBPInfo(SfxExtBPInfo* rec) override;
  bool16 CalibrateMAP(SfxCalibrationRecord* rec) override;
  bool16 ReadSignature(SfxSignatureRecord* rec) override;
  bool16 RunClockTest() override;
  uint8_t OnlineRecordState() override;
  std::unique_ptr<TMeasProcess> CopyOnlineRecord() override;
  int32_t FillComPortSpecificationArr(uint8_t* states, uint8_t includeKind2) override;
  int16_t PrepareSfygoPortList(const TInterfaceInfo* request) override;
  int32_t FreeSfygoPortList(uint8_t kind) override;
  int16_t GetSfygoPortCount(const TInterfaceInfo* request) override;
  int32_t GetPortInfoLib(uint8_t kind, int16_t index, SfxPortInfoLib* rec) override;
  int32_t IsInterfaceEnable(uint8_t kind) override;
  int32_t SetInterfaceAndPort(uint8_t kind, int32_t port) override;
  bool16 SetCachePath(const char* folder, bool16 flag) override;
  int32_t BuildDevInterfaceList(const TInterfacePortFilter* filter) override;
  int32_t GetDevInterfacesCount() override;
  bool16 GetDevInterfaceByIndex(int16_t index, TDevInterfaceLib* rec) override;
  bool16 GetDevInterfaceByHandle(int16_t handle, TDevInterfaceLib* rec) override;
  bool16 UpdateCurrentDevInterface(TDevInterfaceLib* rec) override;
  int32_t GetCurrentValidInfoCount() override;
  bool16 ImportVendalDataToKVF(const char* sourceFolder, const char* targetPath) override;
  int32_t StartSearchDevices(uint8_t kind) override;
  bool16 InitBTLib() override;
  uint8_t CloseBTLib() override;
  bool16 InitHIDLib() override;
  uint8_t CloseHIDLib() override;
};

// The start of the link units when the library loads: no monitor open, the COM kind with any port
// selected, and the link's back end installed.
void LinkUnitStart();
// The end of the link units when the library is unloaded: the Bluetooth and HID transports closed.
void LinkUnitEnd();

}  // namespace sfygox
