// Online work with simulated monitors through the exports as a program does it: the online open (which
// reprograms the monitor, or keeps its readings), an unconditional measurement watched until it ends, the
// online read and the last reading; the direct operations of the classic monitors, which cannot measure;
// the signature, the calibration and the extended information.
#include <chrono>
#include <thread>

#include "link/tests/signature_fields.h"
#include "monitor_fixture.h"
#include "sim_recording.h"
#include "util/dates.h"

namespace sfygox {
namespace {

class MonitorOnline : public MonitorFixture {
 protected:
  monitorsim::MonitorModel& Start(uint8_t model, int measurementMs) {
    monitorsim::MonitorModel& m =
        StartMonitor(image_ = monitorsim::BuildMemoryImage(monitorsim::GenerateRecording(1, model, 2), {.model = model}));
    m.SetMeasurementMs(measurementMs);
    return m;
  }

  uint8_t OpenOnline(bool initialise) {
    EXPECT_EQ(SetInterfaceAndPort(kComKind, kPort), 0xFFFF);
    if (!(initialise ? BeginInitBPOnline() : BeginSafeOpenOnline())) return GetCurrentWizardState();
    return Wait();
  }

  // A measurement that runs until the test ends it: it is seen running (however late the first look
  // comes), then its time is up and it is polled until it ends; answers how often it was seen running.
  int PollHeldMeasurement(monitorsim::MonitorModel& m) {
    const bool running = BPMeasCycleInProgress() != SFX_FALSE;
    EXPECT_TRUE(running) << "the measurement runs";
    EXPECT_EQ(GetCurrentWizardState(), SFX_OK);
    m.EndMeasurementNow();
    return (running ? 1 : 0) + PollMeasurement();
  }

  // Polls BPMeasCycleInProgress as a program does (every 250 ms here 20 ms) until the measurement ends.
  int PollMeasurement() {
    int running = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (BPMeasCycleInProgress()) {
      EXPECT_EQ(GetCurrentWizardState(), SFX_OK);
      ++running;
      if (std::chrono::steady_clock::now() > until) {
        ADD_FAILURE() << "the measurement did not end";
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(GetCurrentWizardState(), SFX_OK);
    return running;
  }

  uint8_t ReadOnline() {
    if (!ReadBPDataOnline()) return GetCurrentWizardState();
    return Wait();
  }
};

// The reading a monitor of the model takes next: values of its own with the extended values of models 3 to 5.
monitorsim::SimReading NextReading(const monitorsim::MemoryImage& image, uint8_t model, int minutes) {
  monitorsim::SimReading r = monitorsim::GenerateOnlineReading(image.cursor.layout, model, minutes, 99);
  r.sys = 141;
  r.mbp = 103;
  r.dia = 84;
  r.hr = 77;
  r.cause = monitorsim::SimCause::kEventButton;
  r.vbat = 2811;
  r.tsrBefore = 33;
  r.anglesBefore = {1, 2, 3, 4};
  r.tempBefore = 0xFF;
  r.anglesAfter = {5, 6, 7, 8};
  r.changesAfter = 2;
  return r;
}

TEST_F(MonitorOnline, AnUnconditionalMeasurementGivesTheMonitorsNewReading) {
  for (const uint8_t model : {3, 4, 5}) {
    SCOPED_TRACE("model " + std::to_string(model));
    monitorsim::MonitorModel& m = Start(model, 600000);
    const monitorsim::SimReading first = NextReading(image_, model, 700);
    m.QueueOnlineReading(first);

    ASSERT_EQ(OpenOnline(true), SFX_OK);
    // The online open reprograms the monitor with the library's online programming, which clears it.
    monitorsim::SimProgramming p;
    ASSERT_TRUE(m.Programming(p));
    LibDate today;
    GetToday(today);
    EXPECT_EQ(p.age, 30);
    EXPECT_EQ(p.dayInterval, 99);
    EXPECT_EQ(p.nightInterval, 99);
    EXPECT_EQ(p.patId, "");
    EXPECT_EQ(p.day, today.day);
    EXPECT_EQ(m.stats().programmingWrites, 1);

    EXPECT_TRUE(CanRunOnline());
    ASSERT_TRUE(RunReasonBPMeasCycle(mrUnconditional));
    EXPECT_EQ(GetCurrentWizardState(), SFX_OK);
    EXPECT_EQ(m.stats().lastWord[5], 1) << "the code of an unconditional measurement";
    EXPECT_GT(PollHeldMeasurement(m), 0) << "the measurement ran for a while";

    ASSERT_EQ(ReadOnline(), SFX_OK);
    EXPECT_TRUE(IsOnlineDataReady());
    MeasRecBuffers b;
    ASSERT_TRUE(GetLastBPData(&b.rec));
    EXPECT_EQ(GetCurrentWizardState(), SFX_OK);
    EXPECT_EQ(b.rec._MeasNum, 1);
    EXPECT_EQ(b.rec._Time, first.minutes);
    EXPECT_EQ(b.rec._SECU, first.seconds);
    EXPECT_EQ(b.rec._MeasRecType, 1);
    EXPECT_EQ(b.rec._ERR, 0);
    EXPECT_EQ(b.rec._Quality, 5);
    EXPECT_EQ(b.rec._SYS, 141);
    EXPECT_EQ(b.rec._MBP, 103);
    EXPECT_EQ(b.rec._DIA, 84);
    EXPECT_EQ(b.rec._HRT, 77);
    EXPECT_EQ(b.rec._MeasCause, static_cast<uint8_t>(monitorsim::SimCause::kEventButton));
    EXPECT_EQ(b.rec._VBAT, 2811);
    EXPECT_EQ(b.rec._MAP_Before_Tsr1, 66);
    EXPECT_EQ(b.rec._MAP_Before_Z1_Angle, 4);
    EXPECT_EQ(b.rec._MAP_Before_Temperature, -1);
    EXPECT_EQ(b.rec._MAP_After_X_Angle, 5);
    EXPECT_EQ(b.rec._MAP_After_NChanges, 2);
    EXPECT_FALSE(IsOnlineDataReady()) << "taken";
    SetWizardState(SFX_OK);
    EXPECT_FALSE(GetLastBPData(&b.rec)) << "nothing new";
    EXPECT_EQ(GetCurrentWizardState(), SFX_OK) << "and the state is left";

    // Its raw record came along.
    const int32_t p1 = OpenCurrentMeasProcess();
    ASSERT_GE(p1, 0) << int{GetCurrentWizardState()};
    const std::vector<monitorsim::SimReading> online = m.OnlineReadings();
    ASSERT_EQ(online.size(), 1u);
    ASSERT_NE(online[0].raw, nullptr);
    EXPECT_EQ(GetNumOfArrays(p1), static_cast<int16_t>(online[0].raw->channels.size()));
    // The record as a file would hold it: the loader's repairs may trim a few samples at its end.
    EXPECT_GT(GetNumOfSamples(p1), static_cast<int32_t>(online[0].raw->frames) - 40);
    EXPECT_LE(GetNumOfSamples(p1), static_cast<int32_t>(online[0].raw->frames));
    FreeMeasProcess(p1);

    // A second measurement, a conditional one with values of the monitor's own.
    ASSERT_TRUE(RunReasonBPMeasCycle(mrConditional));
    EXPECT_EQ(m.stats().lastWord[5], 2);
    PollHeldMeasurement(m);
    ASSERT_EQ(ReadOnline(), SFX_OK);
    ASSERT_TRUE(GetLastBPData(&b.rec));
    const monitorsim::SimReading second = m.OnlineReadings().at(1);
    EXPECT_EQ(b.rec._MeasNum, 2);
    EXPECT_EQ(b.rec._SYS, second.sys);
    EXPECT_EQ(b.rec._HRT, second.hr);

    EXPECT_TRUE(StopMonitoring());
    CloseCurrMonitor();
    sim_->Stop();
  }
}

TEST_F(MonitorOnline, TheSafeOpenKeepsTheReadingsAndHandsOutOnlyNewOnes) {
  monitorsim::MonitorModel& m = Start(4, 0);
  ASSERT_EQ(OpenOnline(false), SFX_OK);
  EXPECT_EQ(m.stats().programmingWrites, 0) << "the monitor keeps its programming and readings";
  ASSERT_EQ(ReadOnline(), SFX_OK);
  EXPECT_FALSE(IsOnlineDataReady()) << "the readings already there are not online readings";
  MeasRecBuffers b;
  SetWizardState(SFX_OK);
  EXPECT_FALSE(GetLastBPData(&b.rec));
  EXPECT_EQ(OpenCurrentMeasProcess(), -1);
  EXPECT_EQ(GetCurrentWizardState(), SFX_NO_RAW_RECORD);

  m.QueueOnlineReading(NextReading(image_, 4, 900));
  ASSERT_TRUE(RunBPMeasCycle());
  ASSERT_EQ(ReadOnline(), SFX_OK);
  ASSERT_TRUE(GetLastBPData(&b.rec));
  EXPECT_EQ(b.rec._MeasNum, static_cast<int16_t>(image_.readings.size() + 1)) << "numbered after the old ones";
  EXPECT_EQ(b.rec._SYS, 141);
}

TEST_F(MonitorOnline, AClassicMonitorCannotMeasureOnline) {
  StartMonitor(image_ = monitorsim::BuildMemoryImage(monitorsim::GenerateRecording(0, 2, 1), {.model = 2}));
  ASSERT_EQ(Open(), SFX_OK);
  EXPECT_FALSE(CanRunOnline());
  EXPECT_EQ(GetCurrentWizardState(), SFX_OK);
  EXPECT_FALSE(BPMeasCycleInProgress());
  EXPECT_EQ(GetCurrentWizardState(), SFX_OK) << "nothing can run";
  EXPECT_FALSE(RunBPMeasCycle());
  EXPECT_EQ(GetCurrentWizardState(), SFX_HARDWARE_FAILURE);
  EXPECT_FALSE(ReadBPDataOnline());
  EXPECT_EQ(GetCurrentWizardState(), SFX_NO_MONITOR) << "not opened for online work";
  SfxCalibrationRecord cal{};
  EXPECT_FALSE(CalibrateMAP(&cal));
  EXPECT_EQ(GetCurrentWizardState(), SFX_UNKNOWN_FIRMWARE) << "no table-driven link";
  EXPECT_TRUE(RunClockTest());
  EXPECT_EQ(sim_->model().stats().frames[0x07], 1);
}

TEST_F(MonitorOnline, SignatureCalibrationAndExtendedInformationOfAnOpenMonitor) {
  monitorsim::MonitorModel& m = Start(4, 0);
  m.SetSerialNumber(0x0A0B0C0D);
  ASSERT_EQ(Open(), SFX_OK);
  const std::array<uint8_t, 226> block = m.InfoBlock();

  ExpectSignature({
      {0, block[0], "the first block byte"},
      {2, 0x0A, "serial number, first byte"},
      {5, 0x0D, "serial number, last byte"},
      {8, block[13], "the mode byte"},
      {29, block[36], "the first text byte"},
      {79, 4, "the model byte"},
      {80, block[91], "the channel count"},
      {81, static_cast<uint8_t>(block[93] + 1), "the first channel's kind, counted from 1"},
  });

  SfxCalibrationRecord cal{};
  ASSERT_TRUE(CalibrateMAP(&cal));
  for (int k = 0; k < 8; ++k) EXPECT_EQ(cal.Words[k], 100 + 2 * k) << "word " << k;
  m.AddFault({monitorsim::FaultKind::kRefuse, 19, 1});
  EXPECT_FALSE(CalibrateMAP(&cal));
  EXPECT_EQ(GetCurrentWizardState(), SFX_HARDWARE_FAILURE);

  std::array<char, SFX_EXTINFO_TEXT_SIZE> t1{}, t2{}, letters{};
  SfxExtBPInfo ext{};
  ext._RevText1 = t1.data();
  ext._RevText2 = t2.data();
  ext._OptionLetters = letters.data();
  ASSERT_TRUE(GetExtBPInfo(&ext));
  EXPECT_EQ(ext._Ident[0], 0x0A);
  EXPECT_EQ(ext._Ident[3], 0x0D);
  EXPECT_EQ(ext._Family, 2) << "an older-generation monitor";
  EXPECT_STREQ(t1.data(), "PULVO SIM MONITOR");
  EXPECT_STREQ(t2.data(), "FIRMWARE 3.11 SIM");
  ext._RevText2 = nullptr;
  EXPECT_FALSE(GetExtBPInfo(&ext));
  EXPECT_EQ(GetCurrentWizardState(), SFX_NULL_ARGUMENT);
}

}  // namespace
}  // namespace sfygox
