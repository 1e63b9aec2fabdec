/*
 * Counts write steps in process-wide atomics and makes the one whose number equals the armed step
 * fail or end the process.
 */
#include "kvf/write_steps.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace sfygox {
namespace {

std::atomic<bool> g_counting{false};
std::atomic<long> g_taken{0};
std::atomic<long> g_faultAt{0};  // 0: no fault armed
std::atomic<TWriteFault> g_fault{TWriteFault::Fail};

}  // namespace

void ArmWriteFault(long step, TWriteFault fault) {
  g_taken = 0;
  g_fault = fault;
  g_faultAt = step;
  g_counting = true;
}

// Counting goes on after this; step 0 never matches, as the first counted step is 1.
void DisarmWriteFault() { g_faultAt = 0; }

long WriteStepsTaken() { return g_taken; }

bool WriteStepAllowed() {
  if (!g_counting.load(std::memory_order_relaxed)) return true;
  const long step = ++g_taken;
  if (step != g_faultAt.load()) return true;
  if (g_fault.load() == TWriteFault::Exit) ::_exit(kWriteStepExitCode);
  errno = ENOSPC;
  return false;
}

}  // namespace sfygox
