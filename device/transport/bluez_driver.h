// The Bluetooth transport library of this system, over BlueZ: the machine's HCI radios, a discovery of the
// monitors in range (devices whose name holds the product word "Pulvo", case ignored) and an RFCOMM serial
// channel to the chosen one. libbluetooth is loaded by name at run time for the inquiry and the remote
// names; the channel itself is a kernel socket.
//
// The monitors offer their serial port on RFCOMM channel 1. An RFCOMM channel carries bytes without a line:
// the serial settings are kept but change nothing (the monitor's own radio sets its UART).
#pragma once

#include <memory>

#include "transport/bt_driver.h"

namespace sfygox {

inline constexpr char kBtLibraryName[] = "libbluetooth.so.3";
inline constexpr uint8_t kMonitorRfcommChannel = 1;

// The kernel offers Bluetooth sockets.
bool SystemHasBluetooth();

class BluezBtDriver : public BtDriver {
 public:
  // The driver over the loaded library; null when it cannot be loaded or lacks an entry point.
  static std::unique_ptr<BluezBtDriver> Load();
  ~BluezBtDriver() override;
  void* Module() const;

  struct Impl;
  explicit BluezBtDriver(std::unique_ptr<Impl> impl);

  void InitLib() override;
  void DeInitLib() override;
  int32_t GetRadios() override;
  int32_t GetCurrentRadioNumber() override;
  void SetCurrentRadioNumber(int32_t index) override;
  bool StartDiscoveryProcess(uint8_t mode) override;
  bool IsDiscoveryProcess() override;
  bool TerminateDiscoveryProcess() override;
  int32_t GetBPDevicesCount() override;
  std::string GetBPDeviceName(int32_t index) override;
  int32_t GetBTLastError() override;
  void SetCurrentDeviceNumber(int32_t index) override;
  bool Connect() override;
  void Disconnect() override;
  bool IsConnect() override;
  int32_t Read(uint8_t* buffer, int32_t count) override;
  int32_t Write(const uint8_t* buffer, int32_t count) override;
  int32_t InQueCount() override;
  void ComSetBaudRate(uint32_t) override {}
  void ComSetByteSize(uint8_t) override {}
  void ComSetParity(uint8_t) override {}
  void ComSetStopBits(uint8_t) override {}

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace sfygox
