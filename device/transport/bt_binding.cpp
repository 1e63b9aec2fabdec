/*
 * Keeps one counted binding to a Bluetooth driver and routes the calls of the device list and the
 * serial link to it. The first bind chooses the driver: the caller's module, a test driver or the
 * system library; later binds only add to the count. Both objects bind once when constructed and
 * look the driver up again in each call, so after the last unbind they fall back to fixed answers
 * instead of using a freed driver. InitBTObjects makes the objects, and DoneBTObjects frees them
 * and drops every reference.
 */
#include "transport/bt_binding.h"

#include <memory>
#include <mutex>

#include "link/timing.h"
#include "transport/bluez_driver.h"

namespace sfygox {
namespace {

constexpr int32_t kDisabledError = 12;

// Whether the binding exists: the library's end routine runs after the static objects are gone when a
// program ends, and before they are made when the library was never used.
constinit bool g_alive = false;

// The mutex is recursive because InitBTObjects and DoneBTObjects hold it while they call BindBTLib
// and UnbindBTLib, which lock it again. At most one of external and loaded is in use: a caller's
// module is never owned here.
struct Binding {
  Binding() { g_alive = true; }
  ~Binding() { g_alive = false; }
  std::recursive_mutex mutex;
  BtDriver* active = nullptr;
  std::unique_ptr<BtDriver> loaded;  // the system library's driver, when loaded here
  int32_t count = 0;
  bool external = false;
  uint16_t unavailable = 1;
  std::unique_ptr<TBTBPDevicesAPI> devices;
  std::unique_ptr<TPulvoBT> link;
  BtDriver* testDriver = nullptr;
  std::optional<bool> testSupport;
};

Binding& TheBinding() {
  static Binding b;
  return b;
}

// The bound library, or null.
BtDriver* Bt() {
  Binding& b = TheBinding();
  std::lock_guard guard(b.mutex);
  return b.count > 0 ? b.active : nullptr;
}

// Needs the mutex held. The active pointer is cleared before the driver it may point to is
// destroyed.
void ReleaseLocked(Binding& b) {
  b.active = nullptr;
  b.loaded.reset();
  b.external = false;
}

// These turn the index of a serial setting into the value the driver takes. Byte size index 1
// becomes 8, while parity and stop bits map to themselves; the table lengths also bound the valid
// indexes.
constexpr uint8_t kByteSizes[2] = {7, 8};
constexpr uint8_t kParities[5] = {0, 1, 2, 3, 4};
constexpr uint8_t kStopBits[3] = {0, 1, 2};

}  // namespace

bool BindBTLib(BtDriver* module) {
  Binding& b = TheBinding();
  std::lock_guard guard(b.mutex);
  // Once bound, the module argument is ignored: the driver in use stays until the last reference
  // is gone.
  if (b.count > 0) {
    ++b.count;
    return true;
  }
  b.external = module != nullptr;
  bool ok = true;
  if (module != nullptr) {
    b.active = module;
  } else {
    // A test can replace the answer about system support, and then the driver. A test driver is
    // not external, so it goes through the same initialisation and radio check as the loaded
    // library.
    const bool support = b.testSupport ? *b.testSupport : SystemHasBluetooth();
    if (!support) {
      ok = false;
    } else if (b.testDriver != nullptr) {
      b.active = b.testDriver;
    } else {
      b.loaded = BluezBtDriver::Load();
      b.active = b.loaded.get();
      ok = b.active != nullptr;
    }
  }
  if (ok) {
    ++b.count;
    if (!b.external) {
      b.active->InitLib();
      if (b.active->GetRadios() == 0) {
        // No radio: the library is of no use here.
        b.active->DeInitLib();
        b.count = 0;
        ok = false;
      }
    }
  }
  // Also undoes a load that succeeded but found no radio, so a failed bind leaves no driver behind
  // and the next one starts afresh.
  if (!ok) ReleaseLocked(b);
  b.unavailable = ok ? 0 : 1;
  return ok;
}

void UnbindBTLib() {
  Binding& b = TheBinding();
  std::lock_guard guard(b.mutex);
  if (b.count <= 0) return;
  if (--b.count > 0) return;
  // A caller's module was not initialised here, so it is not shut down here either.
  if (!b.external && b.active != nullptr) b.active->DeInitLib();
  ReleaseLocked(b);
  b.unavailable = 1;
}

bool BTLibBound() { return Bt() != nullptr; }

int32_t BTReferenceCount() {
  Binding& b = TheBinding();
  std::lock_guard guard(b.mutex);
  return b.count;
}

uint16_t BTUnavailable() {
  Binding& b = TheBinding();
  std::lock_guard guard(b.mutex);
  return b.unavailable;
}

void* BTLibModule() {
  Binding& b = TheBinding();
  std::lock_guard guard(b.mutex);
  // Empty for a caller's module or a test driver, since only the system library's driver is kept
  // in loaded.
  auto* bluez = dynamic_cast<BluezBtDriver*>(b.loaded.get());
  return b.count > 0 && bluez != nullptr ? bluez->Module() : nullptr;
}

// ---- the device list ----

TBTBPDevicesAPI::TBTBPDevicesAPI() : enabled_(BindBTLib()) {}

int16_t TBTBPDevicesAPI::GetRadios() {
  BtDriver* bt = enabled_ ? Bt() : nullptr;
  // -1 tells an unbound library from a bound one that reports 0 radios.
  radioCount_ = bt != nullptr ? bt->GetRadios() : -1;
  return static_cast<int16_t>(radioCount_);
}

int32_t TBTBPDevicesAPI::GetCurrentRadioNumber() {
  BtDriver* bt = enabled_ ? Bt() : nullptr;
  return bt != nullptr ? bt->GetCurrentRadioNumber() : -1;
}

void TBTBPDevicesAPI::SetCurrentRadioNumber(int32_t index) {
  if (BtDriver* bt = enabled_ ? Bt() : nullptr) bt->SetCurrentRadioNumber(index);
}

int32_t TBTBPDevicesAPI::GetBPDevicesCount() {
  BtDriver* bt = enabled_ ? Bt() : nullptr;
  return bt != nullptr ? bt->GetBPDevicesCount() : -1;
}

std::string TBTBPDevicesAPI::GetBPDeviceName(int32_t index) {
  BtDriver* bt = enabled_ ? Bt() : nullptr;
  return bt != nullptr ? bt->GetBPDeviceName(index) : std::string();
}

bool TBTBPDevicesAPI::StartDiscoveryProcess() {
  BtDriver* bt = enabled_ ? Bt() : nullptr;
  return bt != nullptr && bt->StartDiscoveryProcess(discoveryMode_);
}

bool TBTBPDevicesAPI::IsDiscoveryProcess() {
  BtDriver* bt = enabled_ ? Bt() : nullptr;
  return bt != nullptr && bt->IsDiscoveryProcess();
}

bool TBTBPDevicesAPI::TerminateDiscoveryProcess() {
  BtDriver* bt = enabled_ ? Bt() : nullptr;
  return bt != nullptr && bt->TerminateDiscoveryProcess();
}

int32_t TBTBPDevicesAPI::GetLastError() {
  BtDriver* bt = enabled_ ? Bt() : nullptr;
  return bt != nullptr ? bt->GetBTLastError() : kDisabledError;
}

// ---- the serial link ----

TPulvoBT::TPulvoBT() : enabled_(BindBTLib()) {}

void TPulvoBT::SetBaudRate(uint32_t rate) {
  baudRate_ = rate;
  if (BtDriver* bt = enabled_ ? Bt() : nullptr) bt->ComSetBaudRate(rate);
}

void TPulvoBT::SetByteSize(uint8_t index) {
  // The setting is remembered even when it is outside the table, but only a valid index reaches
  // the driver. The two setters below work in the same way.
  byteSize_ = index;
  if (BtDriver* bt = enabled_ ? Bt() : nullptr; bt != nullptr && index < std::size(kByteSizes))
    bt->ComSetByteSize(kByteSizes[index]);
}

void TPulvoBT::SetParity(uint8_t index) {
  parity_ = index;
  if (BtDriver* bt = enabled_ ? Bt() : nullptr; bt != nullptr && index < std::size(kParities))
    bt->ComSetParity(kParities[index]);
}

void TPulvoBT::SetStopBits(uint8_t index) {
  stopBits_ = index;
  if (BtDriver* bt = enabled_ ? Bt() : nullptr; bt != nullptr && index < std::size(kStopBits))
    bt->ComSetStopBits(kStopBits[index]);
}

void TPulvoBT::SelectDevice(int32_t index) {
  selected_ = index;
  if (BtDriver* bt = enabled_ ? Bt() : nullptr) bt->SetCurrentDeviceNumber(index);
}

bool TPulvoBT::Connect() {
  BtDriver* bt = enabled_ ? Bt() : nullptr;
  if (bt == nullptr || !bt->Connect()) return false;
  // Bytes the monitor queued for an earlier connection would be taken for an answer.
  uint8_t stale = 0;
  while (bt->Read(&stale, 1) > 0) {
  }
  return true;
}

void TPulvoBT::Disconnect() {
  BtDriver* bt = enabled_ ? Bt() : nullptr;
  if (bt == nullptr) return;
  bt->Disconnect();
  // The pause follows even when no connection was open; only an unbound library skips it.
  WaitMs(ActiveLinkPauses().btDisconnectMs);
}

int32_t TPulvoBT::InQueCount() {
  BtDriver* bt = enabled_ ? Bt() : nullptr;
  return bt != nullptr ? bt->InQueCount() : 0;
}

int32_t TPulvoBT::Read(uint8_t* buffer, int32_t count) {
  BtDriver* bt = enabled_ ? Bt() : nullptr;
  return bt != nullptr ? bt->Read(buffer, count) : 0;
}

int32_t TPulvoBT::Write(const uint8_t* buffer, int32_t count) {
  BtDriver* bt = enabled_ ? Bt() : nullptr;
  return bt != nullptr ? bt->Write(buffer, count) : 0;
}

bool TPulvoBT::IsConnected() {
  BtDriver* bt = enabled_ ? Bt() : nullptr;
  return bt != nullptr && bt->IsConnect();
}

// ---- the objects ----

uint16_t InitBTObjects(BtDriver* module) {
  Binding& b = TheBinding();
  std::lock_guard guard(b.mutex);
  // Each step takes its own reference: a first call with a module ends at a count of 3, one for
  // the module and one for each object. An object that exists is kept as it is, including one
  // whose bind failed, until DoneBTObjects frees it.
  if (module != nullptr) BindBTLib(module);
  if (!b.devices) b.devices = std::make_unique<TBTBPDevicesAPI>();
  if (!b.link) b.link = std::make_unique<TPulvoBT>();
  return b.unavailable;
}

void DoneBTObjects() {
  if (!g_alive) return;
  Binding& b = TheBinding();
  std::lock_guard guard(b.mutex);
  // The objects do not unbind when they are destroyed, so the loop takes back their references
  // together with the rest.
  b.devices.reset();
  b.link.reset();
  while (b.count > 0) UnbindBTLib();
}

TBTBPDevicesAPI* BTDevices() {
  Binding& b = TheBinding();
  std::lock_guard guard(b.mutex);
  return b.devices.get();
}

TPulvoBT* BTLink() {
  Binding& b = TheBinding();
  std::lock_guard guard(b.mutex);
  return b.link.get();
}

void SetBtDriverForTests(BtDriver* driver) {
  // The old binding is dropped first, so no active pointer to the former driver remains.
  // InitBTObjects must be called again to get objects over the new one.
  DoneBTObjects();
  Binding& b = TheBinding();
  std::lock_guard guard(b.mutex);
  b.testDriver = driver;
  b.unavailable = 1;
}

void SetBtSupportForTests(std::optional<bool> present) {
  DoneBTObjects();
  Binding& b = TheBinding();
  std::lock_guard guard(b.mutex);
  b.testSupport = present;
  b.unavailable = 1;
}

}  // namespace sfygox
