// Programming a newest-generation monitor through the SDK (channels, setup data, intervals, the signed
// patient, re-synchronisation) and its online measurements, against the stand-in's simulated monitor.
#include <sfygox/sfygox_enums.h>

#include "kvf/exam_data.h"
#include "vendal/setup_flags.h"
#include "vendal_fixture.h"

namespace sfygox {
namespace {

using vdlstandin::BuildCard;
using vdlstandin::Card;

// Periods come in as minutes of the day and go out as seconds with an inclusive end: 420 to 1380
// becomes 25200 to 1380 * 60 - 1 = 82799. A start after the end wraps at midnight, so 1320 to 420
// gives 79200 to 86399 and then 0 to 25199. With an end of 0 the second part would be empty and is
// dropped. Equal start and end give either nothing or a placeholder with interval 0, depending on
// the mayBeEmpty argument.
TEST(VendalIntervals, OnePeriodBecomesNoneOneOrTwoSdkIntervals) {
  struct Case {
    int a, b, m;
    bool mayBeEmpty;
    std::vector<TSdkInterval> out;
    const char* why;
  } cases[] = {
      {420, 1380, 15, false, {{25200, 82799, 900}}, "a day period"},
      {1320, 420, 30, false, {{79200, 86399, 1800}, {0, 25199, 1800}}, "22:00 to 07:00 across midnight"},
      {0, 1440, 30, false, {{0, 86399, 1800}}, "the whole day"},
      {1320, 0, 30, false, {{79200, 86399, 1800}}, "a period that ends at midnight has no second part"},
      {600, 600, 20, true, {}, "an empty period that may be empty"},
      {600, 600, 20, false, {{36000, 36000, 0}}, "an empty period that must be written"},
  };
  for (const Case& c : cases) {
    // A new list for each case, so that nothing from an earlier case can enter the comparison.
    std::vector<TSdkInterval> out;
    AppendSdkIntervals(c.a, c.b, c.m, c.mayBeEmpty, out);
    EXPECT_EQ(out, c.out) << c.why;
  }
}

// Two of the flags work inversely: 0x0008 clears byte 4 and 0x4000 clears byte 19, so a word
// without them leaves both bytes at 1. Byte 11 carries the mode: 1 for 0x0400, 0 for 0x0800 when
// not forced, and 2 when the clinical mode is forced.
TEST(VendalFlags, TheFlagsWordAndTheSetupBytesAgree) {
  std::array<uint8_t, 31> setup{};
  struct Case {
    uint16_t flags;
    bool force;
    uint8_t byte4, byte10, byte11, byte19;
    const char* why;
  } cases[] = {
      {0x0008, false, 0, 0, 0, 1, "0x0008 set clears byte 4; no mode flag keeps byte 11"},
      {0x2000 | 0x0400, false, 1, 1, 1, 1, "auscultation; mode 0x0400"},
      {0x0800 | 0x4000, false, 1, 0, 0, 0, "0x4000 set clears byte 19"},
      {0x0800, true, 1, 0, 2, 1, "the forced clinical mode whatever the word says"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // With no mode flag byte 11 keeps what it held, so without this fill a mode from an earlier
    // case could show through.
    setup.fill(0);
    FlagsToSetup(c.flags, c.force, setup);
    EXPECT_EQ(setup[4], c.byte4);
    EXPECT_EQ(setup[10], c.byte10);
    EXPECT_EQ(setup[11], c.byte11);
    EXPECT_EQ(setup[19], c.byte19);
    // The way back is checked only where the bytes can hold the whole word. 0x0008 has no bit of
    // the mode mask 0x0E00, and the forced mode replaces the word's own mode with 2; the words
    // 0x2400 and 0x4800 must return unchanged.
    if (!c.force && (c.flags & 0x0E00) != 0) {
      EXPECT_EQ(FlagsFromSetup(setup), c.flags) << "and back";
    }
  }
}

class VendalSetup : public VendalFixture {
 protected:
  // The simulated monitor opened for programming over a COM port.
  std::unique_ptr<TVendal> OpenDevice(const Card& card, uint8_t& state) {
    UseDevice(card);
    PointAt(vdl::kInterfaceCom, {}, 3);
    // Set back on each call, because a test may open several monitors in turn and must not carry
    // one case's settings into the next.
    rec_ = DefaultProgRec();
    return CreateVendalMonitor(rec_, kOpenProgramming, state, nullptr);
  }
  // Reads the intervals back from the SDK rather than from the program record, so the tests
  // compare what reached the device, order included.
  std::vector<TSdkInterval> DeviceIntervals() {
    std::vector<TSdkInterval> out;
    for (int32_t i = 0; i < Vdl().GetMeasurementIntervalsCount(); ++i) {
      std::array<uint8_t, 12> iv{};
      Vdl().GetMeasurementInterval(i, iv.data());
      out.push_back({GetI32(iv, 0), GetI32(iv, 4), GetI32(iv, 8)});
    }
    return out;
  }
  std::string SetupInfo(const char* key) {
    // Zeroed, so the result is a terminated, empty text if the call writes nothing.
    char text[256] = {};
    Vdl().GetSetupInfo("PULVO", key, "", text);
    return text;
  }
  TProgRec rec_;
};

TEST_F(VendalSetup, ANightFrom22To07GivesTwoSdkIntervals) {
  uint8_t state = 0;
  auto m = OpenDevice(BuildCard(), state);
  ASSERT_TRUE(m);
  EXPECT_EQ(state, SFX_MONITOR_HOLDS_DATA);
  TProgRec& r = m->ProgRecord();
  // Opening has already found data in the monitor; starting again from the defaults keeps the
  // expected values independent of what that left in the record.
  r = DefaultProgRec();
  // The night interval is the one written for the whole day (0 to 86399, 30 * 60 = 1800); the
  // active period follows it with the day interval, 15 * 60 = 900. Here the active period is the
  // one that crosses midnight, which is why it comes out in two parts.
  BPInfoSetNightInterval(r, 30);
  BPInfoSetDayInterval(r, 15);
  BPInfoSetActiveStart(r, 22 * 60);
  BPInfoSetActiveEnd(r, 7 * 60);
  BPInfoSetSpecialStart(r, 600);
  BPInfoSetSpecialEnd(r, 600);
  BPInfoSetMorningStart(r, 360);
  BPInfoSetMorningEnd(r, 360);
  // An additional interval would force the empty special and morning periods to be written as
  // placeholders, so rows 4 and up are emptied.
  for (int row = 4; row < kScheduleRows; ++row) BPInfoSetRow(r, row, TScheduleRow{});
  r.startDate = {5, 3, 2024};
  r.startTime = 9 * 60 + 30;
  r.patId.Assign("ID7");
  r.patName.Assign("PETROV");
  r.age = 44;
  r.modeFlags = 0x0400 | 0x0008;
  // Must be off for the byte 11 check below: forced, that byte would be 2 whatever modeFlags says.
  Options().forceClinMode = false;
  TProgress progress;
  m->Setup(&progress);
  ASSERT_EQ(m->LastResult(), SFX_OK);
  EXPECT_EQ(sdk_.resyncs(), 1);
  EXPECT_EQ(progress.Done(), progress.Total());
  EXPECT_EQ(DeviceIntervals(), (std::vector<TSdkInterval>{{0, 86399, 1800}, {79200, 86399, 900}, {0, 25199, 900}}))
      << "the whole day, then the night period in two parts; the empty special and morning periods may be left out";

  std::array<uint8_t, 31> setup{};
  ASSERT_NE(Vdl().GetSetupData(setup.data()), 0);
  EXPECT_EQ(GetU32(setup, 0), static_cast<uint32_t>(UnixOfStart(r.startDate, r.startTime)));
  EXPECT_EQ(setup[11], 1) << "mode 0x0400";
  EXPECT_EQ(setup[4], 0) << "0x0008 set";
  EXPECT_EQ(GetU16(setup, 13), 142);
  EXPECT_EQ(GetU32(setup, 23), 525600000u);
  // Room for the dollar sign, eight hex digits and the terminating zero.
  char check[10];
  std::snprintf(check, sizeof check, "$%08X", vdlstandin::SetupCheck(setup));
  EXPECT_EQ(GetU32(setup, 27), vdlstandin::SetupCheck(setup)) << "the check value the SDK computed";
  EXPECT_EQ(SetupInfo("SetupDataCRC32"), check);
  EXPECT_EQ(SetupInfo("ExamID"), "ID7");
  EXPECT_EQ(SetupInfo("PatName"), "PETROV");
  EXPECT_EQ(SetupInfo("Age"), "44");
  // The monitor was read again: it is programmed afresh, empty, with its patient.
  EXPECT_EQ(m->ReadingCount(), 0);
  // r refers to the monitor's own record, so these checks show what it holds after Setup has
  // programmed the monitor and read it again.
  EXPECT_EQ(r.patId.Text(), "ID7");
  EXPECT_EQ(r.age, 44);
  EXPECT_EQ(r.dayStart, 22 * 60);
  EXPECT_EQ(r.dayEnd, 7 * 60);
  EXPECT_EQ(r.rows[1].interval, 15);
}

// The intervals go out in a fixed order: whole day, day period, special, morning, additional. An
// empty period in the middle keeps its place as start, start, 0, and is dropped only when no later
// interval is written.
TEST_F(VendalSetup, AnEmptyPeriodIsLeftOutOnlyWhenNothingFollowsIt) {
  // The day period 7:00 to 22:00 is the same in each case: 420 * 60 = 25200 to 1320 * 60 - 1 =
  // 79199, every 15 minutes.
  constexpr TSdkInterval kWholeDay{0, 86399, 1800}, kDay{25200, 79199, 900};
  struct Case {
    int specStart, specEnd, morningStart, morningEnd;
    std::vector<TScheduleRow> additional;  // start, length, interval
    std::vector<TSdkInterval> after;       // the intervals after the whole day and the day period
    const char* why;
  } cases[] = {
      {600, 600, 360, 480, {}, {{36000, 36000, 0}, {21600, 28799, 1200}},
       "the empty special period is written with interval 0: the morning period follows it"},
      {600, 600, 360, 360, {{700, 60, 10}}, {{36000, 36000, 0}, {21600, 21600, 0}, {42000, 45599, 600}},
       "both empty periods are written: an additional interval follows them"},
      {600, 720, 360, 360, {}, {{36000, 43199, 1200}}, "the empty morning period is left out"},
      {600, 600, 360, 420, {{1380, 120, 10}, {500, 0, 10}, {800, 30, 0}},
       {{36000, 36000, 0}, {21600, 25199, 1200}, {82800, 86399, 600}, {0, 3599, 600}},
       "an additional interval across midnight in two parts; entries without length or interval are left out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    uint8_t state = 0;
    // A newly built card for each case, so the intervals read back come from this case's Setup.
    auto m = OpenDevice(BuildCard(), state);
    ASSERT_TRUE(m);
    TProgRec& r = m->ProgRecord();
    r = DefaultProgRec();
    BPInfoSetNightInterval(r, 30);
    BPInfoSetDayInterval(r, 15);
    BPInfoSetSpecialInterval(r, 20);
    BPInfoSetMorningInterval(r, 20);
    BPInfoSetActiveStart(r, 7 * 60);
    BPInfoSetActiveEnd(r, 22 * 60);
    BPInfoSetSpecialStart(r, static_cast<int16_t>(c.specStart));
    BPInfoSetSpecialEnd(r, static_cast<int16_t>(c.specEnd));
    BPInfoSetMorningStart(r, static_cast<int16_t>(c.morningStart));
    BPInfoSetMorningEnd(r, static_cast<int16_t>(c.morningEnd));
    for (int row = 4; row < kScheduleRows; ++row) {
      // Additional intervals start at schedule row 4, so row 4 takes entry 0. Rows past the case's
      // list get an empty row. The entry 1380 with length 120 ends at minute 1500, which wraps to
      // 60 and gives 82800 to 86399 and 0 to 3599.
      const std::size_t k = static_cast<std::size_t>(row - 4);
      BPInfoSetRow(r, row, k < c.additional.size() ? c.additional[k] : TScheduleRow{});
    }
    m->Setup(nullptr);
    ASSERT_EQ(m->LastResult(), SFX_OK);
    std::vector<TSdkInterval> expected{kWholeDay, kDay};
    expected.insert(expected.end(), c.after.begin(), c.after.end());
    EXPECT_EQ(DeviceIntervals(), expected);
  }
}

TEST_F(VendalSetup, TheForcedClinicalModeAndTheChannelsWritten) {
  Card card = BuildCard();
  // The index is the signal type: 3 is the tones signal. The tones channel is expected below with
  // this signal available, the auscultation byte in the signature and 0x2000 in the mode flags.
  card.available[3] = 1;
  card.signature[38] = 1;  // auscultation
  uint8_t state = 0;
  auto m = OpenDevice(card, state);
  ASSERT_TRUE(m);
  // Unforced, 0x0800 would give 0 in byte 11; the 2 expected below can therefore come only from
  // the forced mode.
  m->ProgRecord().modeFlags = 0x0800 | 0x2000;
  Options().forceClinMode = true;
  m->Setup(nullptr);
  ASSERT_EQ(m->LastResult(), SFX_OK);
  std::array<uint8_t, 31> setup{};
  Vdl().GetSetupData(setup.data());
  EXPECT_EQ(setup[11], 2);
  std::vector<uint8_t> types;
  for (int32_t c = 0; c < Vdl().GetChannelsCount(); ++c) {
    std::array<uint8_t, 7> ch{};
    Vdl().GetChannelInfo(c, ch.data());
    types.push_back(ch[0]);
    if (ch[0] == 2) {
      EXPECT_EQ(GetF32(ch, 1), 100.0f);
    }
    if (ch[0] == 17) {
      EXPECT_EQ(GetF32(ch, 1), 3990.0f);
    }
  }
  // Compares the order as well as the set, so an added, missing or moved channel fails here.
  EXPECT_EQ(types, (std::vector<uint8_t>{2, 3, 17})) << "pressure, tones (auscultation mode), voice";
}

// In both cases the open succeeds and only Setup fails, so a caller has to look at LastResult
// after programming.
TEST_F(VendalSetup, FailuresOfTheProgramming) {
  Card noPressure = BuildCard();
  // Index 2 is the pressure signal, without which the monitor cannot be programmed.
  noPressure.available[2] = 0;
  uint8_t state = 0;
  auto m = OpenDevice(noPressure, state);
  ASSERT_TRUE(m);
  m->Setup(nullptr);
  EXPECT_EQ(m->LastResult(), SFX_MONITOR_NOT_SUPPORTED);
  // The SDK functions work on one current device, so the first monitor is released before the card
  // is opened.
  m.reset();

  // A card cannot be re-synchronised: the write ends as a file error of the card.
  PointAt(vdl::kInterfaceCard, WriteCardFolder("card", BuildCard()));
  TProgRec rec = DefaultProgRec();
  auto card = CreateVendalMonitor(rec, kOpenProgramming, state, nullptr);
  ASSERT_TRUE(card);
  card->Setup(nullptr);
  EXPECT_EQ(card->LastResult(), SFX_FILE_SAVE_ERROR);
}

TEST_F(VendalSetup, OnlineMeasurements) {
  UseDevice(BuildCard());
  PointAt(vdl::kInterfaceCard);
  TProgRec rec = DefaultProgRec();
  uint8_t state = 0;
  // The card interface lies outside the online-capable codes 2 to 5. The refusal is a null
  // pointer, with the reason in state.
  EXPECT_EQ(CreateVendalOnlineMonitor(rec, state, nullptr, false), nullptr) << "a card cannot measure";
  EXPECT_EQ(state, 48);

  PointAt(vdl::kInterfaceHid, {}, 7);
  // Switched on beforehand, so that the check after the open proves it was cleared there.
  Options().forceClinMode = true;
  auto m = CreateVendalOnlineMonitor(rec, state, nullptr, false);
  ASSERT_TRUE(m);
  EXPECT_EQ(state, SFX_OK);
  EXPECT_FALSE(Options().forceClinMode) << "every online open switches it off";
  EXPECT_EQ(sdk_.resyncs(), 0) << "without the initialise flag the readings stay";
  TOnlineReading reading;
  std::unique_ptr<TMeasProcess> wave;
  EXPECT_FALSE(m->ReadOnlineData(reading, nullptr, wave)) << "the four readings were there before";

  m->RunMeasCycle(mrUnconditional);
  EXPECT_EQ(m->LastResult(), SFX_OK);
  int polls = 0;
  while (m->MeasCycleInProgress()) ++polls;
  EXPECT_GT(polls, 0);
  EXPECT_FALSE(m->MeasCycleInProgress()) << "and stays false until the next measurement";
  ASSERT_TRUE(m->ReadOnlineData(reading, nullptr, wave));
  // The simulated monitor starts with four readings, so the first one measured online is the
  // fifth.
  EXPECT_EQ(reading.row.number, 5);
  EXPECT_EQ(reading.row.sys, 120);
  // The cause comes out as planned although the measurement was requested as unconditional.
  EXPECT_EQ(reading.ext.cause, mcPlanned);
  EXPECT_FALSE(m->ReadOnlineData(reading, nullptr, wave)) << "handed out once";

  // Makes the simulated SDK refuse a measurement, which must surface as a hardware failure;
  // stopping afterwards succeeds and sets the last result back to SFX_OK.
  sdk_.refuseMeasurement(1);
  m->RunMeasCycle(mrUnconditional);
  EXPECT_EQ(m->LastResult(), SFX_HARDWARE_FAILURE);
  m->StopMeasCycle();
  EXPECT_EQ(m->LastResult(), SFX_OK);
  m->StopMonitoring();
  EXPECT_EQ(m->LastResult(), SFX_OK);
}

TEST_F(VendalSetup, TheInitialiseFlagProgramsAfreshAndAgainWhenTheMonitorFills) {
  UseDevice(BuildCard());
  PointAt(vdl::kInterfaceBluetooth, {}, 0);
  TProgRec rec = DefaultProgRec();
  uint8_t state = 0;
  TProgress progress;
  progress.SetTotal(1000);
  auto m = CreateVendalOnlineMonitor(rec, state, &progress, true);
  ASSERT_TRUE(m);
  EXPECT_EQ(state, SFX_OK);
  EXPECT_EQ(sdk_.resyncs(), 1);
  EXPECT_EQ(m->ReadingCount(), 0) << "programmed afresh, which cleared its memory";
  EXPECT_EQ(progress.Done(), progress.Total());

  // The 240th reading makes the next online read program the monitor again.
  for (int i = 0; i < 240; ++i) {
    m->RunMeasCycle(mrUnconditional);
    // Polls until the measurement has ended, so that the next one is not started while it is still
    // running.
    while (m->MeasCycleInProgress()) {
    }
  }
  TOnlineReading reading;
  std::unique_ptr<TMeasProcess> wave;
  // One read after 240 measurements hands out the newest reading, not the first of the backlog.
  // The same call programs the monitor again, so the reading is still returned although the
  // device's count is already 0 afterwards.
  EXPECT_TRUE(m->ReadOnlineData(reading, nullptr, wave));
  EXPECT_EQ(reading.row.number, 240);
  EXPECT_EQ(sdk_.resyncs(), 2);
  EXPECT_EQ(Vdl().GetBPMeasurementsCount(), 0);
  // Numbering starts at 1 again after the second programming. Had the count of handed-out readings
  // stayed at 240, this new reading would not be recognised as new.
  m->RunMeasCycle(mrUnconditional);
  while (m->MeasCycleInProgress()) {
  }
  EXPECT_TRUE(m->ReadOnlineData(reading, nullptr, wave)) << "the count of handed-out readings started again";
  EXPECT_EQ(reading.row.number, 1);
}

}  // namespace
}  // namespace sfygox
