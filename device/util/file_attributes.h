// File attributes on POSIX: the read-only attribute of a file or folder is the owner's missing write permission.
#pragma once

#include <string>

namespace sfygox {

// True when the entry exists and its owner may not write to it.
bool IsReadOnly(const std::string& path);
// Gives the owner write permission (and, on a folder, read and search permission, so that its entries can be
// listed and removed). Symbolic links are left alone. True when the permissions were set.
bool ClearReadOnly(const std::string& path);

}  // namespace sfygox
