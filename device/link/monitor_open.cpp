/*
 * Turns the selected interface into an opened monitor object and a state byte. Both opens share
 * one path: the newest generation is tried through its SDK, then the older ones are searched port
 * by port. A port that answers stays open while the model byte is read, and that byte picks the
 * class to build. The selection, the last detection result and the link flags are shared by these
 * steps, so their order matters: the flags the probe leaves behind decide which protocol reads the
 * model byte.
 */
#include "link/monitor_open.h"

#include <array>
#include <vector>

#include "core/state.h"
#include "link/classic_link.h"
#include "link/info_block.h"
#include "link/interface_list.h"
#include "link/link_io.h"
#include "link/link_options.h"
#include "link/monitor_models.h"
#include "link/protocol.h"
#include "link/table_link.h"
#include "transport/com_ports.h"
#include "link/operation.h"
#include "link/timing.h"
#include "transport/bt_binding.h"
#include "transport/ftdi_binding.h"
#include "transport/hid_binding.h"
#include "transport/hid_library.h"
#include "vendal/vendal_monitor.h"

namespace sfygox {
namespace {

namespace lr = link_result;

constinit TInterfaceSelection g_selection{};
// Reset at the start of each detection. NoObjectState reads it afterwards to tell a user break
// from a search that found nothing.
constinit uint8_t g_detectionResult = kProbeNone;

// Bits of Options().protocolVersions, not numbers to compare with: a value of 6 allows both
// protocols, and the table-driven one is then tried first.
constexpr uint8_t kProtocolTableDriven = 4;
constexpr uint8_t kProtocolClassic = 2;
constexpr uint8_t kMonTypeNewestOnly = 1;

constexpr uint8_t kStateNotFound = 7;
constexpr uint8_t kStatePortBusy = 9;
constexpr uint8_t kStateComm = 10;
constexpr uint8_t kStateBreak = 21;
constexpr uint8_t kStateNoComPort = 28;
constexpr uint8_t kStateSeveralConverters = 29;

// An older monitor moves the bar to 300 once detected and to 600 once its model byte is read; 1000
// is set only when the open ends with state 0.
constexpr int32_t kProgressTotal = 1000;
constexpr int32_t kProgressDetected = 300;
constexpr int32_t kProgressModelRead = 600;
constexpr uint32_t kSearchPollMs = 10;

// The model objects by model byte.
template <typename T>
std::unique_ptr<TMonitorDevice> Make(TProgRec& rec, uint8_t openKind) {
  return std::make_unique<T>(rec, openKind);
}
struct TModelFactory {
  uint8_t modelByte;
  std::unique_ptr<TMonitorDevice> (*make)(TProgRec&, uint8_t);
};
// NewModelObject searches these rows. Every class here must derive from TMemoryMonitor, because
// CreateOlderGeneration casts the object to it without a check. Model byte 1 has no row and so
// yields no object.
inline constexpr std::array<TModelFactory, 5> kModelFactories{{
    {0, &Make<TModel0Monitor>},
    {2, &Make<TModel2Monitor>},
    {3, &Make<TModel3Monitor>},
    {4, &Make<TModel4Monitor>},
    {5, &Make<TModel5Monitor>},
}};

// Both flags fall together: ReadModelByte takes the table-driven path only when both are set, so a
// stale pair would describe a port that is already closed.
void ForgetLink() {
  Link().linkUp = false;
  Link().tableDriven = false;
}

// The state of an open that found no monitor object, and the port closed. An online open does not name a
// missing USB HID transport.
uint8_t NoObjectState(bool online) {
  // The port is closed first: the port table below would find it in use by this very open.
  CloseCurrentPort();
  ForgetLink();
  const TInterfaceSelection sel = g_selection;
  uint8_t state = kStateNotFound;
  // With the transport and a device present, the fault lies in the search itself: 21 after a user
  // break, else 7. Otherwise the missing transport is named, and an online open over HID keeps 7.
  if (InterfaceKindAvailable(sel.kind) && InterfaceKindHasDevice(sel.kind))
    state = g_detectionResult == kProbeBreak ? kStateBreak : kStateNotFound;
  else if (!(online && sel.kind == PortKind::pdt_HID))
    state = TransportMissingState(sel.kind);
  // A numbered COM port can say more than the search did, so its table entry replaces the state
  // chosen above. Port 3 is looked up at index 2; port -1 names no single port and skips this.
  if (sel.kind == PortKind::pdt_COM && sel.port >= 1 && sel.port <= kComPortCount) {
    int32_t count = 0;
    std::array<ComPortAvailability, kComPortCount> table{};
    ResetComPortCache();  // the ports as they are now
    BuildComPortTable(count, table);
    const ComPortAvailability& entry = table[static_cast<std::size_t>(sel.port - 1)];
    if (!entry.present)
      state = kStateNoComPort;
    else if (!entry.free)
      state = kStatePortBusy;
  }
  if (sel.kind == PortKind::pdt_BT) {
    if (!InterfaceKindAvailable(PortKind::pdt_BT))
      state = TransportMissingState(PortKind::pdt_BT);
    else if (!InterfacePortValid(PortKind::pdt_BT, sel.port))
      state = kStatePortBusy;
  }
  return state;
}

// Detection of the older generations and the object choice, shared by both opens; open(object) opens the
// chosen object.
template <typename OpenObject>
std::unique_ptr<TMonitorDevice> CreateOlderGeneration(TProgRec& rec, uint8_t openKind, uint8_t& state,
                                                      TProgress* progress, OpenObject open) {
  const bool online = openKind == kOpenOnline;
  InterfaceKindHasDevice(PortKind::pdt_COM);  // refreshes the COM port table the detection reads
  // Any FTDI adapter may be used, but two monitor cables are attached: which monitor is meant cannot be
  // told, and nothing is sent to either.
  if (g_selection.kind == PortKind::pdt_FTDI && g_selection.port == -1 && CountFTDevices(kFtMask232R) >= 2) {
    state = kStateSeveralConverters;
    return nullptr;
  }
  if (progress) progress->SetTotal(kProgressTotal);
  // 2 means that an older monitor answered and its port is still open. With any other answer the
  // detection result is already stored for NoObjectState to read.
  if (DetectByMonType() != 2) {
    state = NoObjectState(online);
    return nullptr;
  }
  if (progress) progress->SetDone(kProgressDetected);
  uint8_t model = 0;
  const uint8_t r = ReadModelByte(model);
  // A monitor did answer here, so NoObjectState, which would report a failed search, is not used.
  // The port and the flags are therefore cleaned up by hand.
  if (r != lr::kDone) {
    state = r == lr::kUserBreak ? kStateBreak : kStateComm;
    CloseCurrentPort();
    ForgetLink();
    return nullptr;
  }
  if (progress) progress->SetDone(kProgressModelRead);
  std::unique_ptr<TMonitorDevice> object = NewModelObject(model, rec, openKind);
  if (!object) {
    state = NoObjectState(online);
    return nullptr;
  }
  open(static_cast<TMemoryMonitor&>(*object));
  // The object is returned even when its last result is not 0, so a caller must look at state and
  // not only at the pointer.
  state = object->LastResult();
  if (state == 0 && progress) progress->SetDone(kProgressTotal);
  return object;
}

// The generations that may answer on the selected interface; a memory card (chosen, or a card folder being
// imported) holds only the newest generation, so no serial port is ever probed for it.
uint8_t OpenPlatforms() { return Options().memoryCard ? kNewestGeneration : PlatformMaskOfInterface(); }

// Both opens: the newest generation first through its SDK, then - unless that answered or the interface can
// hold only the newest generation - the older ones over the serial links.
template <typename OpenNewest, typename OpenObject>
std::unique_ptr<TMonitorDevice> CreateAnyGeneration(TProgRec& rec, uint8_t openKind, uint8_t& state,
                                                    TProgress* progress, bool tryNewest, OpenNewest newest,
                                                    OpenObject open) {
  // Stands when neither branch below runs, for example when the platform set is 0.
  state = kStateNotFound;
  const uint8_t platforms = OpenPlatforms();
  std::unique_ptr<TMonitorDevice> object;
  if (tryNewest && (platforms & kNewestGeneration) != 0) {
    if (progress) progress->SetTotal(kProgressTotal);
    object = newest();
    if (object) {
      state = object->LastResult();
      if (state == 0 && progress) progress->SetDone(kProgressTotal);
    }
  }
  // Despite its name this is true whenever the search is over: the newest generation gave an
  // object, or it is the only one possible. A set of 0x10 stops here; 0x1F without an object goes
  // on to the older ones.
  const bool card = object != nullptr || platforms == kNewestGeneration;
  if (!card && (platforms & kOlderGenerations) != 0) object = CreateOlderGeneration(rec, openKind, state, progress, open);
  // Called on success and failure alike, with null when nothing was found. Ownership stays with
  // the returned pointer.
  RegisterFoundDevice(object.get());
  return object;
}

}  // namespace

TInterfaceSelection& SelectedInterface() { return g_selection; }
uint8_t LastDetectionResult() { return g_detectionResult; }

uint8_t PlatformMaskOfInterface() {
  const int16_t current = CurrentInterfacePlatforms();
  // A set already known for the current interface wins; a negative value means that it has to be
  // worked out from the selected kind.
  if (current >= 0) return static_cast<uint8_t>(current);
  switch (g_selection.kind) {
    case PortKind::pdt_FTDI: {
      // The adapters tell the generations: the older ones' cables carry FT232R, the newest one's FT-X.
      uint8_t set = 0;
      std::vector<FtDeviceInfo> list;
      const uint32_t n = GetFTDeviceList(list);
      for (uint32_t i = 0; i < n; ++i) {
        // The FTDI port number is an index into this list. With port -1 all adapters count, so one
        // FT232R and one FT-X cable together give 0x0E | 0x10 = 0x1E.
        if (g_selection.port != -1 && static_cast<int32_t>(i) != g_selection.port) continue;
        if (FTDeviceMatchesPlatforms(list[i], kFtMask232R))
          set |= kOlderGenerations;
        else if (FTDeviceMatchesPlatforms(list[i], kFtMaskXSeries))
          set |= kNewestGeneration;
      }
      return set;
    }
    case PortKind::pdt_MC: return kNewestGeneration;
    default: return kAllGenerations;
  }
}

// On success the port stays open with linkUp set, ready for ReadModelByte; on any other result it
// is closed. The link's answers are compared directly with the probe results, so the two
// numberings must agree.
uint8_t ProbeAtBauds() {
  LinkFlags& link = Link();
  ForgetLink();
  uint8_t result = kProbeNone;
  const PortKind kind = CurrentInterfaceKind();
  // Only a COM port is searched over two rates, the faster first. For other kinds both limits are
  // the same index, so the loop runs once.
  const uint8_t highest = kind == PortKind::pdt_COM ? kBaudIndex57600 : Options().maxBaudIndex;
  const uint8_t lowest = kind == PortKind::pdt_COM ? kBaudIndex38400 : Options().maxBaudIndex;
  const uint8_t versions = Options().protocolVersions;
  // The counter is a signed int so that a limit of index 0 still ends the loop; an unsigned byte
  // would wrap to 255.
  for (int baud = highest; baud >= lowest; --baud) {
    if ((versions & kProtocolTableDriven) != 0) result = LinkConnectTabled(true);
    // The classic protocol is the second choice: it is skipped over Bluetooth, after a
    // table-driven success, and after a break, which must not be overwritten by a new attempt.
    if ((versions & kProtocolClassic) != 0 && result != kProbeFound && result != kProbeBreak &&
        kind != PortKind::pdt_BT) {
      link.probeBaudIndex = static_cast<uint8_t>(baud);
      result = LinkConnect();
      if (result == lr::kDone) result = LinkSyncSequence();
    }
    // Other link errors count as no monitor, so that the next rate is still tried.
    if (result != kProbeFound && result != kProbeBreak) result = kProbeNone;
    link.linkUp = result == kProbeFound;
    if (!link.linkUp) link.tableDriven = false;
    if (result == kProbeFound || result == kProbeBreak) break;
  }
  if (!link.linkUp) {
    link.probeBaudIndex = 0;
    CloseCurrentPort();
  }
  return result;
}

uint8_t DetectOldGeneration() {
  const TInterfaceSelection sel = g_selection;
  // Port 0 means no port chosen. It is set first and restored after a failure, so that the current
  // interface keeps a port number only when a monitor answered there.
  SetCurrentInterface(sel.kind, 0);
  if (sel.port != -1) {
    if (!InterfacePortValid(sel.kind, sel.port)) return kProbeNone;
    SetCurrentInterface(sel.kind, sel.port);
    const uint8_t r = ProbeAtBauds();
    if (r != kProbeFound) SetCurrentInterface(sel.kind, 0);
    return r;
  }
  // The candidates of the kind, in order.
  std::vector<int32_t> candidates;
  // Candidates are probed in list order and the first answer wins, so with monitors on COM3 and
  // COM5 the one on COM3 is taken.
  if (sel.kind == PortKind::pdt_COM) {
    for (int32_t port = 1; port <= kComPortCount; ++port)
      if (InterfacePortValid(PortKind::pdt_COM, port)) candidates.push_back(port);
  } else if (sel.kind == PortKind::pdt_FTDI && FTD2XXLoaded()) {
    std::vector<FtDeviceInfo> list;
    const uint32_t n = GetFTDeviceList(list);
    for (uint32_t i = 0; i < n; ++i)
      if (FTDeviceMatchesPlatforms(list[i], kFtMask232R)) candidates.push_back(static_cast<int32_t>(i));
  } else if (sel.kind == PortKind::pdt_HID && HIDLibLoaded()) {
    HID_UpdateDevices();
    // Only the first HID device is considered, and its handle serves as the port number.
    if (HID_GetDeviceCount() > 0) candidates.push_back(HID_GetDeviceHandle(0));
  } else if (sel.kind == PortKind::pdt_BT) {
    TBTBPDevicesAPI* devices = BTDevices();
    TPulvoBT* link = BTLink();
    if (devices != nullptr && link != nullptr && devices->GetBPDevicesCount() > 0) {
      if (link->SelectedDevice() < 0) link->SelectDevice(0);
      // The monitors answer after a fresh discovery.
      if (devices->StartDiscoveryProcess()) {
        while (devices->IsDiscoveryProcess()) {
          if (TakeLinkBreak()) {
            SetCurrentInterface(sel.kind, 0);
            return devices->TerminateDiscoveryProcess() ? kProbeBreak : kProbeNoValidAnswer;
          }
          WaitMs(kSearchPollMs);
        }
      }
      for (int32_t i = 0; i < devices->GetBPDevicesCount(); ++i) candidates.push_back(link->SelectedDevice());
    }
  }
  // With no candidates this is the answer. Otherwise it ends as the result of the last port
  // probed, which keeps a break visible to the caller.
  uint8_t last = kProbeNone;
  for (const int32_t port : candidates) {
    SetCurrentInterface(sel.kind, port);
    last = ProbeAtBauds();
    if (last == kProbeFound) return last;
    if (last == kProbeBreak) break;
  }
  SetCurrentInterface(sel.kind, 0);
  return last;
}

uint8_t DetectByMonType() {
  g_detectionResult = kProbeNone;
  // Leaves before any port is touched, with the result already reset to none.
  if (Options().monTypeSelection == kMonTypeNewestOnly) return 0;
  g_detectionResult = DetectOldGeneration();
  return g_detectionResult == kProbeFound ? 2 : 0;
}

uint8_t ReadModelByte(uint8_t& model) {
  TInfoBlock block{};
  const uint8_t r =
      Link().linkUp && Link().tableDriven ? ReadSignatureTabled(block) : ReadSignatureBlock(block);
  // The caller's model is left untouched unless the block was read.
  if (r == lr::kDone) model = block[infoblock::kModel];
  return r;
}

std::unique_ptr<TMonitorDevice> NewModelObject(uint8_t modelByte, TProgRec& rec, uint8_t openKind) {
  for (const TModelFactory& f : kModelFactories)
    if (f.modelByte == modelByte) return f.make(rec, openKind);
  return nullptr;
}

std::unique_ptr<TMonitorDevice> CreateMonitorDevice(TProgRec& rec, uint8_t openKind, uint8_t& state,
                                                    TProgress* progress) {
  return CreateAnyGeneration(
      rec, openKind, state, progress, true,
      [&]() -> std::unique_ptr<TMonitorDevice> { return CreateVendalMonitor(rec, openKind, state, progress); },
      [](TMemoryMonitor& m) { m.Open(); });
}

std::unique_ptr<TMonitorDevice> CreateOnlineMonitorDevice(TProgRec& rec, uint8_t& state, TProgress* progress,
                                                          bool initialise) {
  // A memory card cannot measure.
  const bool newest = Options().vendalInterface != vdl::kInterfaceCard;
  return CreateAnyGeneration(
      rec, kOpenOnline, state, progress, newest,
      [&]() -> std::unique_ptr<TMonitorDevice> { return CreateVendalOnlineMonitor(rec, state, progress, initialise); },
      [initialise](TMemoryMonitor& m) { m.OpenOnline(initialise); });
}

}  // namespace sfygox
