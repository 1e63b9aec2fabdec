/*
 * Builds one list per interface kind of the places where a monitor may answer, and finds entries
 * by overall index, handle or port number. For each kind SearchKind takes stock of the transport,
 * collects raw entries, gives them a descriptor and a handle, adds what is remembered, and drops
 * those the platform filter excludes. The descriptor ties it together: the handle comes from it,
 * and RegisterFoundDevice stores a monitor under it, so a later search recognises the interface.
 * The functions after the class work on one shared list and need its current handle to be set
 * first.
 */
#include "link/interface_list.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "core/codepage.h"
#include "kvf/byte_order.h"
#include "kvf/prog_rec.h"
#include "link/info_block.h"
#include "link/monitor_device.h"
#include "process/mon_texts.h"
#include "transport/bt_binding.h"
#include "transport/ftdi_binding.h"
#include "transport/hid_binding.h"
#include "transport/hid_library.h"
#include "vendal/vdl_binding.h"
#include "vendal/vendal_monitor.h"

namespace sfygox {
namespace {

// A platform set has bit n for generation n: 0x0E is generations 1 to 3, 0x10 is generation 4, and
// 0x1E is 1 to 4 without bit 0.
constexpr uint32_t kOlderGenerations = 0x0E;
constexpr uint32_t kNewestGeneration = 0x10;
constexpr uint32_t kAnyButUnknown = 0x1E;
constexpr int kHighestComDescriptor = 255;
constexpr std::size_t kFtdiSerialWidth = 15;
constexpr std::size_t kCardTextWidth = 16;

std::string Cut(std::string s, std::size_t width = kInterfaceTextWidth) {
  if (s.size() > width) s.resize(width);
  return s;
}

// Control characters count as blanks too. The unsigned casts keep bytes from 0x80 up from
// comparing as negative and being trimmed away.
std::string Trim(std::string s) {
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.pop_back();
  std::size_t i = 0;
  while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ') ++i;
  return s.substr(i);
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The kind is a bit number, so kind 2 tests 0x04.
bool InFilter(uint32_t set, uint8_t kind) { return (set & (1u << kind)) != 0; }

// A Bluetooth monitor's name without the product word (in any case).
std::string WithoutProductWord(std::string name) {
  static constexpr char kWord[] = "PULVO";
  // The upper-case copy has the same length, so a position found in it fits the original. Each
  // pass starts over because an erase can join a new match: "PULPULVOVO" becomes "PULVO", then
  // empty.
  for (std::size_t at = Upper(name).find(kWord); at != std::string::npos; at = Upper(name).find(kWord))
    name.erase(at, sizeof kWord - 1);
  return name;
}

// A card's text and the start of its recording, read through the newest generation's SDK; a card that
// does not open keeps "Pulvo ??" from 1970-01-01.
void ReadCardText(TCardEntry& card) {
  if (!EnsureVdlLib()) return;
  const vdl::Entries& sdk = Vdl();
  sdk.SetInterface(vdl::kInterfaceCard);
  sdk.SetVendalDirectory(card.drive.c_str());
  if (sdk.OpenDevice() == 0) return;
  std::array<uint8_t, vdl::kSignatureSize> sig{};
  std::array<uint8_t, vdl::kSetupSize> setup{};
  if (sdk.GetSignature(sig.data()) != 0) {
    // Zeros stand in for a setup that cannot be read, which makes the start second 0 of 1970.
    if (sdk.GetSetupData(setup.data()) == 0) setup.fill(0);
    const auto text = std::span(sig).subspan(vdl::kSgSerialText, 16);
    // The text ends at the first zero byte, or after 16 bytes when there is none.
    card.text.assign(text.begin(), std::find(text.begin(), text.end(), uint8_t{0}));
    card.dateTime = UnixToDateTime(GetU32(setup, vdl::kSuStart));
  }
  sdk.CloseDevice();
}

std::unique_ptr<TInterfaceList>& ListPointer() {
  static std::unique_ptr<TInterfaceList> list;
  return list;
}

// The whole field is zeroed and at most its size less one is copied, so a long text is cut and
// still ends with a zero.
void CopyText(TIPDescriptor& field, const std::string& text) {
  std::fill(std::begin(field), std::end(field), '\0');
  std::copy_n(text.begin(), std::min(text.size(), sizeof field - 1), std::begin(field));
}

}  // namespace

TInterfaceList::TInterfaceList(std::string storedFile) : stored_(std::move(storedFile)) { stored_.LoadFromFile(); }

void TInterfaceList::ClearLists() {
  for (auto& l : lists_) l.clear();
}

int32_t TInterfaceList::BuildList(const TInterfacePortFilter* filter) {
  if (filter != nullptr) filter_ = *filter;
  int32_t total = 0;
  // Kinds outside the filter are visited as well, because SearchKind empties their lists;
  // otherwise entries from an earlier, wider filter would stay.
  for (uint8_t kind = pdt_None; kind <= pdt_HID; ++kind) total += SearchKind(kind);
  return total;
}

int32_t TInterfaceList::SearchKind(uint8_t kind) {
  std::vector<TInterfacePort>& list = lists_[kind];
  list.clear();
  const bool wanted = InFilter(filter_.PossiblePortDeviceType, kind);
  if (wanted) {
    Prepare(kind);
    Collect(kind, list);
  }
  const uint32_t platforms = filter_.PossibleDevicePlatforms & 0xFF;
  for (std::size_t i = 0; i < list.size();) {
    TInterfacePort& e = list[i];
    e.PortDeviceType = kind;
    // PortDescriptor reads the tables that Prepare filled, so this has to happen before Finish
    // drops them.
    e.Descriptor = PortDescriptor(kind, e.PortNum);
    // The handle is given out before the filter test, so an entry dropped below still keeps its
    // number for later searches.
    e.Handle = HandleOf(e.Descriptor, true);
    // This must come before the filter test, since it can narrow the set. An FTDI entry with 0x0E
    // remembered as generation 2 becomes 0x04, and a filter of 0x08 then drops it.
    UpdatePort(e);
    if ((e.PlatformSet & 0xFF & platforms) == 0) {
      // The last entry takes its place; the entry now here is looked at next.
      e = std::move(list.back());
      list.pop_back();
    } else {
      ++i;
    }
  }
  const auto count = static_cast<int32_t>(list.size());
  if (wanted) Finish(kind);
  return count;
}

void TInterfaceList::Prepare(uint8_t kind) {
  Finish(kind);
  switch (kind) {
    case pdt_COM: FillPortStates(comTable_, true); break;
    case pdt_FTDI: GetFTDeviceList(ftdiList_); break;
    case pdt_MC:
      cards_ = FindMemoryCardDrives();
      cardCount_ = cards_.size();
      for (TCardEntry& card : cards_) ReadCardText(card);
      break;
    case pdt_HID:
      if (HIDLibLoaded()) HID_UpdateDevices();
      break;
    default: break;
  }
}

void TInterfaceList::Finish(uint8_t kind) {
  if (kind == pdt_FTDI) ftdiList_.clear();
  // The card records stay in cards_; the zero count is what hides them from Collect and
  // PortDescriptor.
  if (kind == pdt_MC) cardCount_ = 0;
}

// Fills only what depends on the kind; SearchKind adds the kind, descriptor and handle afterwards.
void TInterfaceList::Collect(uint8_t kind, std::vector<TInterfacePort>& list) const {
  switch (kind) {
    case pdt_COM:
      for (int n = 1; n <= kComPortCount; ++n) {
        // Ports count from 1 and the table from 0, so COM3 is at index 2. Ports in use are listed
        // along with free ones.
        const uint8_t state = comTable_[static_cast<std::size_t>(n - 1)].state;
        if (state != kProbeFree && state != kProbeInUse) continue;
        TInterfacePort e;
        e.PortNum = static_cast<int16_t>(n);
        e.Path = "COM" + std::to_string(n);
        e.PlatformSet = kAnyButUnknown;
        list.push_back(e);
      }
      break;
    case pdt_FTDI:
      for (std::size_t i = 0; i < ftdiList_.size(); ++i) {
        const FtDeviceInfo& d = ftdiList_[i];
        if (!FTDeviceMatchesPlatforms(d, kFtMaskCables)) continue;
        TInterfacePort e;
        // The port number is the index in the full ftdiList_, not in the result, because
        // PortDescriptor looks it up there. If only devices 0 and 2 match, the numbers are 0 and
        // 2.
        e.PortNum = static_cast<int16_t>(i);
        e.Path = "USB (FTDI)";
        e.Name = Cut(FTDeviceDescription(d));
        e.Extra = Cut(FTDeviceSerial(d), kFtdiSerialWidth);
        e.PlatformSet = FTDeviceMatchesPlatforms(d, kFtMask232R) ? kOlderGenerations : kNewestGeneration;
        list.push_back(e);
      }
      break;
    case pdt_MC:
      for (std::size_t i = 0; i < cardCount_; ++i) {
        TInterfacePort e;
        e.PortNum = static_cast<int16_t>(i);
        e.Path = Cut(cards_[i].drive);
        e.Extra = Cut(cards_[i].text, kCardTextWidth);
        e.SerialNumber = e.Extra;
        e.PlatformSet = kNewestGeneration;
        list.push_back(e);
      }
      break;
    case pdt_BT: {
      TBTBPDevicesAPI* devices = BTDevices();
      if (devices == nullptr) break;
      if (devices->RadioCount() <= 0) devices->GetRadios();
      if (devices->GetCurrentRadioNumber() < 0) devices->SetCurrentRadioNumber(0);
      // Tested again because the radio search or the selection above may have brought nothing; the
      // list then stays empty.
      if (devices->RadioCount() <= 0 || devices->GetCurrentRadioNumber() < 0) break;
      const int32_t n = devices->GetBPDevicesCount();
      for (int32_t i = 0; i < n; ++i) {
        TInterfacePort e;
        e.PortNum = static_cast<int16_t>(i);
        e.Path = "Bluetooth";
        const std::string name = devices->GetBPDeviceName(i);
        e.Extra = Cut(name);
        // The word goes first and the blanks after it, so "Pulvo 1234" becomes " 1234" and then
        // "1234".
        e.SerialNumber = Cut(Trim(WithoutProductWord(name)));
        e.PlatformSet = kAnyButUnknown;
        list.push_back(e);
      }
      break;
    }
    case pdt_HID: {
      if (!HIDLibLoaded()) break;
      const int32_t n = HID_GetDeviceCount();
      for (int32_t i = 0; i < n; ++i) {
        THidDescription d;
        d.fill(0xFF);
        if (!HID_GetDescription(i, d)) continue;
        TInterfacePort e;
        // For HID the port number is the device handle, not the loop index, and PortDescriptor
        // asks for the description by that handle.
        e.PortNum = HID_GetDeviceHandle(i);
        e.Path = "USB (HID)";
        e.Name = Cut(HidDescriptionText(d, 0));
        e.Extra = Cut(HidDescriptionText(d, 1));
        const std::string first = HidDescriptionText(d, 0);
        // The search is case-sensitive, and a text with neither word leaves all four generations
        // possible.
        e.PlatformSet = first.find("Kestra") != std::string::npos   ? kOlderGenerations
                        : first.find("Vendal") != std::string::npos ? kNewestGeneration
                                                                    : kAnyButUnknown;
        if (e.PlatformSet == kNewestGeneration) e.SerialNumber = e.Extra;
        list.push_back(e);
      }
      break;
    }
    default:
      break;
  }
}

std::string TInterfaceList::PortDescriptor(uint8_t kind, int32_t port) const {
  std::string d;
  switch (kind) {
    case pdt_COM:
      // For COM the number range alone decides; the port table is not consulted.
      if (port >= 1 && port <= kHighestComDescriptor) d = "COM" + std::to_string(port);
      break;
    case pdt_FTDI:
      if (port >= 0 && static_cast<std::size_t>(port) < ftdiList_.size()) {
        const FtDeviceInfo& e = ftdiList_[static_cast<std::size_t>(port)];
        d = FTDeviceDescription(e) + "_" + FTDeviceSerial(e);
      }
      break;
    case pdt_BT: {
      TBTBPDevicesAPI* devices = BTDevices();
      if (devices != nullptr && port >= 0 && port < 256 && port < devices->GetBPDevicesCount())
        d = devices->GetBPDeviceName(port);
      break;
    }
    case pdt_MC:
      if (port >= 0 && static_cast<std::size_t>(port) < cardCount_)
        d = "DISK_" + cards_[static_cast<std::size_t>(port)].drive + "_" + cards_[static_cast<std::size_t>(port)].text;
      break;
    case pdt_HID: {
      THidDescription desc;
      desc.fill(0xFF);
      if (HIDLibLoaded() && HID_GetDescriptionByHandle(port, desc))
        d = HidDescriptionText(desc, 2) + "_" + HidDescriptionText(desc, 0) + "_" + HidDescriptionText(desc, 1);
      break;
    }
    default:
      break;
  }
  // Blanks inside the parts change too: description "Cable A" with serial "12 3" gives
  // "Cable_A_12_3".
  std::replace(d.begin(), d.end(), ' ', '_');
  return d;
}

// A handle is the position of the trimmed, upper-case descriptor in handles_. That vector is only
// appended to, so removing or sorting its items would change handles already given out. Interfaces
// with equal descriptors share a handle, and an empty descriptor gets -1.
int16_t TInterfaceList::HandleOf(const std::string& descriptor, bool add) {
  const std::string key = Upper(Trim(descriptor));
  if (key.empty()) return -1;
  const auto it = std::find(handles_.begin(), handles_.end(), key);
  if (it != handles_.end()) return static_cast<int16_t>(it - handles_.begin());
  if (!add) return -1;
  handles_.push_back(key);
  return static_cast<int16_t>(handles_.size() - 1);
}

void TInterfaceList::UpdatePort(TInterfacePort& entry) {
  const int i = stored_.IndexOfSignature(entry.Descriptor);
  if (i < 0) return;
  const TStoredInterface& item = stored_.Item(static_cast<std::size_t>(i));
  entry.SerialNumber = Cut(item.SerialNumber);
  entry.MonTypeShrt = Cut(item.MonTypeShrt);
  // The remembered generation replaces the broad guess from Collect: PlatformId 4 gives 0x10.
  entry.PlatformSet = 1u << item.PlatformId;
  // Comes last because item refers into the collection that is reordered here.
  stored_.MoveToEnd(i);
}

int32_t TInterfaceList::Count() const {
  int32_t n = 0;
  for (const auto& l : lists_) n += static_cast<int32_t>(l.size());
  return n;
}

bool TInterfaceList::GetItem(int32_t index, TInterfacePort& out) const {
  if (index < 0) return false;
  for (const auto& l : lists_) {
    if (static_cast<std::size_t>(index) < l.size()) {
      out = l[static_cast<std::size_t>(index)];
      return true;
    }
    // The index becomes relative to the next list. With lists of 2, 0 and 3 entries, index 3 turns
    // into 1 and picks the second entry of the third list.
    index -= static_cast<int32_t>(l.size());
  }
  return false;
}

int32_t TInterfaceList::IndexOfHandle(int16_t handle) const {
  // Entries without a descriptor carry handle -1, so without this test an unset current handle
  // would match one of them.
  if (handle < 0) return -1;
  int32_t index = 0;
  for (const auto& l : lists_) {
    for (const TInterfacePort& e : l) {
      if (e.Handle == handle) return index;
      ++index;
    }
  }
  return -1;
}

int16_t TInterfaceList::FindHandle(uint8_t kind, int32_t port) const {
  if (kind >= lists_.size()) return -1;
  for (const TInterfacePort& e : lists_[kind])
    if (e.PortNum == port) return e.Handle;
  return -1;
}

TInterfaceList& InterfaceList() {
  std::unique_ptr<TInterfaceList>& list = ListPointer();
  if (!list) list = std::make_unique<TInterfaceList>();
  return *list;
}

// The old list is destroyed, so references obtained from InterfaceList before this call must not
// be used again.
void ResetInterfaceList(const std::string& storedFile) { ListPointer() = std::make_unique<TInterfaceList>(storedFile); }

void CopyInterfaceInfo(const TInterfacePort& entry, TDevInterfaceLib& out) {
  out = TDevInterfaceLib{};
  out.Handle = entry.Handle;
  CopyText(out.Path, entry.Path);
  CopyText(out.MonitorSerialNumber, entry.SerialNumber);
  CopyText(out.MonTypeShrt, entry.MonTypeShrt);
  out.PossiblePlatformSet = entry.PlatformSet;
  out.PortNum = entry.PortNum;
  out.PortDeviceType = entry.PortDeviceType;
}

int16_t CurrentInterfacePlatforms() {
  TInterfacePort current;
  if (!InterfaceList().GetCurrent(current)) return -1;
  // The low byte gives 0 to 255, which cannot be confused with the -1 for no current interface.
  return static_cast<int16_t>(current.PlatformSet & 0xFF);
}

std::string MonitorSerialText(const TMonitorDevice& monitor) {
  const TMonInfo& info = monitor.InfoRecord();
  const auto serial = std::span(info).subspan(inforec::kSerial, 4);
  if (std::all_of(serial.begin(), serial.end(), [](uint8_t b) { return b == 0xFF; })) return {};
  // Eight digits and the closing zero: bytes 12 34 AB 0F give "1234AB0F".
  char text[9];
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X", serial[0], serial[1], serial[2], serial[3]);
  return text;
}

bool RegisterFoundDevice(const TMonitorDevice* monitor) {
  TInterfaceList& list = InterfaceList();
  TInterfacePort current;
  if (monitor == nullptr || !list.GetCurrent(current)) return false;
  const uint8_t generation = DevStatusClass(monitor->InfoRecord()[inforec::kModeByte]);
  const bool newer = generation == eplidTessam || generation == eplidVendal;
  // COM ports and memory cards are not remembered, nor are FTDI and HID interfaces with an older
  // generation.
  if (!(current.PortDeviceType == pdt_BT || ((current.PortDeviceType == pdt_FTDI || current.PortDeviceType == pdt_HID) && newer)))
    return false;
  TStoredInterface item;
  // The same descriptor is what UpdatePort looks up in the next search.
  item.Signature = current.Descriptor;
  item.PlatformId = generation;
  item.MonTypeShrt = GetMonModelText(monitor->InfoRecord(), TextLanguage());
  const TMonInfo& info = monitor->InfoRecord();
  char serial[9];
  std::snprintf(serial, sizeof serial, "%02X%02X%02X%02X", info[inforec::kSerial], info[inforec::kSerial + 1],
                info[inforec::kSerial + 2], info[inforec::kSerial + 3]);
  item.SerialNumber = serial;
  list.Stored().AddInterface(item);
  // False here means the save failed; the monitor has already been handed to the collection in
  // memory.
  return list.Stored().SaveToFile();
}

}  // namespace sfygox
