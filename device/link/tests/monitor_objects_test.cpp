// The monitor objects' own operations: the table commands of models 3 to 5 (measurement, clock test,
// monitoring stop), what the classic models refuse, and a monitor read from a memory image file.
#include <fstream>

#include "kvf/exam_data.h"
#include "link/info_block.h"
#include "link/monitor_models.h"
#include "link/monitor_open.h"
#include "monitor_fixture.h"

namespace sfygox {
namespace {

// Works on the monitor object directly rather than through the exports, and checks each operation
// twice: by the object's LastResult and by what the simulated monitor counted or received.
class MonitorObjects : public MonitorFixture {
 protected:
  // The simulated monitor's object, opened for reading as the open worker opens it.
  std::unique_ptr<TMonitorDevice> OpenObject(uint8_t model) {
    StartRecording(model, Profile(1, 2));
    EXPECT_EQ(SetInterfaceAndPort(kComKind, kPort), 0xFFFF);
    // Starts at a value other than SFX_OK, so the check below passes only if the call really sets
    // the state.
    uint8_t state = 0xFF;
    std::unique_ptr<TMonitorDevice> m = CreateMonitorDevice(CurrentProgRec(), kOpenReading, state, nullptr);
    EXPECT_EQ(state, SFX_OK);
    return m;
  }
  // A running total since the simulator started; a test that wants the effect of one call compares
  // it with an earlier count.
  int Count(int entry) { return sim_->model().stats().tableCommands[static_cast<std::size_t>(entry)].load(); }
  // Holds just the latest word sent with the command, so it must be read before the same command
  // is sent again.
  int Word(int entry) { return sim_->model().stats().lastWord[static_cast<std::size_t>(entry)].load(); }
};

TEST_F(MonitorObjects, MeasurementCommandsOfTheTableDrivenModels) {
  std::unique_ptr<TMonitorDevice> m = OpenObject(4);
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->CanRunOnline());
  struct Case {
    uint8_t reason;
    int word;
  };
  for (const Case& c : {Case{mrUnconditional, 1}, Case{mrConditional, 2}, Case{mrUnconditionalWithReset, 64}}) {
    m->RunMeasCycle(c.reason);
    EXPECT_EQ(m->LastResult(), SFX_OK);
    EXPECT_EQ(Word(5), c.word) << "measurement code of reason " << int{c.reason};
  }
  // One refusal only: the next measurement command fails with a hardware failure, and later
  // commands are answered again.
  sim_->model().AddFault({monitorsim::FaultKind::kRefuse, 5, 1});
  m->RunMeasCycle(mrConditional);
  EXPECT_EQ(m->LastResult(), SFX_HARDWARE_FAILURE) << "the monitor's pause between measurements";

  // Whether a measurement runs is inferred from a request for the monitor's text: an answer means
  // idle, a refusal means busy. The refusal is thus a valid answer, and LastResult stays SFX_OK in
  // both cases.
  EXPECT_FALSE(m->MeasCycleInProgress()) << "the monitor sends its text: nothing runs";
  EXPECT_EQ(m->LastResult(), SFX_OK);
  sim_->model().AddFault({monitorsim::FaultKind::kRefuse, tabled::kText1Entry, 1});
  EXPECT_TRUE(m->MeasCycleInProgress()) << "the text is refused while a measurement runs";
  EXPECT_EQ(m->LastResult(), SFX_OK);

  // Taken first, so that the checks below see exactly one more of each command, whatever was sent
  // earlier.
  const int stops = Count(15), ends = Count(14);
  m->StopMeasCycle();
  EXPECT_EQ(m->LastResult(), SFX_OK);
  m->StopMonitoring();
  EXPECT_EQ(m->LastResult(), SFX_OK);
  EXPECT_EQ(Count(15), stops + 1);
  EXPECT_EQ(Count(14), ends + 1);
  m->RunClockTest();
  EXPECT_EQ(m->LastResult(), SFX_OK);
  EXPECT_EQ(Word(6), 8);
}

TEST_F(MonitorObjects, AUserBreakEndsATableCommand) {
  std::unique_ptr<TMonitorDevice> m = OpenObject(3);
  ASSERT_NE(m, nullptr);
  struct Case {
    int entry;
    void (*call)(TMonitorDevice&);
    uint8_t result;
    const char* why;
  };
  const Case cases[] = {
      {6, [](TMonitorDevice& d) { d.RunClockTest(); }, SFX_COMMUNICATION_ERROR, "the clock test reports a break as 10"},
      {15, [](TMonitorDevice& d) { d.StopMeasCycle(); }, SFX_USER_ABORT, "stopping a measurement reports 21"},
  };
  for (const Case& c : cases) {
    // The silence leaves the command waiting for an answer, so the break flag is what ends it.
    // Both are set anew for each case, as the fault covers a single command.
    sim_->model().AddFault({monitorsim::FaultKind::kSilence, c.entry, 1});
    SetUserBreakFlag(1);
    c.call(*m);
    EXPECT_EQ(m->LastResult(), c.result) << c.why;
  }
}

TEST_F(MonitorObjects, ClassicModelsRefuseTheOnlineOperations) {
  std::unique_ptr<TMonitorDevice> m = OpenObject(2);
  ASSERT_NE(m, nullptr);
  EXPECT_FALSE(m->CanRunOnline());
  m->RunMeasCycle(mrUnconditional);
  EXPECT_EQ(m->LastResult(), SFX_HARDWARE_FAILURE);
  // Follows the refused measurement on the same object: the earlier failure does not stick, since
  // LastResult tells of the latest operation.
  m->RunClockTest();
  EXPECT_EQ(m->LastResult(), SFX_OK) << "the clock test frame 0x07";
  EXPECT_EQ(sim_->model().stats().frames[0x07].load(), 1);
}

TEST_F(MonitorObjects, AMemoryImageReadsLikeTheMonitor) {
  StartRecording(3, Profile(1, 3));
  const std::string path = dir_ + "memory.BPM";
  {
    // The used pages, as a dump of level 3 holds them.
    std::ofstream out(path, std::ios::binary);
    // 67 pages are numbered 0 to 66, which the page checks at the end rely on. The enclosing block
    // closes the stream, so the file is complete before it is opened as an image.
    out.write(reinterpret_cast<const char*>(image_.memory.data()), 67 * monitorsim::kPageBytes);
  }
  TMonInfo info{};
  // The image file holds memory pages only, so the information block is taken from the simulator
  // and passed in beside it.
  const std::array<uint8_t, kInfoBlockSize> block = sim_->model().InfoBlock();
  CopyInfoBlock(block, info, false);

  TModel3Monitor m(CurrentProgRec(), kOpenReading);
  m.OpenImage(path, info);
  EXPECT_EQ(m.LastResult(), SFX_OK);
  EXPECT_EQ(m.Source(), TMemorySource::Image);
  std::unique_ptr<TExamData> exam = m.ReadExam(nullptr);
  ASSERT_NE(exam, nullptr);
  ASSERT_EQ(exam->rowCount, static_cast<int16_t>(image_.readings.size()));
  // Rows count from 1 and the readings from 0, so row 1 is compared with readings[0].
  for (int i = 1; i <= exam->rowCount; ++i) {
    EXPECT_EQ(exam->Row(i).time, image_.readings[static_cast<std::size_t>(i - 1)].minutes);
    // Times must match for every reading, but the pressure is compared only where the reading
    // carries no error code.
    if (image_.readings[static_cast<std::size_t>(i - 1)].errorCode == 0) {
      EXPECT_EQ(exam->Row(i).sys, image_.readings[static_cast<std::size_t>(i - 1)].sys);
    }
  }
  EXPECT_EQ(m.LoadMemPage(1, 67), link_result::kRefused) << "a page past the end of the image";
  EXPECT_EQ(m.LoadMemPage(1, 66), link_result::kDone);
}

}  // namespace
}  // namespace sfygox
