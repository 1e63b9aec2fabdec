// The SDK's data cache of an open newest-generation monitor: a folder handed to the SDK, which fills it with
// the signals it has read, and which the monitor object removes when it is done with it (when it owns it).
//
// The removal deletes a whole tree, so it is held to the folder the cache itself brought into being: a
// folder that already existed when it became the cache (an archive, a user's folder, a target path without
// its extension that happens to name a folder) is never deleted, nor is an empty, relative or root path, a
// path with ".." in it, or a symbolic link; and the walk never follows a link out of the tree. With a dump
// level of 3 or 4 the cache stays on disk for inspection.
#pragma once

#include <string>

namespace sfygox {

class TCacheFolder {
 public:
  // Whether a folder would be new to the cache: asked before the SDK is given it (the SDK creates it), as
  // only a folder that did not exist may ever be removed.
  static bool WouldBeNew(const std::string& folder);
  // The folder the SDK took, with the answer WouldBeNew gave for it.
  void Set(const std::string& folder, bool owned, bool madeByCache);
  // Removes the folder when owned and removable; the folder text is cleared when it was removed.
  void RemoveIfOwned();

  const std::string& Path() const { return path_; }
  bool Owned() const { return owned_; }
  bool MadeByCache() const { return madeByCache_; }

 private:
  std::string path_;
  bool owned_ = true;
  bool madeByCache_ = false;
};

// Whether a cache folder may be deleted as a tree: an absolute folder (not the root, no "." or ".." part)
// that is a real folder (not a link) and did not exist before it became the cache.
bool CacheFolderRemovable(const std::string& folder, bool madeByCache);

}  // namespace sfygox
