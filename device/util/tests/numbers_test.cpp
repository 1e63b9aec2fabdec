// Numbers to and from short texts.
#include "util/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace sfygox {
namespace {

TEST(NumberTexts, TwoDigitFieldsAndHours) {
  EXPECT_EQ(IntToStrS(0), "0");
  // The smallest value is written as a subtraction because 2147483648 does not fit in an int, and
  // the minus sign would be applied only afterwards.
  EXPECT_EQ(IntToStrS(-2147483647 - 1), "-2147483648");

  struct Digits {
    int32_t value;
    // Only a single digit without a sign gets a leading zero: 7 becomes "07", but -5 stays "-5",
    // and 123 is not cut to two digits.
    const char* text;
  } digits[] = {{7, "07"}, {0, "00"}, {10, "10"}, {123, "123"}, {-5, "-5"}, {-12, "-12"}};
  for (const auto& d : digits) EXPECT_EQ(IntTo2Digits(d.value), d.text) << d.value;

  struct Hours {
    float hours;
    const char* text;
    // For 23.99 the fraction gives 0.99 * 60 = 59.4 minutes, written as 59. NaN has its own row
    // because every ordering comparison with it is false, so a plain test for "above 100" would
    // let it through.
    const char* why;
  } hours[] = {
      {7.5f, "07:30", "half an hour"},
      {0.0f, "00:00", "zero"},
      {23.99f, "23:59", "minutes are truncated, not rounded"},
      {100.0f, "100:00", "100 is still written"},
      {100.5f, "??:??", "above 100"},
      {150.0f, "??:??", "far above 100"},
      {std::numeric_limits<float>::quiet_NaN(), "??:??", "not a number"},
  };
  for (const auto& h : hours) EXPECT_EQ(HoursToHMM(h.hours), h.text) << h.why;
}

TEST(StrToIntDef0Test, WalksThroughNumbersSeparatedBySingleCharacters) {
  struct Case {
    std::string text;
    int32_t value;
    // What the call must leave in its argument. In "21474836470" the first ten digits already make
    // the largest value; the last 0 would overflow, so it counts as the stopping character and is
    // dropped, leaving nothing. "12 ;7" keeps ";7", from which a further call would read 0 and
    // leave "7".
    std::string rest;
    const char* why;
  } cases[] = {
      {"12;7", 12, "7", "number and separator removed"},
      {"7", 7, "", "whole text is a number"},
      {";5", 0, "5", "no number before the separator"},
      {"  -42", -42, "", "leading blanks and a sign"},
      {"+8", 8, "", "plus sign"},
      {"12 ", 12, "", "a trailing blank stops the reading"},
      {"12 ;7", 12, ";7", "only one stopping character goes"},
      {"", 0, "", "empty"},
      {"-", 0, "", "a sign alone is no number"},
      {"abc", 0, "bc", "a letter first"},
      {"2147483647", 2147483647, "", "largest value"},
      {"-2147483648", -2147483647 - 1, "", "smallest value"},
      {"21474836470", 2147483647, "", "the overflowing digit stops the reading"},
  };
  for (const auto& c : cases) {
    // The routine shortens the string it is given, so it works on a copy and the table row stays
    // intact for the messages.
    std::string text = c.text;
    EXPECT_EQ(StrToIntDef0(text), c.value) << c.why;
    EXPECT_EQ(text, c.rest) << c.why;
  }
}

TEST(StrToIntDef0Test, RepeatedCallsReadAList) {
  std::string text = "12;7";
  // This call takes "12" and the semicolon, which leaves "7" for the next one; the last number
  // needs no separator after it.
  EXPECT_EQ(StrToIntDef0(text), 12);
  EXPECT_EQ(StrToIntDef0(text), 7);
  EXPECT_EQ(text, "");
  EXPECT_EQ(StrToIntS("3,4"), 3) << "StrToIntS leaves its argument alone";
}

}  // namespace
}  // namespace sfygox
