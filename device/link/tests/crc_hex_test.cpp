// Checksums and hex texts: the CRC-16 vectors, the CRC-32 register against zlib's CRC-32 and against a
// bit-by-bit computation, and the hex routines' table.
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "link/crc.h"
#include "link/hex.h"

namespace sfygox {
namespace {

// Checks the checksum and hex routines against fixed values and against independent computations.
// Bytes views a string as the byte span the routines take; it copies nothing, so the string has to
// outlive the span. BitwiseRegister is a second reference beside zlib that uses no table.
std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// Works low bit first with the reflected CRC-32 polynomial and returns the register without the
// final inversion, as Crc32Register does. zlib's crc32 does invert, hence the ~ in the
// comparisons.
uint32_t BitwiseRegister(std::span<const uint8_t> data) {
  uint32_t crc = 0xFFFFFFFFu;
  for (uint8_t b : data) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return crc;
}

TEST(Crc16, KnownVectors) {
  const std::vector<uint8_t> erased(512, 0xFF);
  struct Case {
    std::vector<uint8_t> data;
    uint16_t expect;
    const char* why;
  } cases[] = {
      {{'1', '2', '3', '4', '5', '6', '7', '8', '9'}, 0x31C3, "check value of CRC-16/XMODEM"},
      {erased, 0x7FA1, "an erased 512-byte page"},
      {{}, 0x0000, "nothing: the initial value"},
      {{0x01}, 0x1021, "one bit: the polynomial"},
  };
  for (const auto& c : cases) EXPECT_EQ(Crc16(c.data), c.expect) << c.why;
  const std::string digits = "123456789";
  uint16_t stepped = 0;
  // Each step takes the previous result, starting from 0; going byte by byte has to end at the
  // same value as the whole-buffer call.
  for (uint8_t b : Bytes(digits)) stepped = Crc16Step(b, stepped);
  EXPECT_EQ(stepped, 0x31C3);
}

TEST(Crc32, RegisterIsTheComplementOfZlibsCrc) {
  EXPECT_EQ(kCrc32Table[1], 0x77073096u);
  EXPECT_EQ(kCrc32Table[2], 0xEE0E612Cu);
  const std::string digits = "123456789";
  EXPECT_EQ(Crc32Register(Bytes(digits)), ~0xCBF43926u);
  EXPECT_EQ(Crc32Register({}), 0xFFFFFFFFu) << "no final inversion";

  // The fixed seed yields the same bytes on each run, so a failure can be repeated.
  std::mt19937 rng(7);
  // The lengths include ones that are no multiple of four, such as 1 and 4099 = 4 * 1024 + 3.
  for (std::size_t length : {1u, 4u, 226u, 2048u, 4099u}) {
    std::vector<uint8_t> data(length);
    for (auto& b : data) b = static_cast<uint8_t>(rng());
    const uint32_t zlibCrc = static_cast<uint32_t>(crc32(0L, data.data(), static_cast<uInt>(data.size())));
    EXPECT_EQ(Crc32Register(data), ~zlibCrc) << length;
    EXPECT_EQ(Crc32Register(data), BitwiseRegister(data)) << length;
  }
}

TEST(Hex, TextsOfBytesAndWords) {
  EXPECT_EQ(ByteToHex(0x0A), "0A");
  EXPECT_EQ(ByteToHex(0xFF), "FF");
  // The lowest byte is written first: 0x12345678 gives 78, 56, 34, 12.
  EXPECT_EQ(IntToHex8(0x12345678), "78563412");
  EXPECT_EQ(IntToHex8(255), "FF000000");

  struct ByteCase {
    const char* text;
    uint8_t value;
    bool valid;
    const char* why;
  } bytes[] = {
      {"0A", 10, true, "plain"},
      {"0a", 0, false, "lower case is not a digit"},
      {"G1", 1, false, "an invalid first digit counts 0"},
      {"FF", 255, true, "highest"},
      {"0", 0, false, "too short"},
  };
  for (const auto& c : bytes) {
    // Starts as the opposite of the expected flag, so a HexToByte that left it unset would fail.
    bool valid = !c.valid;
    EXPECT_EQ(HexToByte(c.text, valid), c.value) << c.why;
    EXPECT_EQ(valid, c.valid) << c.why;
  }

  // HexToInt reads the first pair as the highest byte, the reverse of IntToHex8's order, so the
  // two don't undo each other: 255 becomes "FF000000", which reads back as 0xFF000000.
  struct IntCase {
    const char* text;
    uint32_t value;
    const char* why;
  } ints[] = {
      {"0000000G", 0, "an invalid pair makes it all 0"},
      {"000000FF", 255, "last pair lowest"},
      {"12345678", 0x12345678, "first pair highest"},
      {"FF000000", 0xFF000000, "IntToHex8(255) reads back byte-reversed"},
      {"1234567", 0, "fewer than 8 characters"},
      {"12345678AB", 0x12345678, "only the first 8 characters count"},
  };
  for (const auto& c : ints) EXPECT_EQ(HexToInt(c.text), c.value) << c.why;
}

}  // namespace
}  // namespace sfygox
