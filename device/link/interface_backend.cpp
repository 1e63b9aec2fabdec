// The choice of the interface the next open uses, the per-kind port lists, the COM port table for the
// callers and the device-interface list exports.
#include <algorithm>
#include <cstdlib>
#include <array>
#include <string>
#include <vector>

#include "core/codepage.h"
#include "core/export_support.h"
#include "core/shim.h"
#include "core/state.h"
#include "kvf/prog_rec.h"
#include "link/info_block.h"
#include "link/interface_list.h"
#include "link/link_backend.h"
#include "link/link_options.h"
#include "link/monitor_open.h"
#include "link/monitor_session.h"
#include "process/mon_texts.h"
#include "transport/com_ports.h"
#include "transport/ftdi_binding.h"
#include "transport/bt_binding.h"
#include "transport/ftdi_port.h"
#include "transport/hid_library.h"
#include "transport/port_device.h"
#include "link/memory_cards.h"
#include "link/timing.h"
#include "util/folders.h"

namespace sfygox {
namespace {

constexpr int32_t kWordTrue = 0xFFFF;
constexpr uint8_t kPortKinds = 6;
constexpr std::size_t kPortNameWidth = SFX_PORTINFO_NAME_SIZE - 1;
constexpr std::size_t kCardNameWidth = 16;
constexpr uint8_t kFtdiStateByte = 2;
constexpr std::size_t kMonTypeShrtWidth = 23;
// The card interface's fixed folder (port 100), a setting of the installation.
constexpr int32_t kFixedCardPort = 100;
constexpr char kFixedCardFolder[] = "/var/lib/pulvo/VendalMC/";

int32_t RefuseWord(uint8_t code) { return Fail(code, int32_t{0}); }
bool16 Refuse(uint8_t code) { return Fail(code, SFX_FALSE); }

// The state that says a kind's transport cannot be used here (0 for the kind none).
uint8_t UnavailableState(uint8_t kind) {
  switch (kind) {
    case pdt_COM: return SFX_NO_COM_PORT;
    case pdt_FTDI: return SFX_USB_NOT_CONNECTED;
    case pdt_BT: return SFX_BLUETOOTH_NOT_FOUND;
    case pdt_MC: return SFX_FILE_READ_ERROR;
    case pdt_HID: return SFX_HID_NOT_CONNECTED;
    default: return SFX_OK;
  }
}

// Whether a kind has a usable device for a selection or a port list: COM always; FTDI with its driver and
// an adapter; Bluetooth with a radio; the memory card with the newest generation's SDK; USB HID with its
// library and a device.
bool KindUsable(uint8_t kind) {
  if (kind == pdt_COM) return true;
  if (kind == pdt_None || kind >= kPortKinds) return false;
  return InterfaceKindAvailable(static_cast<PortKind>(kind));
}

// The folder of the memory-card interface: the installation's fixed card folder for port 100, else the
// root of the card drive with that index (the first one for -1); empty when there is none.
std::string CardFolderOfPort(int32_t port) {
  if (port == kFixedCardPort) {
    const char* configured = std::getenv("SFYGOX_VENDAL_MC_DIR");
    return AddTrailingSlash(configured != nullptr && *configured != '\0' ? configured : kFixedCardFolder);
  }
  const std::vector<TCardEntry> cards = FindMemoryCardDrives();
  const std::size_t index = port < 0 ? 0 : static_cast<std::size_t>(port);
  return index < cards.size() ? AddTrailingSlash(cards[index].drive) : std::string();
}

// The newest generation's interface code for a selection.
uint8_t VendalInterfaceCode(uint8_t kind, int32_t port) {
  switch (kind) {
    case pdt_COM: return port > 0 ? 4 : 0;
    case pdt_FTDI: return 2;
    case pdt_BT: return 3;
    case pdt_MC: return 1;
    case pdt_HID: return 5;
    default: return 0;
  }
}

// One entry of a port list.
struct TPortEntry {
  uint8_t kind = pdt_None;
  int16_t portNum = 0;
  int16_t index = 0;
  std::array<uint8_t, 2> state{};
  std::string name;  // 19 characters at most
};

struct TPortLists {
  std::array<std::vector<TPortEntry>, kPortKinds> entries;
  std::array<int32_t, kPortKinds> counts{-1, -1, -1, -1, -1, -1};
};

TPortLists& PortLists() {
  static TPortLists lists;
  return lists;
}

std::string Cut(std::string s, std::size_t width) {
  if (s.size() > width) s.resize(width);
  return s;
}

// The Bluetooth monitors, after a discovery when none is known yet (device 0 then selected).
std::vector<TPortEntry> BluetoothEntries(bool option) {
  std::vector<TPortEntry> out;
  TBTBPDevicesAPI* devices = BTDevices();
  TPulvoBT* link = BTLink();
  if (devices == nullptr || link == nullptr) return out;
  if (devices->GetBPDevicesCount() <= 0 && devices->StartDiscoveryProcess()) {
    while (devices->IsDiscoveryProcess()) WaitMs(10);
    link->SelectDevice(0);
  }
  const int32_t n = devices->GetBPDevicesCount();
  if (option || n <= 0 || link->SelectedDevice() < 0) return out;
  for (int32_t i = 0; i < n && i < 256; ++i)
    out.push_back({pdt_BT, static_cast<int16_t>(i), static_cast<int16_t>(i), {0, 0},
                   Cut(devices->GetBPDeviceName(i), kPortNameWidth - 1)});
  return out;
}

// The entries of a kind; the state says why there are none (or that two cables make the choice ambiguous).
std::vector<TPortEntry> BuildPortEntries(uint8_t kind, bool option, uint8_t& state) {
  std::vector<TPortEntry> out;
  state = SFX_OK;
  if (kind >= kPortKinds) {
    state = SFX_INVALID_INTERFACE_KIND;
    return out;
  }
  if (kind == pdt_None) return out;
  if (!KindUsable(kind)) {
    state = UnavailableState(kind);
    return out;
  }
  if (kind == pdt_COM) {
    std::array<PortStateEntry, kComPortCount> table{};
    FillPortStates(table, !option);
    for (int n = 1; n <= kComPortCount; ++n) {
      const PortStateEntry& e = table[static_cast<std::size_t>(n - 1)];
      if (e.state != kProbeFree && e.state != kProbeInUse) continue;
      out.push_back({pdt_COM, static_cast<int16_t>(n), static_cast<int16_t>(n), {e.state, e.kind}, "COM" + std::to_string(n)});
    }
    if (out.empty()) state = SFX_NO_COM_PORT;
    return out;
  }
  if (kind == pdt_BT) {
    out = BluetoothEntries(option);
    if (out.empty()) state = SFX_BLUETOOTH_NOT_FOUND;
    return out;
  }
  if (kind == pdt_MC) {
    const std::vector<TCardEntry> cards = FindMemoryCardDrives();
    for (std::size_t i = 0; i < cards.size(); ++i)
      out.push_back({pdt_MC, static_cast<int16_t>(i), static_cast<int16_t>(i), {0, 0}, Cut(cards[i].drive, kCardNameWidth)});
    return out;
  }
  if (kind == pdt_HID) {
    HID_UpdateDevices();
    const int32_t n = HID_GetDeviceCount();
    for (int32_t i = 0; i < n; ++i)
      out.push_back({pdt_HID, HID_GetDeviceHandle(i), static_cast<int16_t>(i), {0, 0},
                     Cut(HID_GetDeviceName(i), kPortNameWidth - 1)});
    if (out.empty()) state = SFX_HID_NOT_CONNECTED;
    return out;
  }
  // FTDI.
  std::vector<FtDeviceInfo> list;
  GetFTDeviceList(list);
  FtdiDriver* driver = ActiveFtdiDriver();
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (option && !FTDeviceMatchesPlatforms(list[i], kFtMaskCables)) continue;
    // An adapter that cannot be opened now is in use.
    FtHandle h = 0;
    const bool free = driver != nullptr && driver->Open(static_cast<int>(i), h) == kFtOk;
    if (free) driver->Close(h);
    out.push_back({pdt_FTDI, static_cast<int16_t>(i), static_cast<int16_t>(i), {static_cast<uint8_t>(free ? 0 : 1), kFtdiStateByte},
                   Cut(FTDeviceDescription(list[i]), kPortNameWidth - 1)});
  }
  if (out.empty()) state = SFX_USB_NOT_CONNECTED;
  else if (out.size() >= 2) state = SFX_SEVERAL_USB_CONVERTERS;
  return out;
}

// The kind of a request and its option (non-zero: COM ports are not probed, only FTDI adapters of the
// monitor cables are listed).
bool ReadRequest(const TInterfaceInfo* request, uint8_t& kind, bool& option) {
  if (request == nullptr) return false;
  kind = request->PortDeviceType;
  option = request->FDIFilter != 0;
  return true;
}

}  // namespace

int32_t LinkMonitorBackend::IsInterfaceEnable(uint8_t kind) {
  return kind < kPortKinds && InterfaceKindHasDevice(static_cast<PortKind>(kind)) ? kWordTrue : 0;
}

int32_t LinkMonitorBackend::SetInterfaceAndPort(uint8_t kind, int32_t port) {
  if (IsWorkerRunning()) return RefuseWord(SFX_BUSY);
  if (kind >= kPortKinds) return RefuseWord(SFX_INVALID_INTERFACE_KIND);
  // COM ports of FTDI adapters answer with the adapters' latency.
  if (kind == pdt_COM) TFTDI_D2XX::SetAllLatencyTimers();
  if (kind == pdt_None) return 0;
  if (!KindUsable(kind)) return RefuseWord(UnavailableState(kind));
  const auto k = static_cast<PortKind>(kind);
  if (port != -1) {
    if (kind == pdt_COM) {
      int32_t count = 0;
      std::array<ComPortAvailability, kComPortCount> table{};
      ResetComPortCache();  // the ports as they are now
      BuildComPortTable(count, table);
      if (port < 1 || port > kComPortCount || !table[static_cast<std::size_t>(port - 1)].present)
        return RefuseWord(SFX_COM_PORT_ABSENT);
      if (!table[static_cast<std::size_t>(port - 1)].free) return RefuseWord(SFX_COM_PORT_IN_USE);
    } else if (!InterfacePortValid(k, port)) {
      return RefuseWord(SFX_COM_PORT_IN_USE);
    }
  }
  SelectedInterface() = {k, port};
  InterfaceList().SetCurrentHandle(-1);
  LinkOptions& o = Options();
  o.vendalInterface = VendalInterfaceCode(kind, port);
  o.vendalPort = kind == pdt_MC ? -1 : port;
  o.memoryCard = kind == pdt_MC;
  if (kind == pdt_MC) o.vendalSourceDir = CardFolderOfPort(port);
  SetWizardState(SFX_OK);
  return kWordTrue;
}

int32_t LinkMonitorBackend::FillComPortSpecificationArr(uint8_t* states, uint8_t includeKind2) {
  if (states == nullptr) return 0;
  std::array<PortStateEntry, kComPortCount> table{};
  const int freePorts = FillPortStates(table, includeKind2 != 0);
  for (std::size_t i = 0; i < table.size(); ++i) {
    states[2 * i] = table[i].state;
    states[2 * i + 1] = table[i].kind;
  }
  return freePorts;
}

int16_t LinkMonitorBackend::GetSfygoPortCount(const TInterfaceInfo* request) {
  uint8_t kind = 0, state = 0;
  bool option = false;
  if (!ReadRequest(request, kind, option)) return Fail(SFX_NULL_ARGUMENT, int16_t{-1});
  const std::vector<TPortEntry> entries = BuildPortEntries(kind, option, state);
  SetWizardState(state);
  return static_cast<int16_t>(entries.size());
}

int16_t LinkMonitorBackend::PrepareSfygoPortList(const TInterfaceInfo* request) {
  uint8_t kind = 0, state = 0;
  bool option = false;
  if (!ReadRequest(request, kind, option)) return Fail(SFX_NULL_ARGUMENT, int16_t{0});
  std::vector<TPortEntry> entries = BuildPortEntries(kind, option, state);
  SetWizardState(state);
  if (kind >= kPortKinds) return 0;
  TPortLists& lists = PortLists();
  lists.counts[kind] = entries.empty() ? -1 : static_cast<int32_t>(entries.size());
  lists.entries[kind] = std::move(entries);
  return static_cast<int16_t>(lists.entries[kind].size());
}

int32_t LinkMonitorBackend::FreeSfygoPortList(uint8_t kind) {
  if (kind < kPortKinds) {
    PortLists().entries[kind].clear();
    PortLists().counts[kind] = -1;
  }
  return kind;
}

int32_t LinkMonitorBackend::GetPortInfoLib(uint8_t kind, int16_t index, SfxPortInfoLib* rec) {
  if (rec == nullptr || kind >= kPortKinds) return 0;
  const std::vector<TPortEntry>& entries = PortLists().entries[kind];
  if (index < 0 || static_cast<std::size_t>(index) >= entries.size()) return 0;
  const TPortEntry& e = entries[static_cast<std::size_t>(index)];
  rec->PortKind = e.kind;
  rec->PortNum = e.portNum;
  rec->Index = e.index;
  rec->State = static_cast<int16_t>(e.state[0] | e.state[1] << 8);
  StrToBuf(rec->Name, e.name, static_cast<int32_t>(kPortNameWidth));
  return kWordTrue;
}

int32_t LinkMonitorBackend::BuildDevInterfaceList(const TInterfacePortFilter* filter) {
  if (IsWorkerRunning()) return RefuseWord(SFX_BUSY);
  return InterfaceList().BuildList(filter);
}

int32_t LinkMonitorBackend::GetDevInterfacesCount() { return InterfaceList().Count(); }

bool16 LinkMonitorBackend::GetDevInterfaceByIndex(int16_t index, TDevInterfaceLib* rec) {
  TInterfacePort entry;
  if (rec == nullptr || !InterfaceList().GetItem(index, entry)) return Refuse(SFX_INTERFACE_NOT_FOUND);
  CopyInterfaceInfo(entry, *rec);
  // The remembered type text is the library's own (code page 1251).
  const std::string type = LibraryTextForCaller(entry.MonTypeShrt);
  StrToBuf(rec->MonTypeShrt, type, static_cast<int32_t>(kMonTypeShrtWidth));
  return SFX_TRUE;
}

bool16 LinkMonitorBackend::GetDevInterfaceByHandle(int16_t handle, TDevInterfaceLib* rec) {
  const int32_t index = InterfaceList().IndexOfHandle(handle);
  if (index < 0) return Refuse(SFX_INTERFACE_NOT_FOUND);
  return GetDevInterfaceByIndex(static_cast<int16_t>(index), rec);
}

bool16 LinkMonitorBackend::UpdateCurrentDevInterface(TDevInterfaceLib* rec) {
  const TMonitorDevice* m = Session().monitor.get();
  if (m == nullptr) return Refuse(SFX_NO_MONITOR);
  if (rec == nullptr) return Refuse(SFX_NULL_ARGUMENT);
  const std::string serial = MonitorSerialText(*m);
  std::fill(std::begin(rec->MonitorSerialNumber), std::end(rec->MonitorSerialNumber), '\0');
  std::copy(serial.begin(), serial.end(), std::begin(rec->MonitorSerialNumber));
  rec->PossiblePlatformSet = 1u << DevStatusClass(m->InfoRecord()[inforec::kModeByte]);
  const std::string type = LibraryTextForCaller(GetMonModelText(m->InfoRecord(), TextLanguage()));
  StrToBuf(rec->MonTypeShrt, type, static_cast<int32_t>(kMonTypeShrtWidth));
  return SFX_TRUE;
}

}  // namespace sfygox
