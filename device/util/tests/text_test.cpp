// Short texts: classes, trimming, code page 866 case maps, word extraction, cutting.
#include "util/text.h"

#include <gtest/gtest.h>

#include <string>

namespace sfygox {
namespace {

// Lets the tables give bytes above 127 as plain numbers; where char is signed the value turns
// negative but the byte is the same.
char B(unsigned v) { return static_cast<char>(v); }

TEST(CharClasses, MembershipAtTheEdgesOfEachRange) {
  // The rows sit on both sides of a range's end, such as 'Z' and '[' or 175 and 176, so a bound
  // that is off by one shows up. The small Cyrillic letters lie in two blocks, 160 to 175 and 224
  // to 239, with other characters between them.
  struct Case {
    unsigned byte;
    bool blank, letter, digit;
    const char* why;
  } cases[] = {
      {9, true, false, false, "tab"},
      {10, true, false, false, "line feed"},
      {13, true, false, false, "carriage return"},
      {32, true, false, false, "space"},
      {11, false, false, false, "vertical tab is not blank"},
      {'0', false, false, true, "first digit"},
      {'9', false, false, true, "last digit"},
      {'A', false, true, false, "first Latin capital"},
      {'Z', false, true, false, "last Latin capital"},
      {'[', false, false, false, "after Z"},
      {'a', false, true, false, "first Latin small"},
      {'z', false, true, false, "last Latin small"},
      {127, false, false, false, "DEL"},
      {128, false, true, false, "866 capital A"},
      {175, false, true, false, "866 small pe, end of the first Cyrillic block"},
      {176, false, false, false, "866 box drawing"},
      {184, false, true, false, "the extra byte 184"},
      {223, false, false, false, "866 block before small er"},
      {224, false, true, false, "866 small er"},
      {239, false, true, false, "866 small ya"},
      {240, false, true, false, "866 capital yo"},
      {241, false, false, false, "866 small yo is not in the set"},
  };
  // Each byte is put to all three tests, so one that slips into a second class is noticed as well.
  for (const auto& c : cases) {
    EXPECT_EQ(IsBlankChar(B(c.byte)), c.blank) << c.why;
    EXPECT_EQ(IsLetterChar(B(c.byte)), c.letter) << c.why;
    EXPECT_EQ(IsDigitChar(B(c.byte)), c.digit) << c.why;
  }
}

TEST(CaseMaps, Cp866LettersAndTheBytesAroundThem) {
  // Two distances are at work: capitals 128 to 143 lie 32 below their small letters (128 + 32 =
  // 160), capitals 144 to 159 lie 80 below (144 + 80 = 224). The rows take both ends of each
  // block.
  struct Case {
    unsigned in, up, low;
    const char* why;
  } cases[] = {
      {'a', 'A', 'a', "Latin small"},
      {'Z', 'Z', 'z', "Latin capital"},
      {'1', '1', '1', "digit"},
      {128, 128, 160, "866 capital A <-> small a"},
      {143, 143, 175, "866 capital PE <-> small pe"},
      {144, 144, 224, "866 capital ER <-> small er"},
      {159, 159, 239, "866 capital YA <-> small ya"},
      {160, 128, 160, "866 small a"},
      {175, 143, 175, "866 small pe"},
      {176, 176, 176, "box drawing unchanged"},
      {224, 144, 224, "866 small er"},
      {239, 159, 239, "866 small ya"},
      {240, 240, 240, "capital yo has no small partner here"},
      {241, 241, 241, "small yo has no capital partner here"},
      {255, 255, 255, "last byte"},
  };
  for (const auto& c : cases) {
    // Without the cast a signed char holding byte 160 would be -96 and could not equal the table's
    // 160.
    EXPECT_EQ(static_cast<unsigned char>(UpCaseCyr(B(c.in))), c.up) << c.why;
    EXPECT_EQ(static_cast<unsigned char>(LowCaseCyr(B(c.in))), c.low) << c.why;
  }
}

TEST(CaseMaps, EveryLetterRoundTripsThroughTheOtherCase) {
  // The counter is an unsigned int because an 8-bit one could never reach 256 and the loop would
  // not end.
  for (unsigned b = 0; b < 256; ++b) {
    const char c = B(b);
    // Only bytes that a map changes can be checked for the way back; those it leaves alone, such
    // as 240, are pinned by the table in the test above.
    if (UpCaseCyr(c) != c) {
      EXPECT_EQ(LowCaseCyr(UpCaseCyr(c)), c) << b;
    }
    if (LowCaseCyr(c) != c) {
      EXPECT_EQ(UpCaseCyr(LowCaseCyr(c)), c) << b;
    }
  }
  // Holds letters of both cases, so each direction has something to change and something to leave:
  // upper turns b into B and 224 into 144, lower turns A into a and 128 into 160.
  const std::string mixed = std::string("Ab1") + B(128) + B(224);
  EXPECT_EQ(UpperCaseCyr(mixed), std::string("AB1") + B(128) + B(144));
  EXPECT_EQ(LowerCaseCyr(mixed), std::string("ab1") + B(160) + B(224));
}

TEST(Trimming, EachRoutineItsOwnSet) {
  // One input goes through all three routines to show where they part. For " \t\r\n" TrimBlanks
  // drops the space and the tab, then stops at the carriage return, so the line end is left.
  struct Case {
    std::string in, trimBlanks, trimBlankChars, keepName;
    const char* why;
  } cases[] = {
      {" \tab c\t ", "ab c", "ab c", "abc", "tabs and spaces"},
      {"\r\n x \r\n", "\r\n x \r\n", "x", "x", "line ends stay for TrimBlanks only"},
      {"", "", "", "", "empty"},
      {" \t\r\n", "\r\n", "", "", "only blanks"},
      {"a\nb", "a\nb", "a\nb", "ab", "inner line feed removed only by KeepNameChars"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TrimBlanks(c.in), c.trimBlanks) << c.why;
    std::string t = c.in;
    TrimBlankChars(t);
    EXPECT_EQ(t, c.trimBlankChars) << c.why;
    // A fresh copy, because TrimBlankChars has already changed t in place.
    std::string k = c.in;
    KeepNameChars(k);
    EXPECT_EQ(k, c.keepName) << c.why;
  }
}

TEST(ExtractWordTest, WordsSeparatedByOneNonLetterAndBlanks) {
  // In "a,,b" the first word takes one comma with it and leaves ",b"; the second ends at once on
  // the other comma and is empty; the third is "b". A comma followed by a blank makes no empty
  // word, since the blank is skipped after the comma is dropped.
  struct Case {
    std::string text;
    int n;
    std::string word;
    const char* why;
  } cases[] = {
      {"  alpha beta ", 2, "beta", "blanks around words"},
      {"  alpha beta ", 3, "", "fewer words than asked"},
      {"  alpha beta ", 1, "alpha", "first word"},
      {"ivanov, petr; 1960", 3, "1960", "comma and semicolon separators with blanks"},
      {"a,,b", 2, "", "two separators in a row make an empty word"},
      {"a,,b", 3, "b", "the word after the empty one"},
      {"one", 1, "one", "the whole text"},
      {"", 1, "", "empty text"},
      {"one two", 0, "", "no word 0"},
      {std::string("\x8f\xe0\xa8\xa2\xa5\xe2 \x8c\xa8\xe0", 10), 2, "\x8c\xa8\xe0",
       "code page 866 letters belong to words"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExtractWord(c.text, c.n), c.word) << c.why;
  }
}

TEST(CuttingAndCopying, LimitsAndZeroBytes) {
  EXPECT_EQ(StringOfChar(3, '-'), "---");
  EXPECT_EQ(StringOfChar(0, '-'), "");
  EXPECT_EQ(StringOfChar(-4, '-'), "");
  // The count is capped at 255 rather than refused.
  EXPECT_EQ(StringOfChar(300, '-').size(), kShortTextMax);

  EXPECT_EQ(TruncStr("abcdef", 3), "abc");
  EXPECT_EQ(TruncStr("abc", 5), "abc");
  EXPECT_EQ(TruncStr("abc", 0), "");
  EXPECT_EQ(TruncStr("abc", -1), "");

  // The bytes after the zero are not blank on purpose: they must not reach the text.
  const std::uint8_t field[8] = {'I', 'D', '4', '2', 0, 'x', 'y', 'z'};
  EXPECT_EQ(BytesToStr(field), "ID42") << "cut before the first zero byte";
  // Filled character by character, since a string literal would bring a closing zero along. This
  // array also takes the char overload, while the one above takes the byte overload.
  const char full[4] = {'A', 'B', 'C', 'D'};
  EXPECT_EQ(BytesToStr(full), "ABCD") << "no zero byte: the whole width";

  // The fields differ only in their last byte, so the answer turns between n = 3 and n = 4.
  const std::uint8_t a[4] = {1, 2, 3, 4};
  const std::uint8_t b[4] = {1, 2, 3, 5};
  EXPECT_TRUE(SameBytes(a, b, 3));
  EXPECT_FALSE(SameBytes(a, b, 4));
  EXPECT_TRUE(SameBytes(a, b, 0));
  // The two bytes that b still has do match, but a field too short for n counts as different.
  EXPECT_FALSE(SameBytes(a, std::span(b, 2), 3)) << "never reads past the shorter field";
}

}  // namespace
}  // namespace sfygox
