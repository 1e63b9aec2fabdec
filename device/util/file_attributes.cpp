#include "util/file_attributes.h"

#include <stdlib.h>
#include <sys/random.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace sfygox {

bool IsReadOnly(const std::string& path) {
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  return !ec && fs::exists(st) && (st.permissions() & fs::perms::owner_write) == fs::perms::none;
}

bool ClearReadOnly(const std::string& path) {
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(path, ec);
  if (ec || !fs::exists(st) || fs::is_symlink(st)) return false;
  fs::perms add = fs::perms::owner_write;
  if (fs::is_directory(st)) add |= fs::perms::owner_read | fs::perms::owner_exec;
  fs::permissions(path, add, fs::perm_options::add | fs::perm_options::nofollow, ec);
  return !ec;
}

namespace {

// The names of a file's extended attributes (none where the file system keeps none); false on a failure.
bool AttributeNames(const std::string* path, int fd, std::vector<std::string>& names) {
  names.clear();
  std::vector<char> buf;
  for (int attempt = 0; attempt < 4; ++attempt) {
    const ssize_t n = path ? ::llistxattr(path->c_str(), nullptr, 0) : ::flistxattr(fd, nullptr, 0);
    if (n < 0) return errno == ENOTSUP;
    buf.resize(static_cast<std::size_t>(n));
    const ssize_t got = path ? ::llistxattr(path->c_str(), buf.data(), buf.size()) : ::flistxattr(fd, buf.data(), buf.size());
    if (got < 0 && errno == ERANGE) continue;  // the list grew meanwhile
    if (got < 0) return false;
    for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
      const std::string name(buf.data() + at);
      at += name.size() + 1;
      if (!name.empty()) names.push_back(name);
    }
    return true;
  }
  return false;
}

bool ReadAttribute(const std::string& path, const std::string& name, std::vector<char>& value) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    const ssize_t n = ::lgetxattr(path.c_str(), name.c_str(), nullptr, 0);
    if (n < 0) return false;
    value.resize(static_cast<std::size_t>(n));
    const ssize_t got = ::lgetxattr(path.c_str(), name.c_str(), value.data(), value.size());
    if (got >= 0) {
      value.resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;
  }
  return false;
}

// Attributes that only a privileged process sets, or that the system sets by itself (a security label):
// not being able to carry one over does not stop a save.
bool OptionalAttribute(std::string_view name) {
  return name.starts_with("security.") || name.starts_with("trusted.");
}

}  // namespace

bool CopyFileAttributes(const std::string& from, const struct stat& fromStatus, int to) {
  if (::fchown(to, fromStatus.st_uid, fromStatus.st_gid) != 0) {
    // Another owner is the administrator's to give; the group is ours to give when we belong to it.
    [[maybe_unused]] const int ignored = ::fchown(to, static_cast<uid_t>(-1), fromStatus.st_gid);
  }
  std::vector<std::string> had, has;
  if (!AttributeNames(&from, -1, had) || !AttributeNames(nullptr, to, has)) return false;
  std::vector<char> value;
  for (const std::string& name : had) {
    const bool copied = ReadAttribute(from, name, value) && ::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) == 0;
    if (!copied && !OptionalAttribute(name)) return false;
  }
  // What the new file got by itself (an access control list its folder hands down) the old one did not have.
  for (const std::string& name : has) {
    if (std::find(had.begin(), had.end(), name) != had.end()) continue;
    if (::fremovexattr(to, name.c_str()) != 0 && errno != ENODATA && !OptionalAttribute(name)) return false;
  }
  // The mode last: a change of owner clears the set-id bits, and an access control list sets the group bits.
  return ::fchmod(to, fromStatus.st_mode & 07777) == 0;
}

std::string ResolvedPath(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return path;  // a link to nothing stands for itself
  std::string r = real;
  ::free(real);
  return r;
}

std::string UniqueName(const std::string& base) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string name;
  for (int attempt = 0; attempt < 64; ++attempt) {
    unsigned char r[6] = {};
    if (::getrandom(r, sizeof r, 0) != static_cast<ssize_t>(sizeof r)) {
      const auto t = static_cast<unsigned long>(::getpid()) ^ static_cast<unsigned long>(::clock()) ^
                     (static_cast<unsigned long>(attempt) * 2654435761ul);
      for (std::size_t i = 0; i < sizeof r; ++i) r[i] = static_cast<unsigned char>(t >> (i * 5));
    }
    name = base + ".";
    for (unsigned char c : r) name += kLetters[c % (sizeof kLetters - 1)];
    // A name that cannot even be looked at (a folder that may not be searched) fails when it is created.
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0) return name;
  }
  return name;
}

}  // namespace sfygox
