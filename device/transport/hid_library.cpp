/*
 * Keeps the monitors found among the HID devices under lasting handles and carries a byte stream
 * over fixed-size reports. An update fills the device list and gives out handles; opening looks a
 * handle up in that list, and the transfer calls then work on the map of open devices alone. One
 * mutex guards all of this, driver calls included. Input is fetched only when a caller asks, by
 * Pump from the count, read, clear and wait calls. A failed transfer marks the device lost until
 * it is closed and opened again.
 */
#include "transport/hid_library.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

#include "transport/hid_binding.h"
#include "transport/monitor_names.h"

namespace sfygox {
namespace {


struct OpenDevice {
  void* device = nullptr;
  // Kept with the device so that reads, writes and the close go to the driver that opened it.
  HidDriver* driver = nullptr;
  std::deque<uint8_t> input;
  bool lost = false;  // a read or write failed: the device is gone
};

// Whether the state exists (see the binding's flag).
constinit bool g_stateAlive = false;

struct HidState {
  HidState() { g_stateAlive = true; }
  ~HidState() { g_stateAlive = false; }
  std::mutex mutex;
  std::vector<HidDeviceEntry> devices;   // the monitors of the last update
  std::map<std::string, int16_t> handles;  // by device path, for the library's lifetime
  int16_t nextHandle = 1;
  std::map<int32_t, OpenDevice> open;    // by handle
};

HidState& State() {
  static HidState s;
  return s;
}

bool IsMonitor(const HidDeviceEntry& d) { return HoldsMonitorName(d.manufacturer) || HoldsMonitorName(d.product); }

// Searches the last update's list, so the handle of a monitor no longer listed gives null even
// though its path keeps the handle. The pointer leads into s.devices and holds only under the
// lock, until the list changes.
const HidDeviceEntry* EntryOfHandle(HidState& s, int32_t handle) {
  for (const HidDeviceEntry& d : s.devices) {
    const auto it = s.handles.find(d.path);
    if (it != s.handles.end() && it->second == handle) return &d;
  }
  return nullptr;
}

void Describe(const HidDeviceEntry& d, THidDescription& out) {
  out.fill(0);
  const std::string texts[3] = {d.product, d.serial, d.manufacturer};
  for (int slot = 0; slot < 3; ++slot) {
    const std::string& t = texts[slot];
    // The slots start at 0, 24 and 48. At most 23 characters are copied, so the zero fill leaves
    // an end mark: a text of 30 characters keeps its first 23.
    std::copy_n(t.begin(), std::min(t.size(), kHidTextWidth - 1), out.begin() + slot * kHidTextWidth);
  }
}

// Takes the reports that arrive within the time into the device's buffer; true when any came. A failing
// read (the device was unplugged) marks the device lost; a lost device is not read again.
bool Pump(OpenDevice& d, int timeoutMs) {
  std::array<uint8_t, kHidReportSize + 1> report{};
  bool any = false;
  // Only the first read waits; the following ones take what is already there and end the loop when
  // nothing is left.
  for (int wait = timeoutMs; !d.lost; wait = 0) {
    const int n = d.driver->Read(d.device, report.data(), kHidReportSize, wait);
    if (n < 0) d.lost = true;
    if (n <= 0) return any;
    // The count byte is bounded by the payload size and by what really came: a full report
    // claiming 200 gives 63 bytes, and a 3-byte report claiming 10 gives 2.
    const std::size_t count = std::min<std::size_t>({report[0], kHidReportPayload, static_cast<std::size_t>(n - 1)});
    d.input.insert(d.input.end(), report.begin() + 1, report.begin() + 1 + static_cast<std::ptrdiff_t>(count));
    any = true;
  }
  return any;
}

OpenDevice* Opened(HidState& s, int32_t handle) {
  const auto it = s.open.find(handle);
  if (it == s.open.end()) return nullptr;
  return &it->second;
}

}  // namespace

void HID_UpdateDevices() {
  HidDriver* driver = ActiveHidDriver();
  HidState& s = State();
  std::lock_guard guard(s.mutex);
  // Cleared before the driver is tested, so an update without a bound library leaves no stale
  // monitors.
  s.devices.clear();
  if (driver == nullptr) return;
  for (HidDeviceEntry& d : driver->Enumerate()) {
    if (!IsMonitor(d)) continue;
    // A path gets its number once. With monitors 1 and 2 listed and the first then unplugged, the
    // second moves to index 0 but keeps handle 2.
    if (s.handles.find(d.path) == s.handles.end()) s.handles[d.path] = s.nextHandle++;
    s.devices.push_back(std::move(d));
  }
}

int32_t HID_GetDeviceCount() {
  if (!HIDLibLoaded()) return 0;
  HidState& s = State();
  std::lock_guard guard(s.mutex);
  return static_cast<int32_t>(s.devices.size());
}

bool HID_GetDescription(int32_t index, THidDescription& out) {
  if (!HIDLibLoaded()) return false;
  HidState& s = State();
  std::lock_guard guard(s.mutex);
  if (index < 0 || static_cast<std::size_t>(index) >= s.devices.size()) return false;
  Describe(s.devices[static_cast<std::size_t>(index)], out);
  return true;
}

int16_t HID_GetDeviceHandle(int32_t index) {
  if (!HIDLibLoaded()) return -1;
  HidState& s = State();
  std::lock_guard guard(s.mutex);
  if (index < 0 || static_cast<std::size_t>(index) >= s.devices.size()) return -1;
  return s.handles[s.devices[static_cast<std::size_t>(index)].path];
}

int32_t HID_GetDeviceIndex(int32_t handle) {
  if (!HIDLibLoaded()) return -1;
  HidState& s = State();
  std::lock_guard guard(s.mutex);
  const HidDeviceEntry* d = EntryOfHandle(s, handle);
  // The entry lies inside the vector, so the pointer difference is its index.
  return d == nullptr ? -1 : static_cast<int32_t>(d - s.devices.data());
}

bool HID_GetDescriptionByHandle(int32_t handle, THidDescription& out) {
  if (!HIDLibLoaded()) return false;
  HidState& s = State();
  std::lock_guard guard(s.mutex);
  const HidDeviceEntry* d = EntryOfHandle(s, handle);
  if (d == nullptr) return false;
  Describe(*d, out);
  return true;
}

std::string HID_GetDeviceName(int32_t index) {
  if (!HIDLibLoaded()) return {};
  HidState& s = State();
  std::lock_guard guard(s.mutex);
  if (index < 0 || static_cast<std::size_t>(index) >= s.devices.size()) return {};
  return s.devices[static_cast<std::size_t>(index)].product;
}

bool HID_OpenByHandle(int32_t handle) {
  HidDriver* driver = ActiveHidDriver();
  if (driver == nullptr) return false;
  HidState& s = State();
  std::lock_guard guard(s.mutex);
  // An open handle is not opened twice. This holds for a lost device too, which must be closed
  // before it can be opened afresh.
  if (Opened(s, handle) != nullptr) return true;
  // The path comes from the device list, so an update must have listed the monitor first.
  const HidDeviceEntry* d = EntryOfHandle(s, handle);
  if (d == nullptr) return false;
  void* device = driver->Open(d->path);
  if (device == nullptr) return false;
  s.open[handle] = OpenDevice{device, driver, {}};
  return true;
}

void HID_CloseByHandle(int32_t handle) {
  HidState& s = State();
  std::lock_guard guard(s.mutex);
  if (OpenDevice* d = Opened(s, handle)) d->driver->Close(d->device);
  s.open.erase(handle);
}

void HID_ClearBufferByHandle(int32_t handle) {
  HidState& s = State();
  std::lock_guard guard(s.mutex);
  OpenDevice* d = Opened(s, handle);
  if (d == nullptr) return;
  // Reports still waiting in the driver are fetched first, so that they are discarded along with
  // the buffered bytes.
  Pump(*d, 0);
  d->input.clear();
}

int32_t HID_GetInBuffCountByHandle(int32_t handle) {
  HidState& s = State();
  std::lock_guard guard(s.mutex);
  OpenDevice* d = Opened(s, handle);
  if (d == nullptr) return 0;
  Pump(*d, 0);
  return static_cast<int32_t>(d->input.size());
}

int32_t HID_ReadByHandle(int32_t handle, uint8_t* buffer, int32_t count) {
  HidState& s = State();
  std::lock_guard guard(s.mutex);
  OpenDevice* d = Opened(s, handle);
  if (d == nullptr || buffer == nullptr || count <= 0) return 0;
  // The driver is asked only when the buffer is too short, and without waiting: a request for 10
  // bytes with 4 at hand and nothing new returns 4.
  if (d->input.size() < static_cast<std::size_t>(count)) Pump(*d, 0);
  const auto n = static_cast<int32_t>(std::min<std::size_t>(d->input.size(), static_cast<std::size_t>(count)));
  std::copy_n(d->input.begin(), n, buffer);
  d->input.erase(d->input.begin(), d->input.begin() + n);
  return n;
}

int32_t HID_WriteByHandle(int32_t handle, const uint8_t* buffer, int32_t count) {
  HidState& s = State();
  std::lock_guard guard(s.mutex);
  OpenDevice* d = Opened(s, handle);
  if (d == nullptr || buffer == nullptr || count <= 0) return 0;
  int32_t written = 0;
  while (written < count) {
    // Report number 0, then the report: the count of link bytes and the bytes.
    std::array<uint8_t, kHidReportSize + 1> report{};
    // Long data is split into reports: 100 bytes go out as 63 and 37.
    const auto n = static_cast<uint8_t>(std::min<int32_t>(count - written, static_cast<int32_t>(kHidReportPayload)));
    report[1] = n;
    std::copy_n(buffer + written, n, report.begin() + 2);
    // The whole report is sent whatever the count, its tail being zero. A lost device is not
    // written to again.
    if (d->lost || d->driver->Write(d->device, report.data(), report.size()) < 0) {
      d->lost = true;
      break;
    }
    written += n;
  }
  // Counts only the bytes of accepted reports: if the second report of 100 bytes fails, the answer
  // is 63.
  return written;
}

void HidWaitForInput(int32_t handle, uint32_t ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    {
      HidState& s = State();
      std::lock_guard guard(s.mutex);
      // Looked up afresh in each round, because the device may be closed while the lock is free.
      OpenDevice* d = Opened(s, handle);
      if (d == nullptr || d->lost) return;
      if (!d->input.empty()) return;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      // The wait is cut into short slices so that no lock is held long.
      const int slice = static_cast<int>(std::clamp<int64_t>(left.count(), 0, 20));
      // The time is tested after the pump, so even a wait of 0 ms looks for input once.
      if (Pump(*d, slice) || left.count() <= 0) return;
    }
  }
}

bool HID_LineLostByHandle(int32_t handle) {
  HidState& s = State();
  std::lock_guard guard(s.mutex);
  const OpenDevice* d = Opened(s, handle);
  return d != nullptr && d->lost;
}

// The slot is not checked and must be 0 to 2. The text ends at the first zero byte, or at the
// slot's end without one.
std::string HidDescriptionText(const THidDescription& d, int slot) {
  const auto begin = d.begin() + slot * static_cast<std::ptrdiff_t>(kHidTextWidth);
  const auto end = std::find(begin, begin + static_cast<std::ptrdiff_t>(kHidTextWidth), uint8_t{0});
  return std::string(begin, end);
}

void CloseAllHidDevices() {
  if (!g_stateAlive) return;
  HidState& s = State();
  std::lock_guard guard(s.mutex);
  for (auto& [handle, d] : s.open)
    if (d.driver != nullptr) d.driver->Close(d.device);
  // The path-to-handle map is left alone, so a later bind finds the same monitors under the same
  // handles.
  s.open.clear();
  s.devices.clear();
}

}  // namespace sfygox
