// Shared state values: progress percent and the read-and-clear user break.
#include "api/state.h"

#include <gtest/gtest.h>

namespace sfygox {
namespace {

// The percent is read through a free function, not from p, so it checks the shared value. Dividing
// last gives 2 * 100 / 3 = 66, and a total of 0 must not be divided by.
TEST(Progress, PercentFollowsDoneOverTotal) {
  struct Case {
    int32_t total, done, expectDone, expectPercent;
    const char* why;
  } cases[] = {
      {100, 0, 0, 0, "start"},
      {100, 37, 37, 37, "plain ratio"},
      {100, 150, 100, 100, "done above total is capped"},
      {3, 2, 2, 66, "integer division truncates"},
      {0, 5, 0, 0, "no total: nothing to report"},
  };
  for (const auto& c : cases) {
    TProgress p;
    p.SetTotal(c.total);
    p.SetDone(c.done);
    EXPECT_EQ(p.Done(), c.expectDone) << c.why;
    EXPECT_EQ(ReadPercentDone(), c.expectPercent) << c.why;
  }
}

// Half done first, so the zero afterwards can't be just an initial value.
TEST(Progress, SettingTotalClearsPercent) {
  TProgress p;
  p.SetTotal(10);
  p.SetDone(5);
  ASSERT_EQ(ReadPercentDone(), 50);
  p.SetTotal(20);
  EXPECT_EQ(ReadPercentDone(), 0);
  EXPECT_EQ(p.Done(), 0);
}

// The second read must give 0, so one break request is acted on once.
TEST(UserBreak, TakeReadsAndClears) {
  SetUserBreakFlag(1);
  EXPECT_EQ(TakeUserBreakFlag(), 1);
  EXPECT_EQ(TakeUserBreakFlag(), 0);
}

}  // namespace
}  // namespace sfygox
