// Whether a path lies on a read-only medium, the POSIX form of a CD-ROM drive: a CD or DVD file system
// (ISO 9660, UDF) or any file system mounted read-only. Files there are opened read-only and never packed.
#pragma once

#include <string>

namespace sfygox {

// False only when the file system holding the path (or, for a path that does not exist yet, its nearest
// existing parent folder) is a read-only medium.
bool IsNotOnCDROM(const std::string& path);

}  // namespace sfygox
