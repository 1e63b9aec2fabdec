// The exports while a worker of the monitor link runs. A caller cannot start one without a monitor, so this
// program holds the exports and the library's parts together and starts a worker of its own; the calls
// under test are those of the public header.
#include <sfygox/sfygox.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "link/operation.h"

namespace {

// A worker that runs until the test lets it end.
class RunningWorker {
 public:
  RunningWorker() {
    started_ = sfygox::BeginOperation(std::nullopt, nullptr, [this](sfygox::TProgress&) {
      while (!release_.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return uint8_t{SFX_OK};
    });
  }
  ~RunningWorker() {
    release_.store(true);
    while (InProgress()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  bool Started() const { return started_; }

 private:
  std::atomic<bool> release_{false};
  bool started_ = false;
};

TEST(ExportBusy, OperationsAndOptionSettersAnswer43WhileAWorkerRuns) {
  char t0[80] = "", t1[80] = "", t2[80] = "", t3[80] = "", t4[80] = "", t5[80] = "";
  SfxBPInfoLib info{};
  info._MonType = t0, info._MonTypeShrt = t1, info._MonVersion = t2, info._EmergencyVer = t3;
  info._PatID = t4, info._PatName = t5;
  GetStandartBPInfo(&info);
  info._TimeInit = 600;
  TSheduleBndLib bounds{};
  char comment[26] = "", err[26] = "", edit[3] = "";
  SfxMeasRecLib rec{};
  rec._Comment = comment, rec._MonErrStr = err, rec._EditStatus = edit;

  RunningWorker worker;
  ASSERT_TRUE(worker.Started());
  EXPECT_EQ(InProgress(), SFX_TRUE);
  struct Case {
    const char* name;
    std::function<int32_t()> call;
  };
  const Case busy[] = {
      {"BeginOpenMonitor", [] { return BeginOpenMonitor(); }},
      {"BeginUpdateMonitor", [] { return BeginUpdateMonitor(); }},
      {"CloseCurrMonitor", [] { return CloseCurrMonitor(); }},
      {"SaveMonitorDataToFile", [] { return SaveMonitorDataToFile("/tmp/x.kvf"); }},
      {"SaveMonitorDataToFileWithNewPatID", [] { return SaveMonitorDataToFileWithNewPatID("/tmp/x.kvf", "A1"); }},
      {"BeginInitBPOnline", [] { return BeginInitBPOnline(); }},
      {"BeginSafeOpenOnline", [] { return BeginSafeOpenOnline(); }},
      {"ReadBPDataOnline", [] { return ReadBPDataOnline(); }},
      {"GetLastBPData", [&] { return GetLastBPData(&rec); }},
      {"StartSearchDevices", [] { return StartSearchDevices(pdt_BT); }},
      {"SetInterfaceAndPort", [] { return SetInterfaceAndPort(pdt_COM, 1); }},
      {"ValidBPInitTime", [&] { return ValidBPInitTime(&info); }},
      {"ValidBPInfo", [&] { return ValidBPInfo(&info, &bounds, nullptr); }},
      {"SetLoadMode", [] { return SetLoadMode(1); }},
      {"SetAppendMode", [] { return SetAppendMode(SFX_TRUE); }},
      {"SetDumpLevel", [] { return SetDumpLevel(1); }},
      {"UseMonType", [] { return UseMonType(0); }},
      {"SetUserOptions", [] { return SetUserOptions(1); }},
      {"SetIgnoreLock", [] { return SetIgnoreLock(SFX_TRUE); }},
      {"SetForceClinMode", [] { return SetForceClinMode(SFX_TRUE); }},
      {"SetIgnoreAVRFault", [] { return SetIgnoreAVRFault(SFX_TRUE); }},
      {"SetMaskUnusedBits", [] { return SetMaskUnusedBits(SFX_TRUE); }},
      {"SetVesk1as2", [] { return SetVesk1as2(SFX_TRUE); }},
      {"SetMaxBaudRate", [] { return SetMaxBaudRate(11); }},
      {"SetCloseMonitorAfterSaveKVFFile", [] { return SetCloseMonitorAfterSaveKVFFile(SFX_TRUE); }},
      {"SetCloseMonitorAfterInit", [] { return SetCloseMonitorAfterInit(SFX_TRUE); }},
  };
  for (const Case& c : busy) {
    SetCodePage(0);  // status 0 before each call
    EXPECT_EQ(c.call() & 0xFFFF, 0) << c.name;
    EXPECT_EQ(GetCurrentWizardState(), SFX_BUSY) << c.name;
  }

  // The busy test comes first everywhere, also before the test for an open monitor: while a worker runs, the
  // monitor and its records may change under the call.
  for (const Case& c : {Case{"GetCurrentBPInfo", [&] { return GetCurrentBPInfo(&info); }},
                        Case{"GetCurrentSheduleBND", [&] { return GetCurrentSheduleBND(&bounds); }},
                        Case{"SetupMonitor", [&] { return SetupMonitor(&info); }},
                        Case{"RunClockTest", [] { return RunClockTest(); }},
                        Case{"RunBPMeasCycle", [] { return RunBPMeasCycle(); }},
                        Case{"BPMeasCycleInProgress", [] { return BPMeasCycleInProgress(); }},
                        Case{"StopMeasCycle", [] { return StopMeasCycle(); }},
                        Case{"CanRunOnline", [] { return CanRunOnline(); }}}) {
    SetCodePage(0);
    EXPECT_EQ(c.call(), SFX_FALSE) << c.name;
    EXPECT_EQ(GetCurrentWizardState(), SFX_BUSY) << c.name;
  }
  // Setters without a busy test still work.
  EXPECT_EQ(SetDiffMethod(1), SFX_TRUE);
  EXPECT_EQ(SetDebugMode(0), SFX_TRUE);
}

TEST(ExportBusy, RefusedSetterLeavesTheOption) {
  ASSERT_EQ(SetLoadMode(0), SFX_TRUE);
  {
    RunningWorker worker;
    ASSERT_TRUE(worker.Started());
    EXPECT_EQ(SetLoadMode(2), SFX_FALSE);
    EXPECT_EQ(GetCurrentWizardState(), SFX_BUSY);
    EXPECT_EQ(SetLoadMode(9), SFX_FALSE) << "the busy test comes before the range";
    EXPECT_EQ(GetCurrentWizardState(), SFX_BUSY);
  }
  EXPECT_EQ(SetLoadMode(3), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_WRONG_PROGRAMMING);
  EXPECT_EQ(SetLoadMode(1), SFX_TRUE);
}

}  // namespace
