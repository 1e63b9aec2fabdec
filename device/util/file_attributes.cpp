#include "util/file_attributes.h"

#include <filesystem>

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

}  // namespace sfygox
