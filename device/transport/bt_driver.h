// The Bluetooth transport library as the device library relies on it: the machine's radios, the discovery
// of monitors in range with their names, and one serial channel to a chosen monitor with its serial
// settings. The library's own runs over BlueZ (bluez_driver.h); tests put one of their own in its place.
#pragma once

#include <cstdint>
#include <string>

namespace sfygox {

class BtDriver {
 public:
  virtual ~BtDriver() = default;
  virtual void InitLib() = 0;
  virtual void DeInitLib() = 0;
  // Number of radios; 0 when there is none.
  virtual int32_t GetRadios() = 0;
  virtual int32_t GetCurrentRadioNumber() = 0;  // negative when none is current
  virtual void SetCurrentRadioNumber(int32_t index) = 0;
  virtual bool StartDiscoveryProcess(uint8_t mode) = 0;
  virtual bool IsDiscoveryProcess() = 0;
  virtual bool TerminateDiscoveryProcess() = 0;
  // The monitors of the last discovery.
  virtual int32_t GetBPDevicesCount() = 0;
  virtual std::string GetBPDeviceName(int32_t index) = 0;
  virtual int32_t GetBTLastError() = 0;
  virtual void SetCurrentDeviceNumber(int32_t index) = 0;
  virtual bool Connect() = 0;
  virtual void Disconnect() = 0;
  virtual bool IsConnect() = 0;
  // Bytes read (0 when none waits) and written.
  virtual int32_t Read(uint8_t* buffer, int32_t count) = 0;
  virtual int32_t Write(const uint8_t* buffer, int32_t count) = 0;
  virtual int32_t InQueCount() = 0;
  virtual void ComSetBaudRate(uint32_t rate) = 0;
  virtual void ComSetByteSize(uint8_t size) = 0;   // 7 or 8
  virtual void ComSetParity(uint8_t parity) = 0;   // 0 none, 1 odd, 2 even, 3 mark, 4 space
  virtual void ComSetStopBits(uint8_t stop) = 0;   // 0 one, 1 one and a half, 2 two
};

}  // namespace sfygox
