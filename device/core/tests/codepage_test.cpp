// Caller texts: the two byte maps, OEM mode and the writing of texts into caller buffers.
#include "core/codepage.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <sstream>
#include <vector>

namespace sfygox {
namespace {

// One byte through iconv, the outside oracle for the published correspondence of the two code pages.
int IconvByte(const char* from, const char* to, uint8_t b) {
  // iconv_open takes the target code page first and the source second, the reverse of this
  // helper's own parameters.
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return -1;
  char in[1] = {static_cast<char>(b)};
  char out[4] = {};
  char* ip = in;
  char* op = out;
  size_t il = 1, ol = sizeof out;
  const size_t r = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  // A byte without a counterpart, or one that gives more or less than one output byte, is reported
  // as -1. That lies outside 0..255 and cannot be taken for a mapped byte.
  if (r == static_cast<size_t>(-1) || op - out != 1) return -1;
  return static_cast<uint8_t>(out[0]);
}

// Capital Yo lies apart from the run 0xC0..0xFF and is added by hand. Small yo is left out because
// the library pairs 866 byte 0xF1 with 0xB1, where iconv gives 0xB8; the table test below covers
// it.
std::vector<uint8_t> CyrillicLetters1251() {
  std::vector<uint8_t> letters{0xA8};  // capital Yo
  // The counter is an int because a uint8_t can never exceed 0xFF and the loop would not end.
  for (int b = 0xC0; b <= 0xFF; ++b) letters.push_back(static_cast<uint8_t>(b));  // capitals and small letters
  return letters;
}

TEST(CodePageMaps, CyrillicLettersAgreeWithIconv) {
  // This has to stop the test: without the code pages the loop would use -1 as an index into
  // kOutboundMap.
  ASSERT_NE(IconvByte("CP1251", "CP866", 0xC0), -1) << "iconv lacks CP1251/CP866";
  for (uint8_t b : CyrillicLetters1251()) {
    const int in866 = IconvByte("CP1251", "CP866", b);
    EXPECT_EQ(kInboundMap[b], in866) << "1251 byte 0x" << std::hex << int(b);
    EXPECT_EQ(kOutboundMap[in866], IconvByte("CP866", "CP1251", static_cast<uint8_t>(in866)))
        << "866 byte 0x" << std::hex << in866;
  }
}

// The pairing of the other upper-half 866 bytes (box drawing, symbols, small yo), as the files hold them:
// rows of 866 bytes from the first, each followed by its 1251 byte.
TEST(CodePageMaps, OtherUpperBytesFollowTheLibraryTable) {
  // The bytes in "to" belong to consecutive 866 bytes counted from "first". In the first row the
  // tenth entry, AC, belongs to 0xB0 + 9 = 0xB9. The last row starts at 0xF1 because 0xF0 is
  // capital Yo, checked against iconv above.
  struct Row {
    uint8_t first;
    const char* to;
  } rows[] = {
      {0xB0, "B0 A1 B2 B3 B4 B5 B6 B7 B8 AC BA BB BC BD BE BF"},
      {0xC0, "80 81 82 83 84 85 86 87 88 89 8A 8B 8C 8D 8E 8F"},
      {0xD0, "90 91 92 93 94 95 96 97 98 99 9A 9B 9C 9D 9E 9F"},
      {0xF1, "B1 A2 A3 A4 A5 A6 A7 A0 A9 AA AB B9 AD AE AF"},
  };
  for (const auto& row : rows) {
    std::istringstream in(row.to);
    int b = row.first;
    // The value is read into an unsigned because a stream would read a uint8_t as a single
    // character, not as a hex number.
    for (unsigned to; in >> std::hex >> to; ++b) {
      EXPECT_EQ(kOutboundMap[b], to) << "866 byte 0x" << std::hex << b;
      EXPECT_EQ(kInboundMap[to], b) << "1251 byte 0x" << std::hex << to;
    }
  }
}

// Identity in both orders proves that the maps are inverse permutations: no two bytes share a
// target, so no text loses information on its way in and out.
TEST(CodePageMaps, EveryByteRoundTripsBothWays) {
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(kOutboundMap[kInboundMap[b]], b);
    EXPECT_EQ(kInboundMap[kOutboundMap[b]], b);
    if (b < 0x80) {
      EXPECT_EQ(kInboundMap[b], b) << "ASCII passes unchanged";
    }
  }
}

// Zero is left out because the texts are passed through c_str(), where it would end them early.
std::string AllBytesFrom1() {
  std::string s;
  for (int b = 1; b < 256; ++b) s.push_back(static_cast<char>(b));
  return s;
}

TEST(CallerTexts, MappingOnAndOff) {
  const std::string all = AllBytesFrom1();
  // "Иванов" in 1251 and in 866.
  const char ivanov1251[] = "\xC8\xE2\xE0\xED\xEE\xE2";
  const std::string ivanov866 = "\x88\xA2\xA0\xAD\xAE\xA2";
  EXPECT_EQ(StrFromCaller(ivanov1251, true), ivanov866);
  EXPECT_EQ(StrToCaller(ivanov866, true), ivanov1251);

  EXPECT_EQ(StrFromCaller(all.c_str(), false), all) << "OEM mode: unchanged in";
  EXPECT_EQ(StrToCaller(all, false), all) << "OEM mode: unchanged out";
  EXPECT_EQ(StrToCaller(StrFromCaller(all.c_str(), true), true), all);
  EXPECT_EQ(StrFromCaller(nullptr, true), "");
}

TEST(CallerTexts, CurrentModeFollowsOEMMode) {
  ResetTextOptions();
  const char yo1251[] = "\xA8";
  EXPECT_EQ(TextFromCaller(yo1251), "\xF0");
  // Any non-zero mode turns the mapping off, and 5 shows that the value is not reduced to 1. With
  // the mapping on, 0xA8 becomes 0xF0; now it passes unchanged in both directions.
  SetOEMMode(5);
  EXPECT_EQ(OEMMode(), 5) << "the value is kept as given";
  EXPECT_EQ(TextFromCaller(yo1251), "\xA8");
  char buf[4];
  TextToCaller(buf, "\xF0", 3);
  EXPECT_STREQ(buf, "\xF0");
  ResetTextOptions();
  TextToCaller(buf, "\xF0", 3);
  EXPECT_STREQ(buf, "\xA8");
}

TEST(CallerTexts, StrToBufCutsToTheWidth) {
  const std::string text20 = "ABCDEFGHIJKLMNOPQRST";
  struct Case {
    int32_t width;
    std::string text;
    std::string expect;
    const char* why;
  } cases[] = {
      {8, text20, "ABCDEFGH", "cut to 8 and a zero byte"},
      {0, text20, "", "width 0: only the zero byte"},
      {-3, text20, "", "a negative width counts as 0"},
      {25, "short", "short", "shorter than the width: whole text"},
      {5, "", "", "empty text"},
  };
  for (const auto& c : cases) {
    char buf[32];
    // The filler makes stray writes visible. For "ABCDEFGH" the zero byte sits at index 8, so
    // index 9 must still hold '#'.
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(StrToBuf(buf, c.text, c.width), buf);
    EXPECT_EQ(std::string(buf), c.expect) << c.why;
    EXPECT_EQ(buf[c.expect.size() + 1], '#') << c.why << ": nothing written past the zero byte";
  }
  EXPECT_EQ(StrToBuf(nullptr, text20, 8), nullptr) << "a null buffer receives nothing";
}

TEST(TextOptions, LocaleIsCutTo255) {
  // The long locale also gives the reset below something to clear.
  SetLocaleString(std::string(300, 'x'));
  EXPECT_EQ(LocaleString(), std::string(255, 'x'));
  ResetTextOptions();
  EXPECT_EQ(LocaleString(), "");
  EXPECT_EQ(TextLanguage(), 0);
  EXPECT_TRUE(MapCallerTexts());
}

}  // namespace
}  // namespace sfygox
