// Upper-case hexadecimal texts of bytes and 32-bit values (monitor serial numbers, stored values), and the
// one-byte step of the table-driven link's CRC-16.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sfygox {

// Two characters: the digit of b div 16, then of b mod 16.
std::string ByteToHex(uint8_t b);

// First digit x 16 + second digit; '1'..'9' and 'A'..'F' count, every other character (also '0' and
// lower-case letters) counts 0. valid is true only when both are digits of "0123456789ABCDEF".
// A text shorter than two characters reads its missing characters as invalid.
uint8_t HexToByte(std::string_view text, bool& valid);

// The four bytes of v in memory order, lowest first: 0x12345678 gives "78563412".
std::string IntToHex8(uint32_t v);

// Pairs of the first 8 characters, the first pair the highest byte; the first invalid pair gives 0.
uint32_t HexToInt(std::string_view text);

// One byte of the non-reflected CRC-16 with polynomial 0x1021.
uint16_t Crc16Step(uint8_t b, uint16_t crc);

}  // namespace sfygox
