// Files on POSIX: the read-only attribute of a file or folder is the owner's missing write permission; what a
// file is beyond its content (owner, extended attributes, mode), the file a link stands for, and a free name
// for a work file beside it. Every writer that replaces a user's file uses these.
#pragma once

#include <sys/stat.h>

#include <string>

namespace sfygox {

// True when the entry exists and its owner may not write to it.
bool IsReadOnly(const std::string& path);
// Gives the owner write permission (and, on a folder, read and search permission, so that its entries can be
// listed and removed). Symbolic links are left alone. True when the permissions were set.
bool ClearReadOnly(const std::string& path);

// Gives the open file `to` the attributes of the file at `from` (not a link; `fromStatus` its status): its
// owner and group where this process may set them, its extended attributes (access control lists among
// them; those the new file has and the old one lacks are removed) and its mode. False when an attribute
// that decides who may read or write the file could not be given (an extended attribute, the mode); the
// owner and the attributes an ordinary process may not set (security and trusted ones) are kept where
// they can be.
bool CopyFileAttributes(const std::string& from, const struct stat& fromStatus, int to);

// The file a path stands for: the path itself, or for a symbolic link (or a chain of them) the file it
// names, as a path without links. A link that names nothing stands for itself.
std::string ResolvedPath(const std::string& path);

// A name beside the first choice that nothing holds now: the first choice, a dot and a random ending. The
// caller creates it exclusively (O_EXCL) and takes another when that finds it taken meanwhile.
std::string UniqueName(const std::string& base);

}  // namespace sfygox
