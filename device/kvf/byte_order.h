// Little-endian access to byte records at fixed offsets. Every record of the KVF file is read and
// written field by field through these, never by casting bytes to a packed struct.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace sfygox {

inline uint8_t GetU8(std::span<const uint8_t> b, size_t off) { return b[off]; }
inline int8_t GetI8(std::span<const uint8_t> b, size_t off) { return static_cast<int8_t>(b[off]); }
inline uint16_t GetU16(std::span<const uint8_t> b, size_t off) {
  return static_cast<uint16_t>(b[off] | (b[off + 1] << 8));
}
inline int16_t GetI16(std::span<const uint8_t> b, size_t off) { return static_cast<int16_t>(GetU16(b, off)); }
inline uint32_t GetU32(std::span<const uint8_t> b, size_t off) {
  return static_cast<uint32_t>(b[off]) | (static_cast<uint32_t>(b[off + 1]) << 8) |
         (static_cast<uint32_t>(b[off + 2]) << 16) | (static_cast<uint32_t>(b[off + 3]) << 24);
}
inline int32_t GetI32(std::span<const uint8_t> b, size_t off) { return static_cast<int32_t>(GetU32(b, off)); }
inline float GetF32(std::span<const uint8_t> b, size_t off) {
  uint32_t u = GetU32(b, off);
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}
inline double GetF64(std::span<const uint8_t> b, size_t off) {
  uint64_t u = static_cast<uint64_t>(GetU32(b, off)) | (static_cast<uint64_t>(GetU32(b, off + 4)) << 32);
  double d;
  std::memcpy(&d, &u, 8);
  return d;
}

inline void PutU8(std::span<uint8_t> b, size_t off, uint8_t v) { b[off] = v; }
inline void PutU16(std::span<uint8_t> b, size_t off, uint16_t v) {
  b[off] = static_cast<uint8_t>(v);
  b[off + 1] = static_cast<uint8_t>(v >> 8);
}
inline void PutI16(std::span<uint8_t> b, size_t off, int16_t v) { PutU16(b, off, static_cast<uint16_t>(v)); }
inline void PutU32(std::span<uint8_t> b, size_t off, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[off + i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void PutI32(std::span<uint8_t> b, size_t off, int32_t v) { PutU32(b, off, static_cast<uint32_t>(v)); }
inline void PutF32(std::span<uint8_t> b, size_t off, float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  PutU32(b, off, u);
}

// A length-prefixed 8-bit text field of at most N characters (N + 1 bytes: the length byte, then the
// characters). The bytes are kept exactly as read, so a field round-trips even when its unused tail
// holds leftovers; Text() never reads past N characters whatever the length byte says.
template <size_t N>
struct TShortString {
  static constexpr size_t kSize = N + 1;
  uint8_t raw[N + 1] = {};

  uint8_t Length() const { return raw[0]; }
  bool LengthValid() const { return raw[0] <= N; }
  std::string Text() const {
    size_t n = raw[0] <= N ? raw[0] : N;
    return std::string(reinterpret_cast<const char*>(raw + 1), n);
  }
  // Stores the text cut to N characters; the rest of the field is zeroed.
  void Assign(std::string_view s) {
    size_t n = s.size() < N ? s.size() : N;
    std::memset(raw, 0, sizeof raw);
    raw[0] = static_cast<uint8_t>(n);
    std::memcpy(raw + 1, s.data(), n);
  }
  void Clear() { std::memset(raw, 0, sizeof raw); }
  void ReadFrom(std::span<const uint8_t> b, size_t off) { std::memcpy(raw, b.data() + off, sizeof raw); }
  void WriteTo(std::span<uint8_t> b, size_t off) const { std::memcpy(b.data() + off, raw, sizeof raw); }
  bool operator==(const TShortString&) const = default;
};

// Length-prefixed text at an offset of a byte record whose width is known only at run time.
inline std::string GetShortText(std::span<const uint8_t> b, size_t off, size_t maxChars) {
  size_t n = b[off] <= maxChars ? b[off] : maxChars;
  return std::string(reinterpret_cast<const char*>(b.data() + off + 1), n);
}
inline void PutShortText(std::span<uint8_t> b, size_t off, size_t maxChars, std::string_view s) {
  size_t n = s.size() < maxChars ? s.size() : maxChars;
  std::memset(b.data() + off, 0, maxChars + 1);
  b[off] = static_cast<uint8_t>(n);
  std::memcpy(b.data() + off + 1, s.data(), n);
}

}  // namespace sfygox
