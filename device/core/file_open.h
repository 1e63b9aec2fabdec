// Opening a KVF file into a handle: the back end of OpenKVFFile, also used by the monitor link to reopen a
// file it saved into.
#pragma once

#include <cstdint>
#include <string>

namespace sfygox {

// The path (at most 255 characters, a longer one is refused) must name an existing file (status 31, before a
// handle is taken); the lowest free handle is filled with the file object and its exam, which is evaluated.
// Status 0 and the handle; -1 with the file's status (16, 27, 32), or 26 when all handles are open. Opening
// never writes into the file (a damaged one waits for its repair until the next save). Opened read-only,
// nothing is ever written into it: a save and a pack of it fail, and what is computed stays in memory.
int32_t DoOpenKVFFile(const std::string& path, bool readOnly = false);

}  // namespace sfygox
