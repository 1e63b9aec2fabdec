/*
 * Gives Linux serial devices fixed COM port numbers and tells which ports exist and which are
 * free. A scan walks the tty class in sysfs, turns each device name into a number, drops entries
 * without real hardware and then lays the overrides on top. Its paths stay in one map behind a
 * mutex, and probes use them to open a device. A separate presence table is cached for callers
 * that pass none; it lasts until ResetComPortCache or a change of overrides or roots.
 */
#include "transport/com_ports.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string_view>

#include "transport/uucp_lock.h"

namespace sfygox {
namespace {

namespace fs = std::filesystem;

// A device's port is firstPort plus its index: ttyS0 is 1, ttyUSB3 is 68 and ttyACM0 is 161. The
// ranges must not overlap or pass kComPortCount, because port - 1 indexes the tables.
struct Family {
  std::string_view prefix;
  int firstPort;
  int count;
};
constexpr Family kFamilies[] = {{"ttyS", 1, 64}, {"ttyUSB", 65, 96}, {"ttyACM", 161, 96}};

// The mutex guards all fields. Clearing scanned makes the next user of the paths scan again;
// cachedPresent is dropped with it when the overrides or roots change.
struct ComPortMap {
  std::mutex mutex;
  std::string sysfsRoot = "/sys";
  std::string devRoot = "/dev";
  std::array<std::string, kComPortCount> overrides;
  std::array<std::string, kComPortCount> paths;  // as last scanned
  bool scanned = false;
  std::optional<ComPortTable> cachedPresent;
};

ComPortMap& Map() {
  static ComPortMap map;
  return map;
}

// A missing or unreadable file gives an empty string, which callers take as "no such attribute".
std::string ReadFirstLine(const fs::path& p) {
  std::ifstream in(p);
  std::string line;
  std::getline(in, line);
  return line;
}

std::string Upper(std::string s) {
  // The cast to unsigned char is needed because toupper is undefined for negative values.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The port number a device name stands for, 0 when it is none of the families.
int PortOfDeviceName(std::string_view name) {
  for (const Family& f : kFamilies) {
    // A bare prefix without digits belongs to no family.
    if (name.size() <= f.prefix.size() || name.substr(0, f.prefix.size()) != f.prefix) continue;
    const std::string_view digits = name.substr(f.prefix.size());
    int index = -1;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    // The whole rest must be a number within the family: ttyS63 is port 64, while ttyS64 and
    // ttySAC0 give 0.
    if (ec != std::errc() || end != digits.data() + digits.size() || index < 0 || index >= f.count) return 0;
    return f.firstPort + index;
  }
  return 0;
}

// Bluetooth and infrared serial ports are told by the driver that serves them, not by their names (an
// adapter may well call itself "USB VIRTUAL COM PORT"): they are never opened by a probe.
bool IsBluetoothOrInfraredDriver(const std::string& driver) {
  const std::string d = Upper(driver);
  return d.rfind("RFCOMM", 0) == 0 || d.rfind("IRCOMM", 0) == 0;
}

struct Found {
  std::string description;  // product and interface texts of the device
  std::string enumerator;   // the bus the device hangs on, as the kind rule reads it
};

// Looks at /sys/class/tty/<name>: whether a real device stands behind it, its description and its bus.
std::optional<Found> Inspect(const fs::path& ttyDir, std::string_view name) {
  std::error_code ec;
  const fs::path deviceLink = ttyDir / "device";
  if (!fs::exists(deviceLink, ec)) return std::nullopt;  // a virtual terminal, not a port
  if (name.substr(0, 4) == "ttyS") {
    // Built-in UART slots exist whether or not a UART answers; type 0 means none does.
    const std::string type = ReadFirstLine(ttyDir / "type");
    if (type.empty() || type == "0") return std::nullopt;
  }
  const fs::path device = fs::canonical(deviceLink, ec);
  if (ec) return std::nullopt;
  // Without a driver link the name is simply empty, and the device is still accepted.
  const std::string driver = fs::read_symlink(device / "driver", ec).filename().string();
  if (IsBluetoothOrInfraredDriver(driver)) return std::nullopt;

  Found found;
  // Climbs from the port towards the root of the device tree, because the interface text lies
  // below the product text. It stops at the USB device, so the texts of the hubs above it are not
  // added.
  for (fs::path p = device; !p.empty() && p != p.root_path(); p = p.parent_path()) {
    for (const char* file : {"interface", "product"}) {
      const std::string text = ReadFirstLine(p / file);
      if (!text.empty()) found.description += (found.description.empty() ? "" : " ") + text;
    }
    if (fs::exists(p / "idVendor", ec)) break;  // the USB device itself: its product text is read
  }
  const std::string devicePath = device.string();
  // Tested before the bus, since an FTDI adapter also hangs on USB and would otherwise be taken
  // for a plain USB port.
  if (Upper(driver).find("FTDI") != std::string::npos)
    found.enumerator = "FTDIBUS";
  else if (devicePath.find("/usb") != std::string::npos)
    found.enumerator = "USB";
  else if (name.substr(0, 4) == "ttyS")
    found.enumerator = "ACPI";
  else
    found.enumerator = "ROOT";
  return found;
}

uint8_t KindOfEnumerator(const std::string& enumerator) {
  const std::string e = Upper(enumerator);
  if (e.find("ACPI") != std::string::npos) return kComKindBuiltIn;
  if (e.find("FTDI") != std::string::npos) return kComKindFtdi;
  if (e.find("USB") != std::string::npos) return kComKindUsb;
  if (e.find("ROOT") != std::string::npos) return kComKindSoftware;
  return kComKindOther;
}


// Reads items of the form port=path, separated by semicolons: "3=/dev/pts/4;70=/tmp/line" sets
// ports 3 and 70. Items without an equals sign, with a bad number or with a port out of range are
// skipped. An item with nothing after the sign empties that port's override.
void ApplyEnvironmentOverrides(std::array<std::string, kComPortCount>& overrides) {
  const char* env = std::getenv("SFYGOX_COM_PORTS");
  if (env == nullptr) return;
  std::string_view rest(env);
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find(';'), rest.size());
    const std::string_view item = rest.substr(0, end);
    rest = end < rest.size() ? rest.substr(end + 1) : std::string_view{};
    const std::size_t eq = item.find('=');
    if (eq == std::string_view::npos) continue;
    int port = 0;
    const auto [p, ec] = std::from_chars(item.data(), item.data() + eq, port);
    if (ec != std::errc() || p != item.data() + eq || port < 1 || port > kComPortCount) continue;
    overrides[static_cast<std::size_t>(port - 1)] = std::string(item.substr(eq + 1));
  }
}

// Scans with the map's mutex held.
void ScanLocked(ComPortMap& map, ComPortTable& kinds, ComPortTable& present) {
  kinds.fill(0);
  present.fill(0);
  map.paths.fill(std::string());
  std::error_code ec;
  const fs::path ttyClass = fs::path(map.sysfsRoot) / "class" / "tty";
  // Errors go to ec instead of being thrown. A missing tty class therefore gives no devices, and
  // the overrides below still apply.
  for (fs::directory_iterator it(ttyClass, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const int port = PortOfDeviceName(name);
    if (port == 0) continue;
    const std::optional<Found> found = Inspect(it->path(), name);
    if (!found) continue;
    const auto i = static_cast<std::size_t>(port - 1);
    present[i] = 1;
    kinds[i] = KindOfEnumerator(found->enumerator);
    map.paths[i] = (fs::path(map.devRoot) / name).string();
  }
  // The environment is applied to a copy, so it wins over the overrides set by calls without
  // changing them, and it is read anew in each scan.
  std::array<std::string, kComPortCount> overrides = map.overrides;
  ApplyEnvironmentOverrides(overrides);
  for (std::size_t i = 0; i < overrides.size(); ++i) {
    if (overrides[i].empty()) continue;
    // An override replaces a real device found under the same number. It counts as present without
    // a check that its path exists; that is left to the probe.
    present[i] = 1;
    kinds[i] = kComKindSoftware;
    map.paths[i] = overrides[i];
  }
  map.scanned = true;
}

// Answers absent, in use or free for one path. The order matters: a port with a lock file is not
// opened, so a program that is using it is not disturbed.
uint8_t ProbePath(const std::string& path) {
  if (path.empty()) return kProbeAbsent;
  if (UucpLockHeld(path)) {
    // Held by a terminal program - unless the port is gone and only its lock is left.
    return ::access(path.c_str(), F_OK) == 0 ? kProbeInUse : kProbeAbsent;
  }
  // O_NOCTTY keeps the port from becoming the process's controlling terminal, and O_NONBLOCK keeps
  // the open from waiting for a carrier.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  // Only errors that mean the device is not there count as absent. Others, such as a denied
  // permission, show a port that exists but cannot be had, so it is reported as in use.
  if (fd < 0) return (errno == ENOENT || errno == ENODEV || errno == ENXIO) ? kProbeAbsent : kProbeInUse;
  // The lock is tried without waiting and fails when another open of the device holds one. Closing
  // the descriptor gives it back, so the probe leaves no lock.
  const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return free ? kProbeFree : kProbeInUse;
}

}  // namespace

// Renews the paths but not the cached presence table, which ProbeComPort may still use.
void ScanComPorts(ComPortTable& kinds, ComPortTable& present) {
  ComPortMap& map = Map();
  std::lock_guard guard(map.mutex);
  ScanLocked(map, kinds, present);
}

// Presence comes from the given table or, without one, from the cached table, which the first such
// call fills. The path comes from the last scan in both cases.
uint8_t ProbeComPort(int port, const ComPortTable* present) {
  if (port < 1 || port > kComPortCount) return kProbeAbsent;
  ComPortMap& map = Map();
  std::string path;
  {
    std::lock_guard guard(map.mutex);
    if (present == nullptr && !map.cachedPresent) {
      ComPortTable kinds, fresh;
      ScanLocked(map, kinds, fresh);
      map.cachedPresent = fresh;
    } else if (!map.scanned) {
      ComPortTable kinds, fresh;
      ScanLocked(map, kinds, fresh);
    }
    const ComPortTable& table = present != nullptr ? *present : *map.cachedPresent;
    const auto i = static_cast<std::size_t>(port - 1);
    if (table[i] == 0) return kProbeAbsent;
    // Copied out so that the device is opened without the map's mutex held. It can be empty when a
    // later scan no longer found a port the table still lists; the probe then answers absent.
    path = map.paths[i];
  }
  return ProbePath(path);
}

void BuildComPortTable(int32_t& count, std::array<ComPortAvailability, kComPortCount>& table) {
  count = kComPortCount;
  for (int n = 1; n <= kComPortCount; ++n) {
    // The first probe fills the cache if needed, and the others use it. A port in use gives {1, 0}
    // and a free one {1, 1}.
    const uint8_t probe = ProbeComPort(n, nullptr);
    table[static_cast<std::size_t>(n - 1)] = {static_cast<uint8_t>(probe != kProbeAbsent),
                                              static_cast<uint8_t>(probe == kProbeFree)};
  }
}

void ResetComPortCache() {
  ComPortMap& map = Map();
  std::lock_guard guard(map.mutex);
  map.cachedPresent.reset();
}

// Works from a fresh scan, not from the cache, and returns the number of free ports.
int FillPortStates(std::array<PortStateEntry, kComPortCount>& states, bool probeAll) {
  ComPortTable kinds, present;
  ScanComPorts(kinds, present);
  int freePorts = 0;
  for (int n = 1; n <= kComPortCount; ++n) {
    const auto i = static_cast<std::size_t>(n - 1);
    uint8_t state = kProbeAbsent;
    // An FTDI port is opened only when probeAll is set. Otherwise its state stays absent while its
    // kind still says FTDI, so the caller can tell it from an empty number.
    if (present[i] != 0 && (kinds[i] != kComKindFtdi || probeAll)) state = ProbeComPort(n, &present);
    states[i] = {state, kinds[i]};
    if (state == kProbeFree) ++freePorts;
  }
  return freePorts;
}

std::string ComPortDevicePath(int port) {
  if (port < 1 || port > kComPortCount) return {};
  ComPortMap& map = Map();
  std::lock_guard guard(map.mutex);
  // Scans only when no valid paths exist; a port that was not found gives an empty path.
  if (!map.scanned) {
    ComPortTable kinds, present;
    ScanLocked(map, kinds, present);
  }
  return map.paths[static_cast<std::size_t>(port - 1)];
}

void SetComPortOverride(int port, const std::string& path) {
  if (port < 1 || port > kComPortCount) return;
  ComPortMap& map = Map();
  std::lock_guard guard(map.mutex);
  // An empty path removes the override, because the scan skips empty entries.
  map.overrides[static_cast<std::size_t>(port - 1)] = path;
  map.scanned = false;
  map.cachedPresent.reset();
}

void ClearComPortOverrides() {
  ComPortMap& map = Map();
  std::lock_guard guard(map.mutex);
  map.overrides.fill(std::string());
  map.scanned = false;
  map.cachedPresent.reset();
}

void SetComPortRoots(const std::string& sysfsRoot, const std::string& devRoot) {
  ComPortMap& map = Map();
  std::lock_guard guard(map.mutex);
  map.sysfsRoot = sysfsRoot;
  map.devRoot = devRoot;
  map.scanned = false;
  map.cachedPresent.reset();
  SetUucpDeviceFolder(devRoot);  // the ports' locks are named by their paths in that folder
}

}  // namespace sfygox
