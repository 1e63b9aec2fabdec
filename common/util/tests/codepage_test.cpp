/*
 * Checks the byte maps between the DOS and Windows Cyrillic code pages and the conversion between
 * QString and 1251 bytes. Round trips show that no byte is lost, while iconv and fixed byte
 * strings show that the values themselves are right, which a round trip alone cannot.
 */
#include "util/codepage.h"

#include <gtest/gtest.h>
#include <iconv.h>

namespace pulvo {
namespace {

// iconv as the outside oracle for the letters both code pages share.
std::string IconvByte(const char* to, const char* from, char byte) {
  iconv_t cd = iconv_open(to, from);
  char in[1] = {byte};
  char out[8] = {};
  char* src = in;
  char* dst = out;
  size_t srcLeft = 1, dstLeft = sizeof out;
  const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv_close(cd);
  // A failed conversion gives an empty string, which the caller's check for a size of one catches.
  return rc == static_cast<size_t>(-1) ? std::string() : std::string(out, dst - out);
}

TEST(CodePageMaps, EveryByteSurvivesTheTripBothWays) {
  // The counter is an int because an 8-bit one would never reach 256.
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(DosToWinStr(WinToDosStr(one)), one) << "byte " << b;
    EXPECT_EQ(WinToDosStr(DosToWinStr(one)), one) << "byte " << b;
  }
}

TEST(CodePageMaps, CyrillicLettersAgreeWithIconv) {
  // Capital and small letters А..я (0xC0..0xFF in 1251) and the capital Yo (0xA8).
  std::string letters;
  for (int b = 0xC0; b <= 0xFF; ++b) letters.push_back(static_cast<char>(b));
  letters.push_back(static_cast<char>(0xA8));
  for (char c : letters) {
    const std::string dos = IconvByte("CP866", "CP1251", c);
    ASSERT_EQ(dos.size(), 1u);
    // The mask prints the byte as 192 to 255 or 168 even where char is signed.
    EXPECT_EQ(WinToDosStr(std::string(1, c)), dos) << "1251 byte " << (c & 0xFF);
    EXPECT_EQ(DosToWinStr(dos), std::string(1, c));
  }
}

TEST(CodePageMaps, LowerHalfAndSwitchedOffPassUnchanged) {
  const std::string ascii = "Pulvo 24h, ABPM!";
  EXPECT_EQ(WinToDosStr(ascii), ascii);
  const std::string cyr = "\xCF\xF0\xE8\xE2\xE5\xF2";  // "Привет" in 1251
  EXPECT_EQ(WinToDosStr(cyr, false), cyr);
  EXPECT_EQ(DosToWinStr(cyr, false), cyr);
  // Two distances occur: the capital 0xCF moves down by 0x40 to 0x8F, as does 0xE8 to 0xA8, but
  // 0xF0 moves down by only 0x10 to 0xE0.
  EXPECT_EQ(WinToDosStr(cyr), "\x8F\xE0\xA8\xA2\xA5\xE2");
}

TEST(LibraryText, ConvertsBetweenProgramTextAndWindows1251) {
  struct Case {
    QString text;
    std::string bytes;
    const char* why;
  } cases[] = {
      {QStringLiteral("Pulvo"), "Pulvo", "ASCII passes"},
      {QStringLiteral("Ёж"), "\xA8\xE6", "Cyrillic letters"},
      {QStringLiteral("€ №"), "\x88 \xB9", "symbols of the code page"},
      {QStringLiteral("日本"), "??", "each character without a 1251 form is one ?"},
      {QString::fromUtf8("a\xF0\x9F\x98\x80" "b"), "a?b", "a character outside the basic plane is one ?"},
      {QString(), "", "empty"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToLibText(c.text), c.bytes) << c.why;
    // A "?" in the expected bytes replaces a character that is lost, so only the other cases can
    // be converted back.
    if (c.bytes.find('?') == std::string::npos) {
      EXPECT_EQ(FromLibText(c.bytes), c.text) << c.why;
    }
  }
}

TEST(LibraryText, EveryAssignedByteComesBackFromTheLibrary) {
  for (int b = 1; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    // This byte reads as "?", which would convert back to 0x3F, so the round trip cannot hold for
    // it.
    if (b == 0x98) {
      EXPECT_EQ(FromLibText(one), QStringLiteral("?")) << "unassigned in 1251";
      continue;
    }
    EXPECT_EQ(ToLibText(FromLibText(one)), one) << "byte " << b;
  }
  EXPECT_EQ(FromLibText(static_cast<const char*>(nullptr)), QString());
}

}  // namespace
}  // namespace pulvo
