/*
 * Loads hidapi at run time, gathers its functions in a table and puts a driver object over that
 * table, which callers fetch through ActiveHidDriver. The state is one Binding per process,
 * guarded by its mutex. Binding fills it only once every entry point is found; unbinding closes
 * the devices, ends the library and frees the module, in that order. The test hooks unbind first,
 * so what they set takes effect at the next bind.
 */
#include "transport/hid_binding.h"

#include <dlfcn.h>
#include <hidapi/hidapi.h>

#include <cwchar>
#include <memory>
#include <mutex>

#include "transport/hid_library.h"

namespace sfygox {
namespace {

struct HidApiEntries {
  int (*init)() = nullptr;
  int (*exit)() = nullptr;
  hid_device_info* (*enumerate)(unsigned short, unsigned short) = nullptr;
  void (*freeEnumeration)(hid_device_info*) = nullptr;
  hid_device* (*openPath)(const char*) = nullptr;
  void (*close)(hid_device*) = nullptr;
  int (*write)(hid_device*, const unsigned char*, size_t) = nullptr;
  int (*readTimeout)(hid_device*, unsigned char*, size_t, int) = nullptr;
};

// The slot's type decides the cast and nothing checks it against the symbol, so the signatures in
// HidApiEntries must match hidapi's own.
template <typename F>
bool Resolve(const std::function<void*(const char*)>& lookup, const char* name, F& slot) {
  slot = reinterpret_cast<F>(lookup(name));
  return slot != nullptr;
}

// The &= does not short-circuit: each name is looked up even after one was missing.
bool Bind(const std::function<void*(const char*)>& lookup, HidApiEntries& e) {
  bool all = true;
  all &= Resolve(lookup, "hid_init", e.init);
  all &= Resolve(lookup, "hid_exit", e.exit);
  all &= Resolve(lookup, "hid_enumerate", e.enumerate);
  all &= Resolve(lookup, "hid_free_enumeration", e.freeEnumeration);
  all &= Resolve(lookup, "hid_open_path", e.openPath);
  all &= Resolve(lookup, "hid_close", e.close);
  all &= Resolve(lookup, "hid_write", e.write);
  all &= Resolve(lookup, "hid_read_timeout", e.readTimeout);
  return all;
}

// The device texts come as wide strings; the names of monitors are plain ASCII.
std::string Narrow(const wchar_t* w) {
  std::string s;
  if (w == nullptr) return s;
  for (; *w != L'\0'; ++w) s.push_back(*w > 0 && *w < 128 ? static_cast<char>(*w) : '?');
  return s;
}

class HidApiDriver final : public HidDriver {
 public:
  explicit HidApiDriver(const HidApiEntries& e) : e_(e) {}
  bool Init() override { return e_.init() == 0; }
  void Exit() override { e_.exit(); }
  std::vector<HidDeviceEntry> Enumerate() override {
    std::vector<HidDeviceEntry> list;
    // Vendor 0 and product 0 match any device in hidapi; picking out the monitors is left to the
    // caller.
    hid_device_info* all = e_.enumerate(0, 0);
    for (const hid_device_info* d = all; d != nullptr; d = d->next)
      list.push_back({d->path != nullptr ? d->path : "", d->vendor_id, d->product_id, Narrow(d->serial_number),
                      Narrow(d->manufacturer_string), Narrow(d->product_string)});
    // The entries hold copies of the texts by now, so nothing in the result points into the freed
    // list.
    if (all != nullptr) e_.freeEnumeration(all);
    return list;
  }
  void* Open(const std::string& path) override { return e_.openPath(path.c_str()); }
  void Close(void* device) override { e_.close(static_cast<hid_device*>(device)); }
  int Write(void* device, const uint8_t* report, std::size_t length) override {
    return e_.write(static_cast<hid_device*>(device), report, length);
  }
  int Read(void* device, uint8_t* report, std::size_t length, int timeoutMs) override {
    return e_.readTimeout(static_cast<hid_device*>(device), report, length, timeoutMs);
  }

 private:
  HidApiEntries e_;
};

// Whether the binding exists: the library's end routine runs after the static objects are gone when a
// program ends, and before they are made when the library was never used.
constinit bool g_alive = false;

struct Binding {
  Binding() { g_alive = true; }
  ~Binding() { g_alive = false; }
  std::mutex mutex;
  // Stays null under the tests' driver, and under a test lookup unless the caller gave a module.
  void* module = nullptr;
  bool ownModule = false;  // loaded here, freed here
  bool bound = false;
  std::unique_ptr<HidDriver> driver;
  HidDriver* active = nullptr;
  std::function<void*(const char*)> testLookup;
  HidDriver* testDriver = nullptr;
};

Binding& TheBinding() {
  static Binding b;
  return b;
}

// The caller holds b.mutex. The devices are closed while the driver can still be called, and
// dlclose comes last because the driver's pointers lead into the module. CloseAllHidDevices takes
// the HID library's mutex inside this one; the HID library asks the binding before it takes its
// own mutex, so the two are not locked in opposite orders.
void UnbindLocked(Binding& b) {
  if (b.bound) CloseAllHidDevices();
  if (b.bound && b.active != nullptr) b.active->Exit();
  b.active = nullptr;
  b.driver.reset();
  if (b.module != nullptr && b.ownModule) ::dlclose(b.module);
  b.module = nullptr;
  b.ownModule = false;
  b.bound = false;
}

}  // namespace

// Runs Bind once with a lookup that records each name and answers a dummy address, so the list
// follows Bind by itself. The scratch pointers are never called.
const std::vector<std::string_view>& HidRequiredNames() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> asked;
    HidApiEntries scratch;
    static int anything = 0;
    Bind([&asked](const char* name) -> void* {
      asked.emplace_back(name);
      return &anything;
    }, scratch);
    return asked;
  }();
  return names;
}

bool BindHIDLib(void* module) {
  Binding& b = TheBinding();
  std::lock_guard guard(b.mutex);
  if (b.bound) return module == nullptr || module == b.module;
  // The tests' driver goes before both the test lookup and a module given by the caller.
  if (b.testDriver != nullptr) {
    b.active = b.testDriver;
    b.bound = true;
    b.active->Init();
    return true;
  }
  std::function<void*(const char*)> lookup = b.testLookup;
  void* m = module;
  bool own = false;
  if (!lookup) {
    if (m == nullptr) {
      m = ::dlopen(kHidLibraryName, RTLD_NOW | RTLD_LOCAL);
      // Marks the module for dlclose at unbind; a module handed in by the caller is not closed
      // here.
      own = true;
    }
    if (m == nullptr) return false;
    lookup = [m](const char* name) { return ::dlsym(m, name); };
  }
  HidApiEntries entries;
  // The pointers are still in a local table, so a failure leaves the binding as it was.
  if (!Bind(lookup, entries)) {
    if (own && m != nullptr) ::dlclose(m);
    return false;
  }
  b.module = m;
  b.ownModule = own;
  b.driver = std::make_unique<HidApiDriver>(entries);
  b.active = b.driver.get();
  b.bound = true;
  b.active->Init();
  return true;
}

void UnbindHIDLib() {
  // Tested before TheBinding() is called, which would otherwise create the object or hand out a
  // destroyed one.
  if (!g_alive) return;
  Binding& b = TheBinding();
  std::lock_guard guard(b.mutex);
  UnbindLocked(b);
}

bool HIDLibLoaded() {
  Binding& b = TheBinding();
  std::lock_guard guard(b.mutex);
  return b.bound;
}

void* HIDLibModule() {
  Binding& b = TheBinding();
  std::lock_guard guard(b.mutex);
  return b.module;
}

// The pointer is only lent: for the real library the driver object is destroyed at unbind.
HidDriver* ActiveHidDriver() {
  Binding& b = TheBinding();
  std::lock_guard guard(b.mutex);
  return b.bound ? b.active : nullptr;
}

void SetHidSymbolLookupForTests(std::function<void*(const char*)> lookup) {
  Binding& b = TheBinding();
  std::lock_guard guard(b.mutex);
  UnbindLocked(b);
  b.testLookup = std::move(lookup);
}

void SetHidDriverForTests(HidDriver* driver) {
  Binding& b = TheBinding();
  std::lock_guard guard(b.mutex);
  // The old driver gets its Exit call here, before its pointer is replaced. The binding does not
  // own a test driver, so that driver must live until it is unbound.
  UnbindLocked(b);
  b.testDriver = driver;
}

}  // namespace sfygox
