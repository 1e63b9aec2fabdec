// The binding of the Bluetooth transport library and the library's two objects over it: the radio and
// discovery side (TBTBPDevicesAPI), used by the device search, and the serial link (TPulvoBT), the byte
// channel of an open Bluetooth port.
//
// The library is bound only where the system's Bluetooth support is present (the kernel offers Bluetooth
// sockets) and kept only when at least one radio exists; otherwise every call of the two objects answers
// its fixed value and the Bluetooth kind of interface is unavailable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "transport/bt_driver.h"

namespace sfygox {

// Count above 0: one more reference. A module given by a caller is used as it is (never initialised,
// de-initialised or freed here); with none, the system's Bluetooth support is required and the library is
// loaded, initialised and asked for its radios (none fails the bind).
bool BindBTLib(BtDriver* module = nullptr);
void UnbindBTLib();
bool BTLibBound();
int32_t BTReferenceCount();
// 0 after a successful bind, 1 after a failed one or the last unbind.
uint16_t BTUnavailable();
// The handle of the loaded system library (null unless bound to it), handed to the newest generation's SDK.
void* BTLibModule();

class TBTBPDevicesAPI {
 public:
  TBTBPDevicesAPI();  // binds once
  bool Enabled() const { return enabled_; }
  int32_t RadioCount() const { return radioCount_; }
  int16_t GetRadios();
  int32_t GetCurrentRadioNumber();
  void SetCurrentRadioNumber(int32_t index);
  int32_t GetBPDevicesCount();
  std::string GetBPDeviceName(int32_t index);
  bool StartDiscoveryProcess();
  bool IsDiscoveryProcess();
  bool TerminateDiscoveryProcess();
  int32_t GetLastError();

 private:
  bool enabled_ = false;
  int32_t radioCount_ = -1;
  uint8_t discoveryMode_ = 5;
};

class TPulvoBT {
 public:
  TPulvoBT();  // binds once
  bool Enabled() const { return enabled_; }
  // Indexes of the serial enumerations: byte size 0 (7) or 1 (8); parity 0..4; stop bits 0, 1, 2.
  void SetBaudRate(uint32_t rate);
  void SetByteSize(uint8_t index);
  void SetParity(uint8_t index);
  void SetStopBits(uint8_t index);
  uint32_t BaudRate() const { return baudRate_; }
  uint8_t ByteSize() const { return byteSize_; }
  uint8_t Parity() const { return parity_; }
  uint8_t StopBits() const { return stopBits_; }
  void SelectDevice(int32_t index);
  // The device last selected; -1 before the first selection.
  int32_t SelectedDevice() const { return selected_; }
  // Connects; bytes left from an earlier connection are read and dropped.
  bool Connect();
  // Drops the link, then pauses (the monitor's radio needs the time).
  void Disconnect();
  int32_t InQueCount();
  int32_t Read(uint8_t* buffer, int32_t count);
  int32_t Write(const uint8_t* buffer, int32_t count);
  bool IsConnected();

 private:
  uint32_t baudRate_ = 0;
  bool enabled_ = false;
  uint8_t byteSize_ = 0;
  uint8_t parity_ = 0;
  uint8_t stopBits_ = 0;
  int32_t selected_ = -1;
};

// Binds the given module (when one is given) and makes both objects when they do not exist; answers
// BTUnavailable.
uint16_t InitBTObjects(BtDriver* module = nullptr);
// Frees both objects and drops every remaining reference.
void DoneBTObjects();
// The objects (null before InitBTObjects and after DoneBTObjects).
TBTBPDevicesAPI* BTDevices();
TPulvoBT* BTLink();

// Tests: a driver of their own is loaded in place of the system library; the system's Bluetooth support
// is taken as given. Both drop the objects and the binding first.
void SetBtDriverForTests(BtDriver* driver);
void SetBtSupportForTests(std::optional<bool> present);

}  // namespace sfygox
