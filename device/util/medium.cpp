#include "util/medium.h"

#include <sys/statfs.h>
#include <sys/statvfs.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace sfygox {
namespace {

constexpr long kIso9660Magic = 0x9660;
constexpr long kUdfMagic = 0x15013346;

// The path itself when it exists, else its nearest existing parent ("." for a relative path without one).
fs::path NearestExisting(fs::path p) {
  std::error_code ec;
  if (p.empty()) return ".";
  while (!fs::exists(fs::status(p, ec))) {
    if (!p.has_relative_path()) return p;  // the root
    fs::path parent = p.parent_path();
    if (parent.empty()) return ".";
    p = parent;
  }
  return p;
}

}  // namespace

bool IsNotOnCDROM(const std::string& path) {
  const std::string where = NearestExisting(path).string();
  struct statfs fsInfo {};
  if (statfs(where.c_str(), &fsInfo) == 0) {
    const long type = static_cast<long>(fsInfo.f_type);
    if (type == kIso9660Magic || type == kUdfMagic) return false;
  }
  struct statvfs vfsInfo {};
  if (statvfs(where.c_str(), &vfsInfo) == 0 && (vfsInfo.f_flag & ST_RDONLY) != 0) return false;
  return true;
}

}  // namespace sfygox
