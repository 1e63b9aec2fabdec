// The device interfaces: the candidate interfaces of every kind a caller asks for (COM ports, FTDI
// adapters of the monitor cables, Bluetooth monitors, memory cards, USB HID devices), each with a handle
// that stays the same for one physical interface as long as the library is loaded, a descriptor text, and
// the monitor generations that may answer on it - enriched from the remembered interfaces (the monitor last
// met there). One list per library.
#pragma once

#include <sfygox/sfygox_records.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "link/memory_cards.h"
#include "link/stored_interfaces.h"
#include "transport/com_ports.h"
#include "transport/ftdi_driver.h"

namespace sfygox {

class TMonitorDevice;

inline constexpr std::size_t kInterfaceTextWidth = 23;
inline constexpr uint32_t kAllPortKinds = 0x3F;
inline constexpr uint32_t kAllPlatforms = 0x1F;

// One found interface.
struct TInterfacePort {
  int16_t Handle = -1;
  std::string Path;          // what the user sees: "COM3", "USB (FTDI)", the card's mount point ...
  std::string Name;          // the device's own name (FTDI description)
  std::string Extra;         // FTDI serial number, card text
  std::string SerialNumber;  // the monitor's, when remembered
  std::string MonTypeShrt;   // the monitor's short type text, when remembered
  uint32_t PlatformSet = 0;  // the generations that may answer here
  int16_t PortNum = -1;
  uint8_t PortDeviceType = pdt_None;
  std::string Descriptor;
};

class TInterfaceList {
 public:
  // The remembered interfaces come from the file (the default one when the name is empty).
  explicit TInterfaceList(std::string storedFile = {});

  // Searches every kind of the filter (a given filter replaces the last one); answers the number found.
  int32_t BuildList(const TInterfacePortFilter* filter);
  int32_t Count() const;
  // The entry at a global index (kind 0 first, each kind in its search order); false outside the list.
  bool GetItem(int32_t index, TInterfacePort& out) const;
  int32_t IndexOfHandle(int16_t handle) const;
  int16_t CurrentHandle() const { return currentHandle_; }
  void SetCurrentHandle(int16_t handle) { currentHandle_ = handle; }
  int32_t CurrentIndex() const { return IndexOfHandle(currentHandle_); }
  bool GetCurrent(TInterfacePort& out) const { return GetItem(CurrentIndex(), out); }
  // The handle of the first entry of the kind with the port number, else -1.
  int16_t FindHandle(uint8_t kind, int32_t port) const;
  void ClearLists();

  // The text that names one physical interface whatever the order of a search (blanks become "_"); empty
  // when the kind's last search does not know the port.
  std::string PortDescriptor(uint8_t kind, int32_t port) const;

  TStoredInterfaceCollection& Stored() { return stored_; }

 private:
  int32_t SearchKind(uint8_t kind);
  void Prepare(uint8_t kind);
  void Finish(uint8_t kind);
  void Collect(uint8_t kind, std::vector<TInterfacePort>& list) const;
  int16_t HandleOf(const std::string& descriptor, bool add);
  // The remembered monitor of the entry's interface: its serial number, type and generation.
  void UpdatePort(TInterfacePort& entry);

  TInterfacePortFilter filter_{kAllPortKinds, kAllPlatforms};
  int16_t currentHandle_ = -1;
  std::array<std::vector<TInterfacePort>, 6> lists_;
  std::vector<std::string> handles_;
  std::vector<FtDeviceInfo> ftdiList_;  // during an FTDI search
  std::array<PortStateEntry, kComPortCount> comTable_{};
  std::vector<TCardEntry> cards_;
  std::size_t cardCount_ = 0;
  TStoredInterfaceCollection stored_;
};

// The library's one list, made on first use.
TInterfaceList& InterfaceList();
// Tests: a fresh list over a stored file of their own.
void ResetInterfaceList(const std::string& storedFile);

// The caller's record of an entry: handle, path, serial number, type text, generations, port and kind.
void CopyInterfaceInfo(const TInterfacePort& entry, TDevInterfaceLib& out);

// The generations of the current interface when the list has one, else -1.
int16_t CurrentInterfacePlatforms();

// The monitor's serial number as eight upper-case hexadecimal digits of its information record bytes 3 to
// 6; empty when all four are 0xFF.
std::string MonitorSerialText(const TMonitorDevice& monitor);

// After a monitor opened on the current interface: remembers it for Bluetooth interfaces, and for FTDI and
// HID interfaces when it is of the two newest generations, and saves the remembered interfaces.
bool RegisterFoundDevice(const TMonitorDevice* monitor);

}  // namespace sfygox
