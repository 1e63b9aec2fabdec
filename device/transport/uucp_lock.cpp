#include "transport/uucp_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

namespace sfygox {
namespace {

constexpr char kPrefix[] = "LCK..";

struct LockFolder {
  std::mutex mutex;
  std::string path = "/var/lock";
  std::string devices = "/dev";
};

LockFolder& Folder() {
  static LockFolder f;
  return f;
}

std::string DeviceFolder() {
  std::lock_guard guard(Folder().mutex);
  return Folder().devices;
}

// The names a lock of the device may have. A device below /dev (or the folder a test has put in its
// place) is named by its path there with the slashes turned into underscores (the name this library writes:
// LCK..ttyUSB0, LCK..pts_3), as terminal programs name nested devices, and some name it by its own name
// alone (LCK..3). A port anywhere else (a node or a link in a folder of its own) is named by its whole path
// (LCK.._tmp_a_port): the base name alone would make two ports of one name in two folders refuse each other.
std::vector<std::string> LockNames(const std::string& devicePath) {
  const auto underscored = [](std::string path) {
    for (char& c : path)
      if (c == '/') c = '_';
    return path;
  };
  std::error_code ec;
  std::string whole = std::filesystem::absolute(devicePath, ec).lexically_normal().string();
  if (ec) whole = devicePath;
  const auto below = [&whole](std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return whole.size() > folder.size() && whole.compare(0, folder.size(), folder) == 0 ? folder.size() : 0;
  };
  const std::size_t inside = std::max(below("/dev"), below(DeviceFolder()));
  if (inside == 0) return {kPrefix + underscored(whole)};
  std::vector<std::string> names{kPrefix + underscored(whole.substr(inside))};
  const std::string own = kPrefix + whole.substr(whole.find_last_of('/') + 1);
  if (names.front() != own) names.push_back(own);
  return names;
}

// The process a lock file names: ten ASCII digits (the usual form) or a binary 32-bit number (the oldest).
pid_t LockOwner(const std::string& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  char buf[32] = {};
  const ssize_t n = ::read(fd, buf, sizeof buf - 1);
  ::close(fd);
  if (n == static_cast<ssize_t>(sizeof(int32_t))) {
    int32_t binary = 0;
    std::memcpy(&binary, buf, sizeof binary);
    bool ascii = true;
    for (ssize_t i = 0; i < n; ++i) ascii = ascii && (buf[i] == ' ' || (buf[i] >= '0' && buf[i] <= '9') || buf[i] == '\n');
    if (!ascii) return binary;
  }
  if (n <= 0) return -1;
  long pid = -1;
  if (std::sscanf(buf, "%ld", &pid) != 1) return -1;
  return static_cast<pid_t>(pid);
}

bool Alive(pid_t pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM); }

}  // namespace

void SetUucpLockFolder(const std::string& folder) {
  std::lock_guard guard(Folder().mutex);
  Folder().path = folder;
}

void SetUucpDeviceFolder(const std::string& folder) {
  std::lock_guard guard(Folder().mutex);
  Folder().devices = folder;
}

std::string UucpLockFolder() {
  std::lock_guard guard(Folder().mutex);
  return Folder().path;
}

bool UucpLockHeld(const std::string& devicePath) {
  const std::string folder = UucpLockFolder();
  for (const std::string& name : LockNames(devicePath))
    if (Alive(LockOwner(folder + "/" + name))) return true;
  return false;
}

std::string TakeUucpLock(const std::string& devicePath, bool& held) {
  held = UucpLockHeld(devicePath);
  if (held) return {};
  const std::string path = UucpLockFolder() + "/" + LockNames(devicePath).front();
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      char text[16];
      const int n = std::snprintf(text, sizeof text, "%10ld\n", static_cast<long>(::getpid()));
      const bool ok = ::write(fd, text, static_cast<size_t>(n)) == n;
      ::close(fd);
      if (!ok) {
        ::unlink(path.c_str());
        return {};
      }
      return path;
    }
    if (errno != EEXIST) return {};  // a folder we may not write: honour the others' locks and go on
    const pid_t owner = LockOwner(path);
    if (Alive(owner)) {
      held = true;
      return {};
    }
    ::unlink(path.c_str());  // stale: its process is gone
  }
  return {};
}

void ReleaseUucpLock(const std::string& lockPath) {
  if (lockPath.empty()) return;
  if (LockOwner(lockPath) == ::getpid()) ::unlink(lockPath.c_str());
}

}  // namespace sfygox
