/*
 * Finds libftdi1 at run time and hands out a driver for FTDI adapters, or null when the library is
 * missing or lacks a required function. One process-wide Binding holds the module, the reference
 * count and the driver, all guarded by its mutex. StartFTD2XX only notes that a binding is wanted;
 * the calls that load, unload or ask about the binding then make it through SettleStartLocked. The
 * adapter list and matching routines get their driver from ActiveFtdiDriver and keep no state of
 * their own.
 */
#include "transport/ftdi_binding.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>

#include "transport/libftdi_driver.h"
#include "transport/monitor_adapter_list.h"

namespace sfygox {
namespace {

constexpr char kLibraryName[] = "libftdi1.so.2";
constexpr uint32_t kHighestListedType = kFtTypeXSeries;

// Between calls, references above 0 means that entries is filled and driver exists; at 0 both are
// cleared. testDriver is borrowed, not owned, and comes before driver in ActiveFtdiDriver.
struct Binding {
  std::mutex mutex;
  void* module = nullptr;
  int references = 0;
  bool startPending = false;  // the library's start binds on first use
  LibFtdiEntryPoints entries;
  std::unique_ptr<LibFtdiDriver> driver;
  std::function<void*(const char*)> testLookup;
  FtdiDriver* testDriver = nullptr;
};

Binding& TheBinding() {
  static Binding b;
  return b;
}

template <typename F>
bool Resolve(const std::function<void*(const char*)>& lookup, const char* name, F& slot) {
  slot = reinterpret_cast<F>(lookup(name));
  return slot != nullptr;
}

// Resolves every required entry point; all or nothing.
bool Bind(const std::function<void*(const char*)>& lookup, LibFtdiEntryPoints& e) {
  // The &= does not stop at the first miss, so every required name is looked up each time.
  bool all = true;
  all &= Resolve(lookup, "ftdi_new", e.ftdiNew);
  all &= Resolve(lookup, "ftdi_free", e.ftdiFree);
  all &= Resolve(lookup, "ftdi_usb_find_all", e.usbFindAll);
  all &= Resolve(lookup, "ftdi_list_free", e.listFree);
  all &= Resolve(lookup, "ftdi_usb_get_strings", e.usbGetStrings);
  all &= Resolve(lookup, "ftdi_usb_open_dev", e.usbOpenDev);
  all &= Resolve(lookup, "ftdi_usb_close", e.usbClose);
  all &= Resolve(lookup, "ftdi_set_baudrate", e.setBaudRate);
  all &= Resolve(lookup, "ftdi_set_line_property", e.setLineProperty);
  all &= Resolve(lookup, "ftdi_setflowctrl", e.setFlowCtrl);
  all &= Resolve(lookup, "ftdi_set_latency_timer", e.setLatencyTimer);
  all &= Resolve(lookup, "ftdi_read_data", e.readData);
  all &= Resolve(lookup, "ftdi_write_data", e.writeData);
  all &= Resolve(lookup, "ftdi_setdtr", e.setDtr);
  all &= Resolve(lookup, "ftdi_setrts", e.setRts);
  // dlsym on a library's handle also searches the libraries it depends on, so the libusb names
  // resolve through the same lookup.
  all &= Resolve(lookup, "libusb_get_device_descriptor", e.getDeviceDescriptor);
  all &= Resolve(lookup, "libusb_get_bus_number", e.getBusNumber);
  all &= Resolve(lookup, "libusb_get_port_number", e.getPortNumber);
  if (all) Resolve(lookup, kFtdiOptionalName.data(), e.getLibraryVersion);
  return all;
}

// Needs the mutex held, as do the other Locked functions. The driver goes first because it works
// through functions inside the module, which dlclose may unmap. The test lookup and test driver
// stay as they are.
void UnbindLocked(Binding& b) {
  b.driver.reset();
  b.entries = LibFtdiEntryPoints{};
  if (b.module != nullptr) dlclose(b.module);
  b.module = nullptr;
  b.references = 0;
}

bool LoadLocked(Binding& b);

// The binding the library's start left for its first use, made now.
void SettleStartLocked(Binding& b) {
  if (!b.startPending) return;
  // Cleared before the attempt, so a failed start is not repeated by every later query; only a new
  // load or init tries again.
  b.startPending = false;
  LoadLocked(b);
}

bool LoadLocked(Binding& b) {
  if (b.references > 0) {
    ++b.references;
    return true;
  }
  std::function<void*(const char*)> lookup = b.testLookup;
  if (!lookup) {
    if (b.module == nullptr) b.module = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (b.module == nullptr) return false;
    void* module = b.module;
    lookup = [module](const char* name) { return dlsym(module, name); };
  }
  ++b.references;
  if (!Bind(lookup, b.entries)) {
    // Takes back the reference just counted, wipes the partly filled entries and closes the
    // module, so that a later load starts from nothing.
    UnbindLocked(b);
    return false;
  }
  b.driver = std::make_unique<LibFtdiDriver>(b.entries);
  return true;
}

std::string Trimmed(std::string_view s) {
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return std::string(s);
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

template <std::size_t N>
std::string TextOf(const std::array<char, N>& field) {
  // A 16-character serial fills its field with no zero; the search then gives the field's end and
  // the whole field is taken.
  const auto end = std::find(field.begin(), field.end(), '\0');
  return std::string(field.begin(), end);
}

}  // namespace

const std::vector<std::string_view>& FtdiRequiredNames() {
  // The names as the binding asks for them, learnt from the binding itself.
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> asked;
    LibFtdiEntryPoints scratch;
    static int anything = 0;
    // Runs the real Bind with a lookup that notes each name and answers a non-null address that is
    // never called. As no name fails, Bind asks for the optional one too, which is why it is
    // erased below. The views stay valid because the names are string literals.
    Bind([&asked](const char* name) -> void* {
      asked.emplace_back(name);
      return &anything;
    }, scratch);
    asked.erase(std::remove(asked.begin(), asked.end(), kFtdiOptionalName), asked.end());
    return asked;
  }();
  return names;
}

bool InitFTD2XX() {
  Binding& b = TheBinding();
  std::lock_guard guard(b.mutex);
  // Dropped so that the next call does not bind a second time on the start's behalf; after success
  // the count is exactly 1.
  b.startPending = false;
  if (b.references > 0) UnbindLocked(b);
  return LoadLocked(b);
}

void StartFTD2XX() {
  Binding& b = TheBinding();
  std::lock_guard guard(b.mutex);
  if (b.references > 0) UnbindLocked(b);
  b.startPending = true;
}

bool LoadFTD2XX() {
  Binding& b = TheBinding();
  std::lock_guard guard(b.mutex);
  // With a start pending this binds and counts 1, and the load below makes it 2. The caller's
  // matching unload then leaves 1, so the library stays bound.
  SettleStartLocked(b);
  return LoadLocked(b);
}

void UnloadFTD2XX() {
  Binding& b = TheBinding();
  std::lock_guard guard(b.mutex);
  SettleStartLocked(b);
  if (b.references <= 0) return;
  if (--b.references <= 0) UnbindLocked(b);
}

bool FTD2XXLoaded() {
  Binding& b = TheBinding();
  std::lock_guard guard(b.mutex);
  SettleStartLocked(b);
  return b.testDriver != nullptr || b.references > 0;
}

// The mutex covers only the choice, not the use of the pointer afterwards. The libftdi driver
// still belongs to the Binding and is destroyed by the unbinding, so callers here fetch it anew
// for each operation.
FtdiDriver* ActiveFtdiDriver() {
  Binding& b = TheBinding();
  std::lock_guard guard(b.mutex);
  SettleStartLocked(b);
  if (b.testDriver != nullptr) return b.testDriver;
  return b.references > 0 ? b.driver.get() : nullptr;
}

std::string FtdiLibraryVersion() {
  Binding& b = TheBinding();
  std::lock_guard guard(b.mutex);
  SettleStartLocked(b);
  if (b.references <= 0 || b.entries.getLibraryVersion == nullptr) return {};
  const ftdi_version_info v = b.entries.getLibraryVersion();
  return v.version_str != nullptr ? v.version_str : std::string();
}

void SetFtdiSymbolLookupForTests(std::function<void*(const char*)> lookup) {
  Binding& b = TheBinding();
  std::lock_guard guard(b.mutex);
  // As if the start's binding had been made and is dropped here.
  b.startPending = false;
  UnbindLocked(b);
  // Nothing is bound through the new lookup until the next load or init.
  b.testLookup = std::move(lookup);
}

void SetFtdiDriverForTests(FtdiDriver* driver) {
  Binding& b = TheBinding();
  std::lock_guard guard(b.mutex);
  b.testDriver = driver;
}

uint32_t GetFTDeviceList(std::vector<FtDeviceInfo>& list) {
  list.clear();
  FtdiDriver* d = ActiveFtdiDriver();
  if (d == nullptr) return 0;
  uint32_t count = 0;
  // This look must come first, because GetDeviceInfoList answers only what the last look found.
  if (d->CreateDeviceInfoList(count) != kFtOk || count == 0) return 0;
  if (d->GetDeviceInfoList(list) != kFtOk) {
    list.clear();
    return 0;
  }
  return static_cast<uint32_t>(list.size());
}

std::string FTDeviceDescription(const FtDeviceInfo& entry) { return TextOf(entry.description); }
std::string FTDeviceSerial(const FtDeviceInfo& entry) { return TextOf(entry.serial); }

bool IsSupportedFTAdapter(std::string_view description) {
  const std::string d = Upper(Trimmed(description));
  // The empty check matters because find reports an empty text at position 0, which would count as
  // a match. A description of " ft232r usb uart " becomes "FT232R USB UART" and is found.
  return !d.empty() && Upper(kSupportedFTAdapters).find(d) != std::string::npos;
}

bool FTDeviceMatchesPlatforms(const FtDeviceInfo& entry, uint16_t typeMask) {
  // The bound on type comes first to keep the shift within the integer's width. With kFtMaskCables
  // (0x220), type 5 gives 0x20 and passes, while type 8 gives 0x100 and fails.
  return entry.type <= kHighestListedType && (typeMask & (1u << entry.type)) != 0 &&
         IsSupportedFTAdapter(FTDeviceDescription(entry));
}

uint32_t CountFTDevices(uint16_t typeMask) {
  std::vector<FtDeviceInfo> list;
  GetFTDeviceList(list);
  return static_cast<uint32_t>(
      std::count_if(list.begin(), list.end(), [typeMask](const FtDeviceInfo& e) { return FTDeviceMatchesPlatforms(e, typeMask); }));
}

}  // namespace sfygox
