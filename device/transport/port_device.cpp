/*
 * Opens one monitor port over COM, FTDI, Bluetooth or HID and forwards byte traffic to the backend
 * that Init built for it. The selected kind and port are kept apart from the port object:
 * SetCurrentInterface only stores them, and ReopenCurrentPort hands them to Init. A failed open
 * shows in the port state, not as an exception, so callers check that state first. The
 * availability questions at the end ask the driver libraries directly and never touch the open
 * port; for COM they share one table, which has to be built before a port number is checked.
 */
#include "transport/port_device.h"

#include <array>
#include <vector>

#include "link/protocol.h"
#include "link/timing.h"
#include "link/worker.h"
#include "transport/bt_backend.h"
#include "transport/bt_binding.h"
#include "transport/com_backend.h"
#include "transport/com_ports.h"
#include "transport/ftdi_backend.h"
#include "transport/ftdi_binding.h"
#include "transport/hid_backend.h"
#include "transport/hid_binding.h"
#include "transport/hid_library.h"
#include "vendal/vdl_binding.h"

namespace sfygox {
namespace {


constexpr uint32_t kFtdiWriteTimeoutMs = 1000;
constexpr uint8_t kFtdiLatencyMs = 1;
constexpr int32_t kBtExtraTimeoutMs = 400;
constexpr uint32_t kBtConnectWindowMs = 3000;
constexpr uint32_t kBtDropWaitMs = 2000;

constinit PortKind g_currentKind = PortKind::pdt_COM;
constinit int32_t g_currentPort = 0;

// The codes have gaps: 2, 4, 6 and anything above 7 answer false and leave out as it was.
bool MapParity(int32_t code, TParity& out) {
  switch (code) {
    case 0: out = TParity::paNone; return true;
    case 1: out = TParity::paOdd; return true;
    case 3: out = TParity::paEven; return true;
    case 5: out = TParity::paMark; return true;
    case 7: out = TParity::paSpace; return true;
    default: return false;
  }
}

// Free ports of the COM table as the availability questions last built it.
std::array<ComPortAvailability, kComPortCount>& ComTable() {
  static std::array<ComPortAvailability, kComPortCount> table{};
  return table;
}

void RebuildComTable() {
  int32_t count = 0;
  ResetComPortCache();
  BuildComPortTable(count, ComTable());
}

}  // namespace

TPortDevice::TPortDevice() = default;
TPortDevice::~TPortDevice() { Done(); }

void TPortDevice::Init(PortKind kind, int32_t port, uint8_t baudIndex, int32_t parityCode, int32_t dataBits,
                       int32_t stopBits) {
  extraTimeout_ = 0;
  // Done has to run before kind_ changes: it reads the old kind to decide whether a Bluetooth link
  // must be dropped.
  if (state_ != kPortClosed) Done();
  kind_ = kind;
  lastError_.clear();

  TParity parity{};
  // The index check comes first and also guards the kBaudRates[baudIndex] lookups below. COM takes
  // 4 to 8 data bits, the other kinds only 7 or 8.
  const bool settingsOk = baudIndex < kBaudRates.size() && MapParity(parityCode, parity) &&
                          (stopBits == 1 || stopBits == 2) &&
                          (kind == PortKind::pdt_COM ? dataBits >= 4 && dataBits <= 8 : dataBits == 7 || dataBits == 8);
  if (!settingsOk && kind != PortKind::pdt_None && kind != PortKind::pdt_MC) {
    // Never raised across the library: the open fails and carries the message.
    try {
      RaiseCommError(kErrDcb, -1);
    } catch (const ECommError& e) {
      lastError_ = e.what();
    }
    state_ = kPortFailed;
    return;
  }

  switch (kind) {
    case PortKind::pdt_COM:
      try {
        // The data bits become an enum value by offset: 8 gives 4, 4 gives 0. The range check
        // above keeps the cast within 0 to 4.
        backend_ = std::make_unique<ComBackend>(ComPortDevicePath(port), static_cast<TBaudRate>(baudIndex), parity,
                                                static_cast<TDatabits>(dataBits - 4),
                                                TStopbits::sb10);  // the component's default: one stop bit
        state_ = kPortOpen;
      } catch (const ECommError& e) {
        backend_.reset();
        lastError_ = e.what();
        state_ = kPortFailed;
      }
      break;
    case PortKind::pdt_FTDI: {
      auto ftdi = std::make_unique<FtdiBackend>();
      TFTDI_D2XX& f = ftdi->Component();
      f.SetUnitNum(port);  // an index outside the adapter list becomes -1, which no adapter answers
      f.WriteTimeout = kFtdiWriteTimeoutMs;
      f.LatencyTimer = kFtdiLatencyMs;
      f.BaudRate = kBaudRates[baudIndex];
      // The cast relies on both parity enums numbering their values alike; a change to one must be
      // made in the other.
      f.Parity = static_cast<TFT_Parity>(static_cast<uint8_t>(parity));
      f.DataBits = dataBits == 7 ? TFT_DataBits::db7 : TFT_DataBits::db8;
      f.StopBits = stopBits == 2 ? TFT_StopBits::sb2 : TFT_StopBits::sb1;
      // Failed is set ahead of the attempt, so a refused open needs no branch of its own; the
      // component is then destroyed with the local pointer.
      state_ = kPortFailed;
      if (f.Open()) {
        backend_ = std::move(ftdi);
        state_ = kPortOpen;
      }
      break;
    }
    case PortKind::pdt_BT: {
      extraTimeout_ = kBtExtraTimeoutMs;
      state_ = kPortFailed;
      TPulvoBT* link = BTLink();
      if (link == nullptr) break;
      link->SetBaudRate(kBaudRates[baudIndex]);
      link->SetParity(static_cast<uint8_t>(parity));
      // The link has its own codes: one stop bit is passed as 0 and two as 2, while 7 data bits
      // become 0 and 8 become 1.
      link->SetStopBits(stopBits == 2 ? 2 : 0);
      link->SetByteSize(dataBits == 7 ? 0 : 1);
      link->SelectDevice(port);
      // The monitor's radio may need a few tries before it takes the connection.
      // Timed in microseconds: whole-millisecond ticks would end the window up to a millisecond early.
      const uint64_t start = GetLinkTickUs();
      // Connect is tried at least once. The window is tested only between tries, after the pause
      // and the Disconnect, so a try begun at 2.9 s may still finish past the 3 s and count.
      while (!link->Connect()) {
        WaitMs(2 * ActiveLinkPauses().btRetryMs);
        link->Disconnect();
        if (GetLinkTickUs() - start >= uint64_t{kBtConnectWindowMs} * 1000u) break;
      }
      // The loop ends both on success and on time-out, so the link itself is asked which it was.
      if (link->IsConnected()) {
        backend_ = std::make_unique<BtBackend>(*link);
        state_ = kPortOpen;
      }
      break;
    }
    case PortKind::pdt_HID: {
      auto hid = std::make_unique<HidBackend>();
      hid->Device().SetHandle(port);
      state_ = kPortFailed;
      if (hid->Device().Open()) {
        backend_ = std::move(hid);
        state_ = kPortOpen;
      }
      break;
    }
    // These kinds have no backend; state_ is already closed here, whatever the line settings were.
    case PortKind::pdt_None:
    case PortKind::pdt_MC:
      break;
  }
}

// Can be called repeatedly. A Bluetooth link is told to disconnect and given up to 2 s to report
// itself down before the backend goes; lostKind_ is kept.
void TPortDevice::Done() {
  if (backend_ && kind_ == PortKind::pdt_BT) {
    if (TPulvoBT* link = BTLink()) {
      link->Disconnect();
      const uint32_t start = GetLinkTickMs();
      while (link->IsConnected() && GetLinkTickMs() - start < kBtDropWaitMs) WaitMs(1);
    }
  }
  backend_.reset();
  state_ = kPortClosed;
}

void TPortDevice::WriteByte(uint8_t b) {
  if (backend_) backend_->WriteByte(b);
}

bool TPortDevice::ReadByte(uint8_t& b) { return backend_ && backend_->ReadByte(b); }

bool TPortDevice::HasInput() { return backend_ && backend_->HasInput(); }

std::size_t TPortDevice::ReadBlock(uint8_t* out, std::size_t max) { return backend_ ? backend_->ReadBlock(out, max) : 0; }

void TPortDevice::WriteBlock(const uint8_t* data, std::size_t count) {
  if (backend_) backend_->WriteBlock(data, count);
}

void TPortDevice::Purge() {
  if (backend_) backend_->Purge();
}

void TPortDevice::SetDTROn() {
  // DTR and RTS are switched on COM and FTDI only; for the other kinds the call does nothing.
  if (backend_ && (kind_ == PortKind::pdt_COM || kind_ == PortKind::pdt_FTDI)) backend_->SetDtr(true);
}

void TPortDevice::SetRTSOff() {
  if (backend_ && (kind_ == PortKind::pdt_COM || kind_ == PortKind::pdt_FTDI)) backend_->SetRts(false);
}

// For COM, FTDI and HID an open port whose line is not lost counts as connected; only Bluetooth
// also asks its backend. Through LineLost this question can set lostKind_.
bool TPortDevice::IsConnected() {
  if (state_ != kPortOpen || LineLost()) return false;
  return kind_ != PortKind::pdt_BT || (backend_ && backend_->IsConnected());
}

bool TPortDevice::LineLost() {
  if (state_ != kPortOpen || !backend_ || !backend_->LineLost()) return false;
  lostKind_ = kind_;
  return true;
}

void TPortDevice::WaitForInput(uint32_t ms) {
  // Without a backend the full time is slept, so a caller polling a closed port does not spin.
  if (backend_)
    backend_->WaitForInput(ms);
  else
    WaitMs(ms);
}

TPortDevice& CurrentPort() {
  static TPortDevice port;
  return port;
}

// An open port stays on its old interface until the next ReopenCurrentPort.
void SetCurrentInterface(PortKind kind, int32_t port) {
  g_currentKind = kind;
  g_currentPort = port;
}
PortKind CurrentInterfaceKind() { return g_currentKind; }
int32_t CurrentInterfacePort() { return g_currentPort; }

void ReopenCurrentPort(uint8_t baudIndex) {
  TPortDevice& port = CurrentPort();
  port.Init(g_currentKind, g_currentPort, baudIndex, 0, 8, 1);
  if (port.PortState() != kPortOpen) return;
  // Recorded only after a good open; when the open fails, BaudIndex() still gives the earlier
  // index.
  port.SetBaudIndex(baudIndex);
  try {
    port.SetRTSOff();
    port.SetDTROn();
  } catch (const ECommError&) {
    // A line that cannot be switched does not stop the monitor from answering.
  }
  if (port.IsConnected()) {
    if (port.Kind() == PortKind::pdt_COM || port.Kind() == PortKind::pdt_BT) WaitMs(ActiveLinkPauses().portWakeMs);
    // The purge follows the pause so that bytes arriving during the wake-up are dropped too. It
    // runs for every connected kind, also those without a pause.
    port.Purge();
  }
}

void CloseCurrentPort() {
  TPortDevice& port = CurrentPort();
  // A failed port is reset to closed here as well.
  if (port.PortState() != kPortClosed) port.Done();
}

void ReopenPortAfterBlock() {
  TPortDevice& port = CurrentPort();
  // Taken before the condition, because inside it && could skip the call and leave the flag set.
  const bool reopen = TakeWorkerStartedFlag();
  if (reopen && g_currentKind == PortKind::pdt_BT && port.PortState() == kPortOpen) {
    CloseCurrentPort();
    ReopenCurrentPort(kBaudIndex115200);
  }
}

bool IsAnyInterface(int32_t index) { return index == -1; }

// Adapters in the FTDI adapter list (0 without the driver library).
uint32_t FtdiAdapterCount() {
  std::vector<FtDeviceInfo> list;
  return GetFTDeviceList(list);
}

// Radios of the Bluetooth library; 0 when it is not bound.
int32_t BtRadioCount() {
  TBTBPDevicesAPI* devices = BTDevices();
  return devices != nullptr && devices->Enabled() ? devices->GetRadios() : 0;
}

// For FTDI and HID this wants at least one device present, where InterfaceKindHasDevice is content
// with the loaded library. For COM it is the reverse: always true here, a free port needed there.
bool InterfaceKindAvailable(PortKind kind) {
  switch (kind) {
    case PortKind::pdt_COM: return true;
    case PortKind::pdt_FTDI: return FTD2XXLoaded() && FtdiAdapterCount() > 0;
    case PortKind::pdt_BT: return BtRadioCount() > 0;
    case PortKind::pdt_MC: return EnsureVdlLib();
    case PortKind::pdt_HID:
      if (!HIDLibLoaded()) return false;
      HID_UpdateDevices();
      return HID_GetDeviceCount() > 0;
    default: return false;
  }
}

bool InterfaceKindHasDevice(PortKind kind) {
  switch (kind) {
    case PortKind::pdt_COM: {
      // The only place that rebuilds the table; InterfacePortValid reads what this call left.
      RebuildComTable();
      for (const auto& entry : ComTable())
        if (entry.present && entry.free) return true;
      return false;
    }
    case PortKind::pdt_FTDI: return FTD2XXLoaded();
    case PortKind::pdt_BT: return BtRadioCount() > 0;
    case PortKind::pdt_MC: return EnsureVdlLib();
    case PortKind::pdt_HID: return HIDLibLoaded();
    default: return false;
  }
}

bool InterfacePortValid(PortKind kind, int32_t port) {
  switch (kind) {
    case PortKind::pdt_COM: {
      if (port < 1 || port > kComPortCount) return false;
      // Ports count from 1, so port 1 is entry 0. The answer is as old as the last rebuild.
      const auto& entry = ComTable()[static_cast<std::size_t>(port - 1)];
      return entry.present && entry.free;
    }
    case PortKind::pdt_FTDI:
      return FTD2XXLoaded() && port >= 0 && static_cast<uint32_t>(port) < FtdiAdapterCount();
    case PortKind::pdt_BT: {
      TBTBPDevicesAPI* devices = BTDevices();
      // BtRadioCount() must stay first: a count above 0 proves that devices is not null before it
      // is used.
      return BtRadioCount() > 0 && port >= 0 && port < devices->GetBPDevicesCount();
    }
    case PortKind::pdt_MC:
      return true;
    case PortKind::pdt_HID:
      // For HID the port number is a device handle, the same value Init gives to SetHandle, so it
      // is looked up rather than compared with a count.
      return HIDLibLoaded() && HID_GetDeviceIndex(port) >= 0;
    default:
      return false;
  }
}

void PortUnitInit() {
  CloseCurrentPort();
  StartFTD2XX();
}

}  // namespace sfygox
