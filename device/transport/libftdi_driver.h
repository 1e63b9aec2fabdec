// The FTDI driver over libftdi1: the library's entry points as the binding resolved them, and the driver
// that answers the D2XX-style operations with them. It lists the adapters of the cables' USB numbers only
// (kMonitorAdapterIds, the numbers the udev rule lets the user open), not every FTDI chip that libftdi
// knows by default: an adapter listed is one the user may open. Adapters that the system's serial driver
// has claimed are left to it (they are not detached from it): they stay reachable as serial ports, and the
// FTDI kind sees them as busy.
#pragma once

#include <libftdi1/ftdi.h>

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

#include "transport/ftdi_driver.h"

struct libusb_device;
struct libusb_device_descriptor;

namespace sfygox {

struct LibFtdiEntryPoints {
  ftdi_context* (*ftdiNew)() = nullptr;
  void (*ftdiFree)(ftdi_context*) = nullptr;
  int (*usbFindAll)(ftdi_context*, ftdi_device_list**, int, int) = nullptr;
  void (*listFree)(ftdi_device_list**) = nullptr;
  int (*usbGetStrings)(ftdi_context*, libusb_device*, char*, int, char*, int, char*, int) = nullptr;
  int (*usbOpenDev)(ftdi_context*, libusb_device*) = nullptr;
  int (*usbClose)(ftdi_context*) = nullptr;
  int (*setBaudRate)(ftdi_context*, int) = nullptr;
  int (*setLineProperty)(ftdi_context*, ftdi_bits_type, ftdi_stopbits_type, ftdi_parity_type) = nullptr;
  int (*setFlowCtrl)(ftdi_context*, int) = nullptr;
  int (*setLatencyTimer)(ftdi_context*, unsigned char) = nullptr;
  int (*readData)(ftdi_context*, unsigned char*, int) = nullptr;
  int (*writeData)(ftdi_context*, const unsigned char*, int) = nullptr;
  int (*setDtr)(ftdi_context*, int) = nullptr;
  int (*setRts)(ftdi_context*, int) = nullptr;
  int (*getDeviceDescriptor)(libusb_device*, libusb_device_descriptor*) = nullptr;
  uint8_t (*getBusNumber)(libusb_device*) = nullptr;
  uint8_t (*getPortNumber)(libusb_device*) = nullptr;
  ftdi_version_info (*getLibraryVersion)() = nullptr;  // optional
};

class LibFtdiDriver : public FtdiDriver {
 public:
  explicit LibFtdiDriver(const LibFtdiEntryPoints& e) : e_(e) {}
  ~LibFtdiDriver() override;

  FtStatus CreateDeviceInfoList(uint32_t& count) override;
  FtStatus GetDeviceInfoList(std::vector<FtDeviceInfo>& list) override;
  FtStatus Open(int index, FtHandle& handle) override;
  FtStatus Close(FtHandle handle) override;
  FtStatus SetFlowControlNone(FtHandle handle, uint8_t xon, uint8_t xoff) override;
  FtStatus SetBaudRate(FtHandle handle, uint32_t bitsPerSecond) override;
  FtStatus SetDataCharacteristics(FtHandle handle, uint16_t wordLength, uint8_t stopBits, uint8_t parity) override;
  FtStatus SetTimeouts(FtHandle handle, uint32_t readMs, uint32_t writeMs) override;
  FtStatus SetLatencyTimer(FtHandle handle, uint8_t ms) override;
  FtStatus GetQueueStatus(FtHandle handle, uint32_t& rxBytes) override;
  FtStatus GetStatus(FtHandle handle, uint32_t& rxBytes, uint32_t& txBytes, uint32_t& events) override;
  FtStatus Read(FtHandle handle, uint8_t* buffer, uint32_t count, uint32_t& got) override;
  FtStatus Write(FtHandle handle, const uint8_t* buffer, uint32_t count, uint32_t& written) override;
  FtStatus SetDtr(FtHandle handle, bool on) override;
  FtStatus SetRts(FtHandle handle, bool on) override;

 private:
  struct Adapter {
    ftdi_context* ctx = nullptr;
    std::deque<uint8_t> received;  // read from the chip, not yet taken
    uint32_t readTimeoutMs = 1000;
  };
  Adapter* Find(FtHandle handle);
  // Moves what the chip holds into the adapter's queue; false on a failed transfer.
  bool Fetch(Adapter& a);
  // Adds the adapters of one look to the list.
  void ListAdapters(ftdi_device_list* list);
  void FreeList();

  LibFtdiEntryPoints e_;
  std::mutex mutex_;
  ftdi_context* listCtx_ = nullptr;
  std::vector<ftdi_device_list*> lists_;  // one per adapter number looked for
  std::vector<libusb_device*> devices_;
  std::vector<FtDeviceInfo> infos_;
  std::map<FtHandle, Adapter> open_;
  std::vector<int> openIndexes_;
  FtHandle next_ = 1;
};

}  // namespace sfygox
