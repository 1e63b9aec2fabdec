// The automatic limits of the preparation wizard and the bounds of the verification readings.
#include "preparation/auto_bp_limits.h"
#include "preparation/test_meas_ranges.h"

#include <gtest/gtest.h>

namespace pulvo {
namespace {

// Checks the choice of limits at the edges where it changes. The upper limits depend on sex and
// height below 18 and are the same for all adults, and the lower limits depend on sex and age
// band.
TEST(AutoBPLimits, AdultsChildrenByHeightAndHypotensionByAgeBand) {
  struct Case {
    int age, height;
    bool male;
    TBPLimitSet upper, lower;
    const char* why;
  };
  const TBPLimitSet adult{140, 90, 125, 75};
  // The numbers stand in the order SYS day, DIA day, SYS night, DIA night. Pairs of cases mark the
  // edges: 174 and 175 cm fall into different height bands, and for women 49 and 72 years into
  // different age bands. An empty lower set means that the table gives no hypotension limit, as
  // for the children of 12.
  const Case cases[] = {
      {17, 124, true, {123, 85, 104, 63}, {108, 65, 90, 48}, "a boy of 17 and 124 cm"},
      {18, 124, true, adult, {108, 65, 90, 48}, "exactly 18: adult, whatever the height"},
      {18, 190, false, adult, {100, 60, 84, 45}, "a woman of 18"},
      {12, 150, true, {129, 85, 113, 67}, {}, "a child of 12: no hypotension limit"},
      {12, 124, false, {120, 84, 107, 66}, {}, "a girl below 125 cm"},
      {15, 125, true, {125, 85, 107, 65}, {98, 55, 86, 48}, "125 cm begins its band"},
      {14, 145, false, {129, 84, 112, 66}, {96, 53, 79, 47}, "145 cm begins its band"},
      {16, 175, true, {137, 85, 122, 67}, {108, 65, 90, 48}, "175 cm begins the last band"},
      {16, 174, true, {135, 85, 119, 67}, {108, 65, 90, 48}, "174 cm is the band before"},
      {17, 200, false, {131, 84, 114, 66}, {100, 60, 84, 45}, "a tall girl"},
      {13, 160, false, {131, 84, 113, 66}, {96, 53, 79, 47}, "13 opens the 13-15 band"},
      {50, 170, true, adult, {108, 65, 87, 50}, "50 or more, male"},
      {72, 160, false, adult, {90, 60, 84, 49}, "50 or more, female"},
      {49, 160, false, adult, {100, 60, 84, 45}, "49, female"},
  };
  for (const Case& c : cases) {
    const TAutoBPLimits limits = AutoBPLimits(c.age, c.height, c.male);
    EXPECT_EQ(limits.Upper, c.upper) << c.why;
    EXPECT_EQ(limits.Lower, c.lower) << c.why;
  }
}

TEST(TestMeasRanges, ReadingNumbersStayAscending) {
  // 5 and 10 in the first two "Before" fields, the third empty, 50 in the first "After" field.
  const auto ranges = TestNumberRanges({5, 10, std::nullopt, 50, std::nullopt, std::nullopt}, 80);
  EXPECT_EQ(ranges[0], (TNumberRange{1, 9, false})) << "the first accepts 1 to 9";
  EXPECT_EQ(ranges[1], (TNumberRange{6, 49, false})) << "the second accepts 6 to 49";
  EXPECT_EQ(ranges[2], (TNumberRange{11, 49, false}));
  // A slot's own number does not bound it: this one holds 50 and still accepts 11 to 80, counted
  // from the 10 before it and the 80 readings of the record.
  EXPECT_EQ(ranges[3], (TNumberRange{11, 80, false}));
  EXPECT_EQ(ranges[4], (TNumberRange{51, 80, false}));
  EXPECT_EQ(ranges[5], (TNumberRange{51, 80, false}));
}

TEST(TestMeasRanges, ANumberBelowItsLowerBoundGoesAndTheLaterFieldsSeeItGone) {
  // 7 is lower than 20 + 1 = 21 and goes. 30 is then compared with 21 as well, not with 8, and
  // stays.
  const auto ranges = TestNumberRanges({20, 7, 30, std::nullopt, std::nullopt, std::nullopt}, 40);
  EXPECT_EQ(ranges[1], (TNumberRange{21, 29, true})) << "7 lies below 21";
  EXPECT_EQ(ranges[2].Low, 21) << "the field after it counts from 20";
  EXPECT_EQ(ranges[0], (TNumberRange{1, 6, false})) << "the upper bound still sees the number as it was";
}

TEST(TestMeasRanges, ThePhysiciansDiaStaysBelowSys) {
  struct Case {
    std::optional<int> sys, dia;
    TDoctorRanges expected;
    const char* why;
  };
  // The bounds only ever get narrower. SYS 300 would allow a DIA up to 299 and DIA 30 a SYS from
  // 31, both wider than the fixed bounds, so these stay.
  const Case cases[] = {
      {std::nullopt, std::nullopt, {50, 280, 20, 250, false, false}, "empty fields: the unit's bounds"},
      {std::nullopt, 90, {91, 280, 20, 250, false, false}, "DIA 90 raises the SYS lower bound to 91"},
      {100, std::nullopt, {50, 280, 20, 99, false, false}, "SYS 100 lowers the DIA upper bound to 99"},
      {100, 90, {91, 280, 20, 99, false, false}, "both"},
      {300, 30, {50, 280, 20, 250, false, false}, "a SYS above 251 leaves DIA's 250; DIA 30 leaves SYS's 50"},
      {0, 0, {50, 280, 20, 250, true, true}, "a 0 is emptied"},
  };
  for (const Case& c : cases) EXPECT_EQ(TestDoctorRanges(c.sys, c.dia), c.expected) << c.why;
}

}  // namespace
}  // namespace pulvo
