// Short texts of the library: zero-terminated texts taken over with a length limit, and resource texts.
#pragma once

#include <cstdint>
#include <string>

namespace sfygox {

inline constexpr std::size_t kShortTextWidth = 255;

// The zero-terminated text, at most kShortTextWidth characters; a null pointer gives an empty text.
std::string StrFromZeroText(const char* text);

// A string resource of the loading program. Programs on this platform carry no string resources, so the
// answer is always empty; the revision texts below therefore always take their default, which keeps the
// analysis stamp of stored marks unchanged.
std::string LoadResText(int32_t id);
// LoadResText of the low 16 bits of id, "$Revision: 0 $" when that is empty.
std::string LoadRevisionText(int32_t id);

}  // namespace sfygox
