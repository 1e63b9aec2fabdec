/*
 * Builds and parses hex text byte by byte, and advances a CRC-16 using the table from crc.h.
 */
#include "link/hex.h"

#include "link/crc.h"

namespace sfygox {
namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

uint8_t DigitValue(char c) {
  if (c >= '1' && c <= '9') return static_cast<uint8_t>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
  return 0;
}

}  // namespace

std::string ByteToHex(uint8_t b) { return {kDigits[b >> 4], kDigits[b & 0x0F]}; }

uint8_t HexToByte(std::string_view text, bool& valid) {
  const char first = text.size() > 0 ? text[0] : '\0';
  const char second = text.size() > 1 ? text[1] : '\0';
  valid = IsHexDigit(first) && IsHexDigit(second);
  return static_cast<uint8_t>(DigitValue(first) * 16 + DigitValue(second));
}

std::string IntToHex8(uint32_t v) {
  std::string s;
  s.reserve(8);
  for (int i = 0; i < 4; ++i) s += ByteToHex(static_cast<uint8_t>(v >> (8 * i)));
  return s;
}

// Not the inverse of IntToHex8: "78563412" reads back as 0x78563412, not 0x12345678.
uint32_t HexToInt(std::string_view text) {
  uint32_t result = 0;
  for (std::size_t i = 0; i < 8; i += 2) {
    bool valid = false;
    // The bound check matters because substr throws when its start lies past the end.
    const uint8_t b = HexToByte(i < text.size() ? text.substr(i, 2) : std::string_view{}, valid);
    // "00000000" also gives 0, so the result alone cannot mark invalid text.
    if (!valid) return 0;
    result = result << 8 | b;
  }
  return result;
}

uint16_t Crc16Step(uint8_t b, uint16_t crc) {
  // The register's high byte picks the entry: from 0, byte 0x01 gives 0x1021.
  return static_cast<uint16_t>(kCrc16Table[(b ^ (crc >> 8)) & 0xFF] ^ ((crc << 8) & 0xFFFF));
}

}  // namespace sfygox
