/*
 * Removes folder trees bottom-up by recursion and tests path texts. DeleteFolderTree opens up a
 * folder's permissions when asked, lists it, deletes what it found and removes the folder last,
 * because only an empty folder can go. A failure travels up as false through the callers.
 */
#include "util/folders.h"

#include <filesystem>
#include <vector>

#include "util/file_attributes.h"

namespace fs = std::filesystem;

namespace sfygox {

std::string AddTrailingSlash(const std::string& path) {
  if (path.empty() || path.back() == '/') return path;
  return path + '/';
}

bool DirExists(const std::string& path) {
  std::string p = path;
  // A lone "/" keeps its slash; stripped, it would be empty and the root would count as missing.
  if (p.size() > 1 && p.back() == '/') p.pop_back();
  if (p.empty()) return false;
  std::error_code ec;
  return fs::exists(fs::status(p, ec));
}

bool DeleteFolderTree(const std::string& path, bool resetAttributes, bool stopOnError, bool removeFolder) {
  std::error_code ec;
  if (!fs::is_directory(fs::symlink_status(path, ec))) return false;
  // On POSIX a folder without write permission keeps its entries; clearing it is part of the reset.
  if (resetAttributes) ClearReadOnly(path);

  // The list is complete before the first deletion, since it is unspecified whether a running
  // iterator shows entries removed meanwhile.
  std::vector<fs::directory_entry> entries;
  bool ok = true;
  for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(*it);
  if (ec) ok = false;

  for (const auto& entry : entries) {
    const std::string name = entry.path().string();
    const bool isFolder = fs::is_directory(entry.symlink_status(ec));
    if (resetAttributes) ClearReadOnly(name);
    bool deleted;
    if (isFolder) {
      deleted = DeleteFolderTree(name, resetAttributes, stopOnError, true);
    } else {
      deleted = fs::remove(entry.path(), ec) && !ec;
    }
    if (!deleted) {
      ok = false;
      if (stopOnError) break;
    }
  }

  if (ok && removeFolder) ok = fs::remove(path, ec) && !ec;
  return ok;
}

}  // namespace sfygox
