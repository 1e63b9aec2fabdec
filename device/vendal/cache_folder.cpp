/*
 * Guards and carries out the deletion of a signal cache folder. WouldBeNew has to be asked before
 * the folder is created; its answer goes in through Set and stays there as the proof that the
 * cache made the folder. RemoveIfOwned deletes the tree when ownership, the dump level and
 * CacheFolderRemovable all allow it.
 */
#include "vendal/cache_folder.h"

#include <sys/stat.h>

#include <sstream>

#include "link/link_options.h"
#include "util/folders.h"

namespace sfygox {
namespace {

bool IsRealFolder(const std::string& path) {
  struct stat st{};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& path) {
  struct stat st{};
  return ::lstat(path.c_str(), &st) == 0;
}

// With a slash at the end, lstat follows a symbolic link: "/a/link/" would be tested as the folder
// behind it. "/" itself stays whole.
std::string WithoutTrailingSlashes(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

bool HasDotPart(const std::string& path) {
  std::istringstream parts(path);
  for (std::string part; std::getline(parts, part, '/');)
    if (part == "." || part == "..") return true;
  return false;
}

}  // namespace

bool CacheFolderRemovable(const std::string& folder, bool madeByCache) {
  const std::string p = WithoutTrailingSlashes(folder);
  if (!madeByCache || p.empty() || p.front() != '/' || p == "/" || HasDotPart(p)) return false;
  return IsRealFolder(p);
}

bool TCacheFolder::WouldBeNew(const std::string& folder) {
  return !folder.empty() && !Exists(WithoutTrailingSlashes(folder));
}

void TCacheFolder::Set(const std::string& folder, bool owned, bool madeByCache) {
  path_ = folder;
  owned_ = owned;
  madeByCache_ = madeByCache;
}

void TCacheFolder::RemoveIfOwned() {
  if (!owned_ || path_.empty()) return;
  const uint8_t dump = Options().dumpLevel;
  if (dump == 3 || dump == 4) return;
  if (!CacheFolderRemovable(path_, madeByCache_)) return;
  DeleteFolderTree(WithoutTrailingSlashes(path_), true, false, true);
  // An empty path turns a second call into a no-op.
  path_.clear();
  madeByCache_ = false;
}

}  // namespace sfygox
