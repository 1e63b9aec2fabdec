/*
 * Both waits turn their length into an absolute deadline on the same nanosecond clock that the
 * tick functions read. The pause table is one mutable instance handed out by reference, without a
 * lock.
 */
#include "link/timing.h"

#include <sys/prctl.h>
#include <time.h>

#include <cerrno>

namespace sfygox {
namespace {

constinit LinkPauses g_pauses{};

uint64_t NowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000u + static_cast<uint64_t>(ts.tv_nsec);
}

void SleepUntilNs(uint64_t deadline) {
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(deadline / 1000000000u);
  ts.tv_nsec = static_cast<long>(deadline % 1000000000u);
  // Because the deadline is absolute, a sleep broken by a signal resumes with the same argument
  // and does not grow longer.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

void LowerTimerSlack() {
  // The default slack of 50 us would stretch every 200 us byte pause by a quarter.
  thread_local bool lowered = false;
  // Timer slack belongs to a thread, so each thread sets its own once.
  if (!lowered) {
    prctl(PR_SET_TIMERSLACK, 1000UL, 0UL, 0UL, 0UL);
    lowered = true;
  }
}

}  // namespace

uint32_t GetLinkTickMs() { return static_cast<uint32_t>(NowNs() / 1000000u); }
uint64_t GetLinkTickUs() { return NowNs() / 1000u; }

uint32_t WaitMs(uint32_t n) {
  const uint64_t start = NowNs();
  SleepUntilNs(start + static_cast<uint64_t>(n) * 1000000u);
  return static_cast<uint32_t>((NowNs() - start) / 1000000u);
}

void DelayUs(uint32_t n) {
  if (n == 0) return;
  LowerTimerSlack();
  SleepUntilNs(NowNs() + static_cast<uint64_t>(n) * 1000u);
}

LinkPauses& ActiveLinkPauses() { return g_pauses; }

}  // namespace sfygox
