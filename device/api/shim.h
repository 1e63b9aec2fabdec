// Conversions that happen at the export boundary and nowhere else.
#pragma once

#include <sfygox/sfygox_types.h>

namespace sfygox {

inline bool16 ToBool16(bool b) { return b ? SFX_TRUE : SFX_FALSE; }
inline bool FromBool16(bool16 v) { return static_cast<uint16_t>(v) != 0; }

}  // namespace sfygox
