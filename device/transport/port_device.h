// The transport port object: the library's one port to a monitor of the older generations, whatever
// medium carries it (a COM port, an FTDI adapter, a Bluetooth link or a USB HID device, each a backend),
// with its port-state byte. The link layer and the monitor objects talk only to this object. A memory card
// is no port: the newest generation reads it through its SDK.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <sfygox/sfygox_enums.h>

#include "transport/port_backend.h"

namespace sfygox {

// Kinds of port, numbered as at the library boundary.
enum class PortKind : uint8_t { pdt_None = 0, pdt_COM = 1, pdt_FTDI = 2, pdt_BT = 3, pdt_MC = 4, pdt_HID = 5 };
static_assert(static_cast<int>(PortKind::pdt_COM) == ::pdt_COM && static_cast<int>(PortKind::pdt_HID) == ::pdt_HID,
              "port kinds are numbered as TPortDeviceType");

// PortState: 0 closed, 1 open, 2 an open was attempted and failed.
inline constexpr uint8_t kPortClosed = 0;
inline constexpr uint8_t kPortOpen = 1;
inline constexpr uint8_t kPortFailed = 2;

class TPortDevice {
 public:
  TPortDevice();
  ~TPortDevice();
  TPortDevice(const TPortDevice&) = delete;
  TPortDevice& operator=(const TPortDevice&) = delete;

  // Opens the transport of the kind at a baud index 0..11 with parity code (0 none, 1 odd, 3 even,
  // 5 mark, 7 space), data bits and stop bits. Leaves PortState 1 or 2 (0 for a kind without a port).
  // A line setting outside the accepted set fails the open with LastError() "Error updating
  // DataControlBlock (Error: -1) ".
  void Init(PortKind kind, int32_t port, uint8_t baudIndex, int32_t parityCode, int32_t dataBits,
            int32_t stopBits);
  void Done();

  void WriteByte(uint8_t b);
  bool ReadByte(uint8_t& b);
  bool HasInput();
  // Takes up to max waiting bytes; never waits.
  std::size_t ReadBlock(uint8_t* out, std::size_t max);
  void WriteBlock(const uint8_t* data, std::size_t count);
  void Purge();
  void SetDTROn();
  void SetRTSOff();
  bool IsConnected();
  // Sleeps until input waits, the line is lost or ms have passed (never spins).
  void WaitForInput(uint32_t ms);
  // The open port's line hung up or its device vanished (a cable pulled, an adapter unplugged, a radio link
  // dropped): nothing more comes or goes until the port is opened afresh. Noted for LostLine as well.
  bool LineLost();
  // The kind of the port whose line was found lost since the last ClearLostLine (pdt_None when none was);
  // it outlives the close of the port, so that an operation can still tell how it ended.
  PortKind LostLine() const { return lostKind_; }
  void ClearLostLine() { lostKind_ = PortKind::pdt_None; }

  uint8_t PortState() const { return state_; }
  PortKind Kind() const { return kind_; }
  uint8_t BaudIndex() const { return baudIndex_; }
  void SetBaudIndex(uint8_t index) { baudIndex_ = index; }
  int32_t ExtraTimeout() const { return extraTimeout_; }
  // Message of the error that failed the last open (empty after a good one).
  const std::string& LastError() const { return lastError_; }

 private:
  std::unique_ptr<PortBackend> backend_;
  PortKind kind_ = PortKind::pdt_None;
  uint8_t baudIndex_ = 0;
  int32_t extraTimeout_ = 0;
  uint8_t state_ = kPortClosed;
  PortKind lostKind_ = PortKind::pdt_None;
  std::string lastError_;
};

// The library's one port object.
TPortDevice& CurrentPort();

// The interface the port object opens: the current probe kind and port (chosen by the interface
// selection and the detection).
void SetCurrentInterface(PortKind kind, int32_t port);
PortKind CurrentInterfaceKind();
int32_t CurrentInterfacePort();

// Opens the current interface at the baud index, no parity, 8 data bits, 1 stop bit; on success raises
// DTR, drops RTS and, for COM and Bluetooth, gives the monitor's interface its wake-up pause and purges.
void ReopenCurrentPort(uint8_t baudIndex);
// Done, when the port is not closed.
void CloseCurrentPort();
// Reopens an open Bluetooth port at 115200 when a worker started since the last block; always clears the
// worker-started flag.
void ReopenPortAfterBlock();

bool IsAnyInterface(int32_t index);
bool InterfaceKindAvailable(PortKind kind);
bool InterfaceKindHasDevice(PortKind kind);
bool InterfacePortValid(PortKind kind, int32_t port);

// At library start: the port closed and the FTDI driver library left to be bound on its first use.
void PortUnitInit();

}  // namespace sfygox
