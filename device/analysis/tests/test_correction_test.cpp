// The correction of the readings by the verification pairs.
#include "analysis/test_correction.h"

#include <gtest/gtest.h>

namespace sfygox {
namespace {

// Each expectation holds SYS, DIA, MBP and PP, then the two flags. A difference is the second
// value pair minus the first, so the first row gives SYS 5 and 4 and DIA 5 and 2. MBP is (SYS + 2
// * DIA) / 3 and PP is SYS minus DIA, as in the second row's 1 - 8 = -7.
TEST(TestCorrectionTest, Cases) {
  struct Case {
    TTestBlock pairs;
    TTestCorrection expected;
    const char* why;
  } cases[] = {
      {{{{125, 80, 130, 85}, {124, 82, 128, 84}}},
       {4, 4, 4, 0, true, true},
       "9/2 = 4.5 and 7/2 = 3.5 both round to the even 4; MBP 12/3 = 4; PP 0; two pairs within 5 and 10"},
      {{{{120, 80, 121, 88}, {120, 80, 121, 88}, {120, 80, 121, 88}}},
       {1, 8, 6, -7, true, true},
       "three pairs are valid although the DIA difference of 8 exceeds 5; MBP (1 + 16) / 3 = 5.67 gives 6"},
      {{{{120, 80, 132, 81}, {120, 80, 132, 81}}}, {12, 1, 5, 11, true, false}, "two pairs with SYS 12 apart"},
      {{{{120, 80, 124, 82}, {}, {}, {120, 80, 126, 84}}}, {5, 3, 4, 2, true, true}, "a pair before and one after"},
      {{{{120, 80, 121, 0}}}, {1, 0, 0, 0, false, false}, "no DIA pair: SYS computed, flags clear"},
      {{}, {0, 0, 0, 0, false, false}, "no pairs"},
  };
  for (const Case& c : cases) {
    // A new result for each case: CalcTestMeas leaves fields it does not reach as they were, so a
    // shared one would carry an older DIA into the row without a DIA pair.
    TTestCorrection got;
    CalcTestMeas(c.pairs, got);
    EXPECT_EQ(got.sys, c.expected.sys) << c.why;
    EXPECT_EQ(got.dia, c.expected.dia) << c.why;
    EXPECT_EQ(got.mbp, c.expected.mbp) << c.why;
    EXPECT_EQ(got.pp, c.expected.pp) << c.why;
    EXPECT_EQ(got.exists, c.expected.exists) << c.why;
    EXPECT_EQ(got.valid, c.expected.valid) << c.why;
  }
}

TEST(TestCorrectionTest, AStoppedComputationKeepsTheOlderValues) {
  TTestCorrection c{3, 2, 2, 1, true, true};
  TTestBlock onlySys{};
  // SYS differs by 126 - 120 = 6; the closing 0 counts as no DIA value and stops the computation
  // there.
  onlySys[0] = {120, 80, 126, 0};
  CalcTestMeas(onlySys, c);
  EXPECT_EQ(c.sys, 6);
  EXPECT_EQ(c.dia, 2) << "DIA, MBP and PP are not reached";
  EXPECT_EQ(c.mbp, 2);
  EXPECT_FALSE(c.exists);
  EXPECT_FALSE(c.valid);
}

}  // namespace
}  // namespace sfygox
