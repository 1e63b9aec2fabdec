// Programming simulated monitors through the exports as a program does it: open, read the programming,
// change it, check it, write it with SetupMonitorCheckingID. The simulator reads the block it was given
// with its own reader; the byte pauses are the monitors' own, and the simulator holds the library to them.
#include <fstream>

#include "monitor_fixture.h"
#include "sim_recording.h"

namespace sfygox {
namespace {

class MonitorProgramming : public MonitorFixture {
 protected:
  // A monitor of the model holding a short recording of the simulator's own, opened for reading.
  void OpenMonitor(uint8_t model, monitorsim::ImageOptions options = {}) {
    options.model = model;
    StartMonitor(image_ = monitorsim::BuildMemoryImage(monitorsim::GenerateRecording(0, model, 2), options));
    UseRealPauses();
    ASSERT_EQ(Open(), SFX_OK);
    ASSERT_TRUE(GetCurrentBPInfo(&info_.rec));
  }

  // The monitors' own byte pauses, and the simulator checking them.
  void UseRealPauses() {
    ActiveLinkPauses().classicBytePauseUs = LinkPauses{}.classicBytePauseUs;
    ActiveLinkPauses().tableBytePauseUs = LinkPauses{}.tableBytePauseUs;
    sim_->model().SetCheckPauses(true);
  }

  // The new programming: patient, start, periods, intervals and one additional special interval.
  void Edit(BPInfoBuffers& b) {
    std::snprintf(b.rec._PatID, SFX_BPINFO_PATID_SIZE, "%s", "NEW0042");
    std::snprintf(b.rec._PatName, SFX_BPINFO_PATNAME_SIZE, "%s", "Test Patient");
    b.rec._PatAge = 52;
    b.rec._DateInit = {15, 5, 2024};
    b.rec._TimeInit = 600;
    b.rec._ActivePeriodFrom = 420;
    b.rec._ActivePeriodTo = 1380;
    b.rec._SpecialPeriodFrom = 780;
    b.rec._SpecialPeriodTo = 870;
    b.rec._MeasIntervActive = 20;
    b.rec._MeasIntervPassive = 40;
    b.rec._MeasIntervSpecial = 10;
    b.rec._AddBPInfoP = &b.add;
    b.add = TAddBPInfo{};
    b.add.AddSpecIntervals[0] = {5, 960, 1020};
  }

  uint8_t Program(BPInfoBuffers& b) {
    if (!SetupMonitorCheckingID(&b.rec, dir_.c_str())) return GetCurrentWizardState();
    return Wait();
  }

  monitorsim::SimProgramming Held() {
    monitorsim::SimProgramming p;
    EXPECT_TRUE(sim_->model().Programming(p)) << "the monitor holds a programming";
    return p;
  }

  BPInfoBuffers info_;
};

TEST_F(MonitorProgramming, EveryModelIsProgrammedAndHoldsTheNewBlock) {
  for (const uint8_t model : {0, 2, 3, 4, 5}) {
    SCOPED_TRACE("model " + std::to_string(model));
    OpenMonitor(model);
    Edit(info_);
    ASSERT_EQ(Program(info_), SFX_MONITOR_PROGRAMMED);
    EXPECT_EQ(sim_->model().stats().programmingWrites, 1);
    EXPECT_EQ(sim_->model().stats().pauseRefusals, 0) << "every byte came with its pause";

    const monitorsim::SimProgramming p = Held();
    EXPECT_EQ(p.patId, "NEW0042");
    EXPECT_EQ(p.patName, "Test Patient");
    EXPECT_EQ(p.age, 52);
    EXPECT_EQ(p.day, 15);
    EXPECT_EQ(p.month, 5);
    EXPECT_EQ(p.year, 2024);
    EXPECT_EQ(p.startHour, 10);
    EXPECT_EQ(p.startMinute, 0);
    EXPECT_EQ(p.bankDay1, 15);
    EXPECT_EQ(p.bankDay2, 15);
    EXPECT_EQ(p.dayInterval, 20);
    EXPECT_EQ(p.nightInterval, 40);
    EXPECT_EQ(p.specInterval, 10);
    // Models 0 and 2 keep whole hours (14:30 rounds to the even 14), model 3 the minutes beside them.
    EXPECT_EQ(p.limitHours, (std::array<uint8_t, 4>{7, 23, 13, 14}));
    if (model == 3) {
      EXPECT_EQ(p.limitMinutes, (std::array<uint8_t, 4>{0, 0, 0, 30}));
    }
    if (model >= 4) {
      EXPECT_EQ(p.rows[0], (monitorsim::SimRow{0, 1440, 40}));
      EXPECT_EQ(p.rows[1], (monitorsim::SimRow{420, 960, 20}));
      EXPECT_EQ(p.rows[2], (monitorsim::SimRow{780, 90, 10}));
      EXPECT_EQ(p.rows[4], (monitorsim::SimRow{960, 60, 5})) << "the additional special interval";
    }

    // The monitor starts afresh: it is programmed for the new patient and holds no readings.
    ASSERT_EQ(Open(), SFX_OK);
    BPInfoBuffers back;
    ASSERT_TRUE(GetCurrentBPInfo(&back.rec));
    EXPECT_STREQ(back.rec._PatID, "NEW0042");
    EXPECT_EQ(back.rec._NTrial, 0);
    CloseCurrMonitor();
    sim_->Stop();
  }
}

TEST_F(MonitorProgramming, TheChildModeFollowsTheMonitorsAnswer) {
  struct Case {
    uint8_t model;
    uint8_t age;
    uint8_t identByte;  // the monitor's identification byte, which it compares with the block's marker
    bool childInBlock;
    uint16_t modeBits;  // 0x0008 and 0x0010 of the record after the write
    const char* why;
  } cases[] = {
      {2, 10, 0x5A, true, 0x0018, "a child: the classic monitor takes the marker (0x66 0x66)"},
      {2, 40, 0x5A, false, 0x0010, "an adult: 0x00 0x00 clears the child bit and says the marker was taken"},
      {4, 10, 0x5A, true, 0x0018, "a child: the table-driven monitor's identification agrees with the marker"},
      {4, 40, 0xA5, false, 0x0010, "an adult on a monitor whose identification is the adult marker"},
      {4, 10, 0xA5, true, 0x0000, "identification and marker disagree: both bits cleared"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    OpenMonitor(c.model, {.identByte = c.identByte});
    Edit(info_);
    info_.rec._PatAge = c.age;
    SetCloseMonitorAfterInit(SFX_FALSE);
    ASSERT_EQ(Program(info_), SFX_MONITOR_PROGRAMMED);
    EXPECT_EQ(Held().child, c.childInBlock);
    BPInfoBuffers back;
    ASSERT_TRUE(GetCurrentBPInfo(&back.rec)) << "the monitor stays open when asked";
    EXPECT_EQ(back.rec._ModeFlags[3] != 0, (c.modeBits & 0x0008) != 0);
    EXPECT_EQ(back.rec._ModeFlags[4] != 0, (c.modeBits & 0x0010) != 0);
    CloseCurrMonitor();
    sim_->Stop();
  }
}

TEST_F(MonitorProgramming, ValidBPInfoRefusesAsTabled) {
  TSheduleBndLib bounds{};
  bounds._MinMeasInterv = 3;
  bounds._MaxMeasInterv = 99;
  bounds._IsSpecInterv = bounds._StoreAge = bounds._IsChildMode = SFX_TRUE;
  std::ofstream(dir_ + "USED01.kvf") << "x";
  struct Case {
    void (*change)(BPInfoBuffers&);
    bool folder;
    uint8_t state;
    const char* why;
  } cases[] = {
      {[](BPInfoBuffers&) {}, true, SFX_OK, "a record that passes"},
      {[](BPInfoBuffers& b) { std::snprintf(b.rec._PatID, 9, "A B"); }, false, SFX_WRONG_PATIENT_ID, "a blank in the identifier"},
      {[](BPInfoBuffers& b) { b.rec._TimeInit = 120; }, false, SFX_NIGHT_PROGRAMMING_REFUSED, "a start at 02:00, at night"},
      {[](BPInfoBuffers& b) { b.rec._ModeFlags[9] = b.rec._ModeFlags[10] = SFX_TRUE; }, false, SFX_WRONG_PROGRAMMING,
       "two mode classes"},
      {[](BPInfoBuffers& b) { std::snprintf(b.rec._PatID, 9, "USED01"); }, true, SFX_DUPLICATE_ID,
       "an identifier with a file in the archive"},
      {[](BPInfoBuffers& b) { std::snprintf(b.rec._PatID, 9, "USED01"); }, false, SFX_OK, "the same without a folder"},
      {[](BPInfoBuffers& b) { b.rec._MeasIntervActive = 150; }, true, SFX_WRONG_PROGRAMMING, "a day interval above 99"},
      {[](BPInfoBuffers& b) { b.rec._PatAge = 2; }, true, SFX_WRONG_PATIENT_AGE, "age 2, with a folder given"},
      {[](BPInfoBuffers& b) { b.rec._PatAge = 121; }, false, SFX_WRONG_PATIENT_AGE, "age 121"},
      {[](BPInfoBuffers& b) { b.rec._PatAge = 3; }, false, SFX_OK, "age 3, the youngest"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    BPInfoBuffers b;
    GetStandartBPInfo(&b.rec);
    Edit(b);
    c.change(b);
    const bool16 ok = ValidBPInfo(&b.rec, &bounds, c.folder ? dir_.c_str() : nullptr);
    EXPECT_EQ(ok != 0, c.state == SFX_OK);
    EXPECT_EQ(GetCurrentWizardState(), c.state);
  }
  bounds._StoreAge = SFX_FALSE;
  BPInfoBuffers b;
  GetStandartBPInfo(&b.rec);
  Edit(b);
  b.rec._PatAge = 2;
  EXPECT_TRUE(ValidBPInfo(&b.rec, &bounds, nullptr)) << "a monitor that does not store the age takes any";
}

TEST_F(MonitorProgramming, ARefusedSetupLeavesTheMonitorAndTheCurrentRecord) {
  OpenMonitor(3);
  std::ofstream(dir_ + "USED01.kvf") << "x";
  struct Case {
    void (*change)(BPInfoBuffers&);
    uint8_t state;
    const char* why;
  } cases[] = {
      {[](BPInfoBuffers& b) { b.rec._PatAge = 2; }, SFX_WRONG_PATIENT_AGE,
       "age 2: refused although the identifier is free in the folder"},
      {[](BPInfoBuffers& b) { std::snprintf(b.rec._PatID, 9, "USED01"); }, SFX_DUPLICATE_ID, "the identifier is used"},
      {[](BPInfoBuffers& b) { std::snprintf(b.rec._PatID, 9, "A/B"); }, SFX_WRONG_PATIENT_ID, "a bad identifier"},
      {[](BPInfoBuffers& b) { b.rec._TimeInit = 60; }, SFX_NIGHT_PROGRAMMING_REFUSED, "a start at night"},
      {[](BPInfoBuffers& b) { b.rec._MeasIntervPassive = 200; }, SFX_WRONG_PROGRAMMING, "a night interval of 200"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    BPInfoBuffers b;
    ASSERT_TRUE(GetCurrentBPInfo(&b.rec));
    Edit(b);
    c.change(b);
    EXPECT_FALSE(SetupMonitorCheckingID(&b.rec, dir_.c_str()));
    EXPECT_EQ(GetCurrentWizardState(), c.state);
    EXPECT_FALSE(InProgress());
    BPInfoBuffers after;
    ASSERT_TRUE(GetCurrentBPInfo(&after.rec));
    EXPECT_STREQ(after.rec._PatID, info_.rec._PatID) << "the current programming record is unchanged";
    EXPECT_EQ(after.rec._PatAge, info_.rec._PatAge);
    EXPECT_EQ(after.rec._TimeInit, info_.rec._TimeInit);
  }
  EXPECT_EQ(sim_->model().stats().programmingWrites, 0);
  EXPECT_EQ(Held().patId, std::string(info_.rec._PatID)) << "the monitor keeps its programming";
}

TEST_F(MonitorProgramming, ClassicWritesThatTheMonitorDoesNotTake) {
  struct Case {
    monitorsim::Fault fault;
    uint8_t state;
    bool readBack;
    const char* why;
  } cases[] = {
      {{monitorsim::FaultKind::kExactEcho, 0x11, 100}, SFX_COMMUNICATION_ERROR, false,
       "the lead-in comes back as it was: ten attempts, then a communication error"},
      {{monitorsim::FaultKind::kNotKnown, monitorsim::FrameTarget(classic::kFrameWriteEnd), 1}, SFX_DATA_DAMAGED, false,
       "the closing frame refused (0xAA 0xAA) after the stream was taken: no read-back"},
      {{monitorsim::FaultKind::kRefuse, monitorsim::FrameTarget(classic::kFrameWriteEnd), 1}, SFX_MONITOR_PROGRAMMED,
       true, "the closing frame answered 0xFF 0xFF: the link is woken again and the block read back"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    OpenMonitor(2);
    Edit(info_);
    sim_->model().AddFault(c.fault);
    const int pages = sim_->model().stats().requests[0x33];
    EXPECT_EQ(Program(info_), c.state);
    EXPECT_EQ(sim_->model().stats().requests[0x33] > pages, c.readBack);
    sim_->Stop();
  }
}

TEST_F(MonitorProgramming, AWriteWithoutTheBytePausesIsRefusedByTheMonitor) {
  for (const uint8_t model : {0, 4}) {
    SCOPED_TRACE("model " + std::to_string(model));
    OpenMonitor(model);
    const std::string before = Held().patId;
    Edit(info_);
    ActiveLinkPauses().classicBytePauseUs = 0;
    ActiveLinkPauses().tableBytePauseUs = 0;
    EXPECT_EQ(Program(info_), SFX_COMMUNICATION_ERROR);
    EXPECT_GT(sim_->model().stats().pauseRefusals, 0);
    EXPECT_EQ(sim_->model().stats().programmingWrites, 0) << "no block was taken";
    monitorsim::SimProgramming p;
    EXPECT_FALSE(sim_->model().Programming(p) && p.patId == "NEW0042");
    sim_->Stop();
  }
}

TEST_F(MonitorProgramming, ASecondSetupRefusedAsBusyLeavesTheFirstToComplete) {
  OpenMonitor(4);
  Edit(info_);
  BPInfoBuffers other(info_);
  std::snprintf(other.rec._PatID, SFX_BPINFO_PATID_SIZE, "%s", "OTHER01");
  ASSERT_TRUE(SetupMonitorCheckingID(&info_.rec, dir_.c_str()));
  // Right away, before the worker has begun: refused, and nothing else changes.
  EXPECT_FALSE(SetupMonitor(&other.rec));
  EXPECT_EQ(GetCurrentWizardState(), SFX_BUSY) << "the refused caller is told why";
  EXPECT_EQ(Wait(), SFX_MONITOR_PROGRAMMED) << "the accepted programming completes";
  EXPECT_EQ(sim_->model().stats().programmingWrites, 1);
  EXPECT_EQ(Held().patId, "NEW0042") << "with the accepted call's record";
}

TEST_F(MonitorProgramming, WithoutAdditionalIntervalsTheMonitorKeepsItsOwn) {
  // Models 4 and 5 hold twelve additional special intervals. A record without them (a nil pointer) leaves
  // those the monitor holds; a record with them replaces them.
  for (const uint8_t model : {5}) {
    SCOPED_TRACE("model " + std::to_string(model));
    OpenMonitor(model);
    Edit(info_);
    for (int k = 0; k < SFX_ADD_SPEC_INTERVAL_COUNT; ++k)
      info_.add.AddSpecIntervals[k] = {static_cast<int16_t>(5 + k), static_cast<int16_t>(60 * k + 30),
                                       static_cast<int16_t>(60 * k + 50)};
    ASSERT_EQ(Program(info_), SFX_MONITOR_PROGRAMMED);
    const monitorsim::SimProgramming first = Held();

    ASSERT_EQ(Open(), SFX_OK);
    BPInfoBuffers shown;
    shown.rec._AddBPInfoP = &shown.add;
    ASSERT_TRUE(GetCurrentBPInfo(&shown.rec));
    for (int k = 0; k < SFX_ADD_SPEC_INTERVAL_COUNT; ++k) {
      EXPECT_EQ(shown.add.AddSpecIntervals[k].MeasInterval, 5 + k) << "row " << k + 4;
      EXPECT_EQ(shown.add.AddSpecIntervals[k].PeriodFrom, 60 * k + 30) << "row " << k + 4;
    }

    // The next programming leaves the intervals out: a new patient with the monitor's schedule.
    shown.rec._AddBPInfoP = nullptr;
    std::snprintf(shown.rec._PatID, SFX_BPINFO_PATID_SIZE, "%s", "NEXT0001");
    std::snprintf(shown.rec._PatName, SFX_BPINFO_PATNAME_SIZE, "%s", "Next Patient");
    ASSERT_EQ(Program(shown), SFX_MONITOR_PROGRAMMED);
    const monitorsim::SimProgramming second = Held();
    EXPECT_EQ(second.patId, "NEXT0001");
    for (std::size_t r = 4; r < 16; ++r) EXPECT_EQ(second.rows[r], first.rows[r]) << "row " << r << " kept";
    EXPECT_NE(second.rows[15], (monitorsim::SimRow{0, 0, 0}));

    // With the pointer set, the caller's intervals are written, empty ones included.
    ASSERT_EQ(Open(), SFX_OK);
    BPInfoBuffers cleared;
    ASSERT_TRUE(GetCurrentBPInfo(&cleared.rec));
    cleared.add = TAddBPInfo{};
    cleared.rec._AddBPInfoP = &cleared.add;
    ASSERT_EQ(Program(cleared), SFX_MONITOR_PROGRAMMED);
    for (std::size_t r = 4; r < 16; ++r) EXPECT_EQ(Held().rows[r].interval, 0) << "row " << r;
    sim_->Stop();
  }
}

TEST_F(MonitorProgramming, TheOptionsAskForNothingUntilACallerSetsThem) {
  // The link's options as the library starts: no raw records are downloaded, the monitor's lock counts, and
  // a programming without a mode class writes none (no forced clinical mode). The programs set all of them
  // from their settings at start-up.
  StartLibraryForTests();  // the fixture had set some options
  SetWizardState(SFX_OK);
  {
    SCOPED_TRACE("lock: a model-2 monitor locked with 0x82");
    recording_ = SampleRecording(Profile(1, 1), 2);
    StartMonitor(image_ = monitorsim::BuildMemoryImage(recording_, {.model = 2}));
    sim_->model().SetLockByte(0x82);
    ASSERT_EQ(Open(), SFX_OK);
    BPInfoBuffers b;
    ASSERT_TRUE(GetCurrentBPInfo(&b.rec));
    EXPECT_EQ(b.rec._LockState, 4) << "the lock is not ignored";
    CloseCurrMonitor();
    sim_->Stop();
  }
  {
    SCOPED_TRACE("load mode: a download keeps the readings only");
    StartRecording(3, Profile(1, 1));
    const std::string path = dir_ + "defaults.kvf";
    ASSERT_EQ(Download(path), SFX_DATA_SAVED);
    const int32_t h = OpenKVFFile(path.c_str());
    ASSERT_GT(h, 0);
    ASSERT_GT(GetMeasCount(h), 0);
    for (int32_t i = 1; i <= GetMeasCount(h); ++i) EXPECT_EQ(WaveExist(h, i), SFX_FALSE) << "reading " << i;
    FreeKVFFile(h);
    sim_->Stop();
  }
  {
    SCOPED_TRACE("forced clinical mode: a record without a mode class is written without one");
    OpenMonitor(4);
    Edit(info_);
    for (int bit : {9, 10, 11}) info_.rec._ModeFlags[bit] = SFX_FALSE;
    ASSERT_EQ(Program(info_), SFX_MONITOR_PROGRAMMED);
    EXPECT_EQ(Held().modeCode, 0);
  }
}

}  // namespace
}  // namespace sfygox
