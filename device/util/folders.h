// Folder and path tests and the removal of a folder tree. Paths use "/".
#pragma once

#include <string>

namespace sfygox {

// The path with one trailing "/": an empty path stays empty, a path ending in "/" stays as it is.
std::string AddTrailingSlash(const std::string& path);

// The path without its trailing "/" names an existing entry (a file of that name answers true as well;
// symbolic links are followed).
bool DirExists(const std::string& path);

// Deletes every file and subfolder of the folder and, with removeFolder, the folder itself. With
// resetAttributes, read-only entries are made writable first; with stopOnError the walk ends at the first
// deletion that fails. Symbolic links inside the tree are removed, never followed. False when the path is
// not a folder (nothing happens) or when anything could not be deleted.
bool DeleteFolderTree(const std::string& path, bool resetAttributes, bool stopOnError, bool removeFolder);

}  // namespace sfygox
