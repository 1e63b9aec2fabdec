// Shared state values: progress percent and the read-and-clear user break.
#include "core/state.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace sfygox {
namespace {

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

TEST(Progress, SettingTotalClearsPercent) {
  TProgress p;
  p.SetTotal(10);
  p.SetDone(5);
  ASSERT_EQ(ReadPercentDone(), 50);
  p.SetTotal(20);
  EXPECT_EQ(ReadPercentDone(), 0);
  EXPECT_EQ(p.Done(), 0);
}

TEST(UserBreak, TakeReadsAndClears) {
  SetUserBreakFlag(1);
  EXPECT_EQ(TakeUserBreakFlag(), 1);
  EXPECT_EQ(TakeUserBreakFlag(), 0);
}

TEST(UserBreak, EachBreakIsTakenByExactlyOneThread) {
  // Workers poll the flag while the caller's thread sets it: a read and a clear that were two steps
  // would let two workers see the same break.
  constexpr int kBreaks = 2000;
  std::atomic<int> taken{0};
  std::atomic<bool> stop{false};
  std::vector<std::thread> workers;
  for (int i = 0; i < 4; ++i) {
    workers.emplace_back([&] {
      while (!stop.load()) {
        if (TakeUserBreakFlag() == 1) taken.fetch_add(1);
      }
    });
  }
  for (int i = 1; i <= kBreaks; ++i) {
    SetUserBreakFlag(1);
    while (taken.load() < i) std::this_thread::yield();
  }
  stop = true;
  for (auto& w : workers) w.join();
  EXPECT_EQ(taken.load(), kBreaks);
  EXPECT_EQ(TakeUserBreakFlag(), 0);
}

}  // namespace
}  // namespace sfygox
