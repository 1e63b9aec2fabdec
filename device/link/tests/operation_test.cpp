// Operation control through the C interface: start state, busy refusal, final state before busy falls,
// percent from the progress counter, user break, and workers stopped when the library goes away.
#include "link/operation.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sfygox/sfygox.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "link/table_link.h"
#include "link/worker.h"
#include "sim_fixture.h"

namespace sfygox {
namespace {

namespace lr = link_result;
using namespace std::chrono_literals;

void WaitIdle() {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (InProgress() != SFX_FALSE && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
  ASSERT_EQ(InProgress(), SFX_FALSE);
  while (RunningWorkerCount() != 0) std::this_thread::sleep_for(1ms);
}

TEST(LibraryStart, StateIsSevenWhileStartingAndZeroOnceLoaded) {
  ResetSharedState();
  EXPECT_EQ(ReadWizardState(), SFX_MONITOR_NOT_FOUND) << "7 until the start routine ends";

  void* library = dlopen(SFYGOX_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto state = reinterpret_cast<uint8_t (*)()>(dlsym(library, "GetCurrentWizardState"));
  auto inProgress = reinterpret_cast<bool16 (*)()>(dlsym(library, "InProgress"));
  auto percent = reinterpret_cast<uint8_t (*)()>(dlsym(library, "GetPercentDone"));
  ASSERT_TRUE(state && inProgress && percent);
  EXPECT_EQ(state(), SFX_OK);
  EXPECT_EQ(inProgress(), SFX_FALSE);
  EXPECT_EQ(percent(), 0);
  dlclose(library);
}

TEST(Operation, SecondStartWhileAWorkerRunsIsBusy) {
  ResetSharedState();
  std::atomic<bool> release{false};
  ASSERT_TRUE(BeginOperation(uint8_t{SFX_SEARCHING}, nullptr, [&](TProgress&) -> uint8_t {
    while (!release) std::this_thread::sleep_for(1ms);
    return SFX_OK;
  }));
  EXPECT_EQ(InProgress(), SFX_TRUE);
  EXPECT_EQ(ReadWizardState(), SFX_SEARCHING);

  bool secondRan = false;
  EXPECT_FALSE(BeginOperation(std::nullopt, nullptr, [&](TProgress&) -> uint8_t {
    secondRan = true;
    return SFX_OK;
  }));
  EXPECT_EQ(ReadWizardState(), SFX_BUSY);
  release = true;
  WaitIdle();
  EXPECT_FALSE(secondRan);
  EXPECT_EQ(ReadWizardState(), SFX_OK);
}

TEST(Operation, ARefusedStartChangesNothingTheWorkerReads) {
  // The worker reads the state only after the refusal: it still sees the state its start left, and ends
  // with its own final state.
  ResetSharedState();
  std::atomic<bool> go{false};
  std::atomic<int> seen{-1};
  ASSERT_TRUE(BeginOperation(uint8_t{SFX_PROGRAMMING}, nullptr, [&](TProgress&) -> uint8_t {
    while (!go) std::this_thread::sleep_for(1ms);
    seen = ReadOperationState();
    return seen == SFX_PROGRAMMING ? SFX_MONITOR_PROGRAMMED : seen.load();
  }));
  EXPECT_FALSE(BeginOperation(uint8_t{SFX_PROGRAMMING}, nullptr, [](TProgress&) -> uint8_t { return SFX_OK; }));
  EXPECT_EQ(ReadWizardState(), SFX_BUSY) << "the refused caller is told";
  go = true;
  WaitIdle();
  EXPECT_EQ(seen, SFX_PROGRAMMING);
  EXPECT_EQ(ReadWizardState(), SFX_MONITOR_PROGRAMMED);

  // Another export that sets a state while the worker runs does change what the worker reads.
  go = false;
  ASSERT_TRUE(BeginOperation(uint8_t{SFX_PROGRAMMING}, nullptr, [&](TProgress&) -> uint8_t {
    while (!go) std::this_thread::sleep_for(1ms);
    return ReadOperationState();
  }));
  SetWizardState(SFX_OK);
  go = true;
  WaitIdle();
  EXPECT_EQ(ReadWizardState(), SFX_OK);

  // A refusal that comes after the worker has written its final state leaves that state.
  SetWizardState(SFX_BUSY);
  EXPECT_EQ(ReadWizardState(), SFX_OK);
}

TEST(Operation, FailedCheckLeavesItsStateAndStartsNothing) {
  ResetSharedState();
  SetUserBreakFlag(1);
  EXPECT_FALSE(BeginOperation(uint8_t{6}, [] { return uint8_t{SFX_NO_MONITOR}; },
                              [](TProgress&) -> uint8_t { return SFX_OK; }));
  EXPECT_EQ(ReadWizardState(), SFX_NO_MONITOR);
  EXPECT_EQ(InProgress(), SFX_FALSE);
  EXPECT_EQ(TakeUserBreakFlag(), 1) << "a refused start does not touch the break flag";
}

TEST(Operation, FinalStateIsInPlaceBeforeBusyFalls) {
  ResetSharedState();
  for (int round = 0; round < 200; ++round) {
    const uint8_t final = round % 2 ? SFX_DATA_SAVED : SFX_MONITOR_PROGRAMMED;
    ASSERT_TRUE(BeginOperation(uint8_t{SFX_DOWNLOADING}, nullptr, [final](TProgress&) { return final; }));
    while (InProgress() != SFX_FALSE) {
    }
    ASSERT_EQ(ReadWizardState(), final) << "round " << round;
  }
  WaitIdle();
}

TEST(Operation, PercentComesFromTheProgressCounterAndStaysAfterTheEnd) {
  ResetSharedState();
  std::atomic<int> step{0};
  ASSERT_TRUE(BeginOperation(std::nullopt, nullptr, [&](TProgress& progress) -> uint8_t {
    progress.SetTotal(200);
    progress.SetDone(50);
    step = 1;
    while (step != 2) std::this_thread::sleep_for(1ms);
    progress.SetDone(150);
    return SFX_OK;
  }));
  while (step != 1) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(GetPercentDone(), 25);
  step = 2;
  WaitIdle();
  EXPECT_EQ(GetPercentDone(), 75) << "the last percent stays until the next worker";
  ASSERT_TRUE(BeginOperation(std::nullopt, nullptr, [](TProgress&) -> uint8_t { return SFX_OK; }));
  WaitIdle();
  EXPECT_EQ(GetPercentDone(), 0) << "a new worker starts from 0";
}

TEST(Operation, StartClearsAnOldBreak) {
  ResetSharedState();
  SetUserBreak();
  std::atomic<uint8_t> seen{99};
  ASSERT_TRUE(BeginOperation(std::nullopt, nullptr, [&](TProgress&) -> uint8_t {
    seen = TakeUserBreakFlag();
    return SFX_OK;
  }));
  WaitIdle();
  EXPECT_EQ(seen, 0);
}

TEST(Worker, StackIsAtLeastTheRequestAndTheSystemMinimum) {
  EXPECT_GE(EffectiveWorkerStackSize(kWorkerStackSize), kWorkerStackSize);
  EXPECT_GE(EffectiveWorkerStackSize(1), static_cast<std::size_t>(PTHREAD_STACK_MIN));
}

using OperationOnLinkTest = SimFixture<monitorsim::TabledMonitor>;

TEST_F(OperationOnLinkTest, UserBreakEndsTheOperationWithTwentyOne) {
  ResetSharedState();
  monitor().AddFault({monitorsim::FaultKind::kSilence, tabled::kConnectEntry, 100000});
  std::atomic<bool> connecting{false};
  ASSERT_TRUE(BeginOperation(uint8_t{SFX_SEARCHING}, nullptr, [&connecting](TProgress&) -> uint8_t {
    // The silent monitor is asked again until the break comes, however late that is.
    connecting = true;
    uint8_t r = lr::kNoLink;
    while (r == lr::kNoLink) r = LinkConnectTabled(true);
    return r == lr::kUserBreak ? SFX_USER_ABORT : r == lr::kDone ? SFX_OK : SFX_MONITOR_NOT_FOUND;
  }));
  while (!connecting) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(InProgress(), SFX_TRUE);
  SetUserBreak();
  EXPECT_EQ(ReadWizardState(), SFX_SEARCHING) << "SetUserBreak leaves the state";
  WaitIdle();
  EXPECT_EQ(ReadWizardState(), SFX_USER_ABORT);
}

TEST_F(OperationOnLinkTest, UnloadBreaksTheRunningWorkerAndWaitsForIt) {
  ResetSharedState();
  monitor().AddFault({monitorsim::FaultKind::kSilence, tabled::kConnectEntry, 100000});
  std::atomic<bool> ended{false};
  ASSERT_TRUE(BeginOperation(uint8_t{SFX_SEARCHING}, nullptr, [&](TProgress&) -> uint8_t {
    // A worker that keeps trying: only the library's stop ends it.
    uint8_t r = lr::kNoLink;
    while (r != lr::kUserBreak) r = LinkConnectTabled(true);
    ended = true;
    return SFX_USER_ABORT;
  }));
  std::this_thread::sleep_for(30ms);
  StopWorkersForUnload();
  EXPECT_TRUE(ended);
  EXPECT_EQ(RunningWorkerCount(), 0);
  EXPECT_EQ(InProgress(), SFX_FALSE);
  EXPECT_EQ(CurrentPort().PortState(), kPortClosed);
  // The library can start workers again afterwards (a test process outlives one unload).
  ASSERT_TRUE(BeginOperation(std::nullopt, nullptr, [](TProgress&) -> uint8_t { return SFX_OK; }));
  WaitIdle();
}

}  // namespace
}  // namespace sfygox
