// Writing a whole file so that it is either the old file or the new one, never half of either: the bytes
// go into a file beside it, are synced, and replace it by a rename.
#pragma once

#include <string>
#include <string_view>

namespace sfygox {

// False (and the old file untouched) when anything fails.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace sfygox
