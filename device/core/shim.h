// Conversions that happen at the export boundary and nowhere else.
#pragma once

#include <sfygox/sfygox_types.h>

#include <cstdint>

namespace sfygox {

inline bool16 ToBool16(bool b) { return b ? SFX_TRUE : SFX_FALSE; }
inline bool FromBool16(bool16 v) { return static_cast<uint16_t>(v) != 0; }

// A byte argument arrives in a 32-bit int; only its low byte counts.
inline uint8_t ByteArg(int32_t v) { return static_cast<uint8_t>(v & 0xFF); }

}  // namespace sfygox
