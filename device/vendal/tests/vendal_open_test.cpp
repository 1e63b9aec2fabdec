// The binding of the newest generation's SDK (all entry points or none) and the monitor object it opens: the
// card check, the wait for the SDK's operations with its break, the information block from the signature,
// the programming record read out of the setup data, the causes of the readings.
#include <sfygox/sfygox_enums.h>

#include "kvf/exam_data.h"
#include "process/mon_texts.h"
#include "transport/bt_binding.h"
#include "transport/hid_binding.h"
#include "vendal_fixture.h"

namespace sfygox {
namespace {

using vdlstandin::BuildCard;
using vdlstandin::Card;
using vdlstandin::CardPlan;

// Checks that the SDK is bound with all its names or not at all, then opens built cards directly
// and compares the monitor object with the bytes put on them. Most tests take a card from
// BuildCard, change a few bytes, write it to a folder and let CreateVendalMonitor read it back,
// which also fills the programming record. The answer has two parts: a null object means the open
// was refused, while an object can still come with a warning in the state. The break flag and link
// options are shared by the process, so tests clear what they leave.
TEST(VendalBinding, AStandInLackingOneNameIsNotBound) {
  SetVdlLibraryFolderForTests(VDL_STANDIN_PARTIAL_DIR);
  EXPECT_FALSE(BindVdl()) << "the last of the 204 names is missing";
  EXPECT_EQ(VdlReferenceCount(), 0) << "and the reference taken for the load is dropped again";
  EXPECT_EQ(Vdl().InitNewMonitor, nullptr);
  TProgRec rec = DefaultProgRec();
  uint8_t state = 0;
  Options().vendalInterface = vdl::kInterfaceCard;
  EXPECT_EQ(CreateVendalMonitor(rec, kOpenReading, state, nullptr), nullptr);
  EXPECT_EQ(state, SFX_SDK_NOT_BOUND);
  EXPECT_FALSE(InterfaceKindAvailable(PortKind::pdt_MC)) << "no memory-card interface without the SDK";

  SetVdlLibraryFolderForTests(VDL_STANDIN_DIR);
  ASSERT_TRUE(BindVdl());
  void* module = VdlModule();
  EXPECT_TRUE(EnsureVdlLib());
  EXPECT_EQ(VdlReferenceCount(), 1) << "a bound library is not loaded again";
  EXPECT_EQ(VdlModule(), module);
  EXPECT_EQ(VdlEntryNames().size(), 204u);
  EXPECT_EQ(VdlEntryNames().front(), "vdl_InitBTLib");
  EXPECT_EQ(VdlEntryNames().back(), "VendalSDK_CloseDevice");
  SetVdlLibraryFolderForTests("");
  EXPECT_FALSE(IsVdlBound());
  ResetLinkOptions();
}

class VendalOpen : public VendalFixture {
 protected:
  // Writes the card to the same folder name each time, so a later card takes the place of the
  // earlier one. The record is set to its defaults first, so nothing read from the earlier card
  // can be mistaken for the new one's data.
  std::unique_ptr<TVendal> OpenCard(const Card& card, uint8_t kind, uint8_t& state, TProgress* progress = nullptr) {
    PointAt(vdl::kInterfaceCard, WriteCardFolder("card", card));
    rec_ = DefaultProgRec();
    return CreateVendalMonitor(rec_, kind, state, progress);
  }
  // A member, because the open fills it by reference and the tests read it after OpenCard has
  // returned.
  TProgRec rec_;
};

TEST_F(VendalOpen, CardChecksDecideWhetherTheCardOpens) {
  // A check entry has 8 bytes: the kind in byte 0 and a 32-bit code from byte 4. In the cases
  // below kind 1 is a warning unless its code is 9, kind 2 is ignored, and kind 0 refuses the
  // card.
  auto check = [](uint8_t kind, uint32_t code) {
    std::array<uint8_t, 8> e{};
    e[0] = kind;
    vdlstandin::Set32(&e[4], code);
    return e;
  };
  // The fifth case shows the order of the answers: a damaged card without a start time is reported
  // as damaged, not as unprogrammed. The last one shows that an unusable entry outweighs a warning
  // before it.
  struct Case {
    std::vector<std::array<uint8_t, 8>> checks;
    bool programmed;
    bool opens;
    uint8_t state;
    const char* why;
  } cases[] = {
      {{}, true, true, SFX_OK, "no check entries"},
      {{check(1, 9)}, true, true, SFX_OK, "code 9 is no warning"},
      {{check(2, 5)}, true, true, SFX_OK, "entries of other kinds are ignored"},
      {{check(1, 5)}, true, true, SFX_DATA_DAMAGED, "a warning marks the data damaged"},
      {{check(1, 5)}, false, true, SFX_DATA_DAMAGED, "also on a card that is not programmed"},
      {{}, false, true, SFX_MONITOR_NOT_PROGRAMMED, "a card without a start time"},
      {{check(1, 5), check(0, 1)}, true, false, SFX_DATA_STRUCTURE_ERROR, "an unusable entry refuses the card"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Card card = BuildCard();
    card.checks = c.checks;
    // The first four setup bytes hold the start time, and zero there means the card was never
    // programmed.
    if (!c.programmed) vdlstandin::Set32(&card.setup[0], 0);
    // A value the open does not answer in these cases, so that a state left unwritten is noticed.
    uint8_t state = 0xFF;
    std::unique_ptr<TVendal> m = OpenCard(card, kOpenReading, state);
    EXPECT_EQ(m != nullptr, c.opens);
    EXPECT_EQ(state, c.state);
    if (m) {
      // The count takes in each entry of the card, also those that had no effect on the state.
      EXPECT_EQ(m->ValidInfoCount(), static_cast<int32_t>(c.checks.size()));
    }
    // An opened monitor keeps its handle until it is destroyed, so it has to go before the count.
    // After a refused open there is no object, and the failed open must have given the handle back
    // itself.
    m.reset();
    EXPECT_EQ(sdk_.liveHandles(), 0) << "every handle goes back to the SDK";
  }
}

TEST_F(VendalOpen, ABreakDuringTheWaitEndsTheOpenAndFreesTheHandle) {
  // Fifty polls keep the SDK's operation running long enough for the wait to meet the break, which
  // is already set when the open begins.
  sdk_.setOperationPolls(50);
  TProgress progress;
  progress.SetTotal(1000);
  SetUserBreakFlag(1);
  uint8_t state = 0;
  EXPECT_EQ(OpenCard(BuildCard(), kOpenReading, state, &progress), nullptr);
  EXPECT_EQ(state, SFX_USER_ABORT);
  EXPECT_EQ(sdk_.liveHandles(), 0);

  // An SDK that refuses the first break is asked again until it takes one. Its operation would run for
  // hours: only a break the SDK takes ends it, and the caller keeps asking until the open has ended.
  sdk_.setOperationPolls(1000000);
  sdk_.refuseBreaks(1);
  SetUserBreakFlag(1);
  // Read by the asking thread while this one writes it, hence atomic.
  std::atomic<bool> ended{false};
  std::thread again([&ended] {
    while (!ended) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      SetUserBreakFlag(1);
    }
  });
  EXPECT_EQ(OpenCard(BuildCard(), kOpenReading, state, &progress), nullptr);
  // The flag must be set before the join, as the thread loops until it sees it.
  ended = true;
  again.join();
  // The thread may have raised the flag once more after the open had ended. Left standing, it
  // would break the next operation.
  TakeUserBreakFlag();
  EXPECT_EQ(state, SFX_USER_ABORT);
}

TEST_F(VendalOpen, TheProgressOfTheOpenReachesTheCounter) {
  sdk_.setOperationPolls(4);
  TProgress progress;
  // The total equals the SDK's 100 steps times the scale of 10, so a complete open ends exactly on
  // it.
  progress.SetTotal(1000);
  uint8_t state = 0xFF;
  auto m = OpenCard(BuildCard(), kOpenReading, state, &progress);
  ASSERT_TRUE(m);
  EXPECT_EQ(state, SFX_OK);
  EXPECT_EQ(progress.Done(), 1000) << "the SDK's 0..100 at scale 10, then the end of the open";
  EXPECT_TRUE(Link().vendalUp);
}

TEST_F(VendalOpen, TheInformationBlockComesFromTheSignature) {
  Card card = BuildCard();
  // With both motion signals available, signature byte 40 appears at offset 163 and the
  // identification's byte 10 becomes 1.
  card.available[15] = card.available[16] = 1;
  card.signature[40] = 7;
  card.signature[39] = 4;
  uint8_t state = 0xFF;
  auto m = OpenCard(card, kOpenReading, state);
  ASSERT_TRUE(m);
  ASSERT_EQ(state, SFX_OK);
  const TMonInfo& info = m->InfoRecord();
  // The text "Vendal 2.15.7", checked at the end, fits the values at offsets 7 to 11: from its
  // first '.', the characters 0, 2 and 3 places on are '.', '5' and '.', while those 5 and 6
  // places on lie beyond the text and give 0.
  struct Case {
    std::size_t offset;
    int value;
    const char* why;
  } cases[] = {
      {0, 2, "a monitor whose information is read from a block"},
      {2, 16, "setup flag byte 11 is 0"},
      {3, 0x00, "serial: the last eight characters of the serial text as hex pairs"},
      {4, 0xA1, ""},
      {5, 0xB2, ""},
      {6, 0xC3, ""},
      {7, '.', "the characters at the first '.' of the name text and 2, 3, 5, 6 after it"},
      {8, '5', ""},
      {9, '.', ""},
      {10, 0, "beyond the text"},
      {11, 0, ""},
      {12, 1, "a card's status code 238"},
      {13, 1, "raw records are stored"},
      {14, 8, "signature byte 0: the newest generation"},
      {15, 0xFF, "16-bit -1"},
      {16, 0xFF, ""},
      {17, 0, "not clinical"},
      {18, 0, "a card's status value"},
      {19, 238, "a card's status code"},
      {85, 0x21, "signature byte 43"},
      {86, 0x43, "signature byte 44"},
      {87, 10, ""},
      {90, 100, "100 samples per second"},
      {92, 1, "one array: the pressure channel"},
      {93, 1, "unsigned 16-bit samples"},
      {94, 0, "source: pressure"},
      {157, 3, "signature byte 42"},
      {159, 20, ""},
      {161, 1, "the variant"},
      {163, 7, "signature byte 40 with both motion signals"},
      {165, 4, "signature byte 39"},
      {167, 0xFF, "the voice signal is available"},
  };
  for (const Case& c : cases) EXPECT_EQ(info[c.offset], c.value) << c.offset << " " << c.why;
  m->HasWave(1);  // the windows are built on first use
  EXPECT_EQ(GetU16(info, 95), 4800) << "coefficient: 65535 / full scale x range, rounded";
  EXPECT_EQ(GetU16(info, 88), 4000) << "the samples per array grow to the longest window (40 s at 100/s)";
  EXPECT_EQ(GetMonModelText(info, 0), "Pulvo Tamo 2");
  EXPECT_EQ(DevStatusClass(info[14]), eplidVendal);
  EXPECT_EQ(m->Identification()[10], 1) << "motion sensors";
  EXPECT_EQ(m->Identification()[11], 0) << "no auscultation signal";
  EXPECT_TRUE(m->HasRevision());
  EXPECT_EQ(FirstRevisionString(RevRecordView(m->RevisionRecord().data(), kRevRecordSize)), "Vendal 2.15.7");
}

TEST_F(VendalOpen, SerialNumberTexts) {
  // The third text worked through: its last eight characters are a blank, 1, 2, a blank, 4, x, Z
  // and 9. They count 0, 1, 2, 0, 4, 15, 15 and 9, and taken in pairs give 01 20 4F F9. A short
  // text is filled from the left, so 123 reads as 00000123.
  struct Case {
    std::string text;
    std::array<uint8_t, 4> serial;
    const char* why;
  } cases[] = {
      {"VND 00A1B2C3", {0x00, 0xA1, 0xB2, 0xC3}, "the eight characters before the text's end"},
      {"ab12cd34", {0xAB, 0x12, 0xCD, 0x34}, "lower-case digits"},
      {"X 12 4xZ9", {0x01, 0x20, 0x4F, 0xF9}, "a blank counts 0, any other letter 15"},
      {"123", {0x00, 0x00, 0x01, 0x23}, "a short text: the missing characters count 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    CardPlan plan;
    plan.serialText = c.text;
    uint8_t state = 0;
    auto m = OpenCard(BuildCard(plan), kOpenReading, state);
    ASSERT_TRUE(m);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(m->InfoRecord()[3 + i], c.serial[i]) << i;
  }
  // A serial text that fills its 16 bytes: characters 8 to 15.
  Card card = BuildCard();
  // Exactly 16 bytes are copied, without the literal's closing zero. The end of the text must then
  // come from the field's size, or the reading would run on into the next signature bytes.
  std::memcpy(&card.signature[2], "ABCDEFGH12345678", 16);
  uint8_t state = 0;
  auto m = OpenCard(card, kOpenReading, state);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->InfoRecord()[3], 0x12);
  EXPECT_EQ(m->InfoRecord()[6], 0x78);
}

TEST_F(VendalOpen, WithoutThePressureSignalTheMonitorIsNotSupplied) {
  Card card = BuildCard();
  card.available[2] = 0;
  uint8_t state = 0;
  auto m = OpenCard(card, kOpenReading, state);
  // The object is handed out even though the monitor is not supported, so a caller has to look at
  // the state and not just at the pointer.
  ASSERT_TRUE(m);
  EXPECT_EQ(state, SFX_MONITOR_NOT_SUPPORTED);
}

TEST_F(VendalOpen, TheProgrammingRecordComesFromTheSignedSetupData) {
  Card card = BuildCard();
  // A day period across midnight, written as two intervals.
  card.intervals = {{0, 86399, 1800}, {79200, 86399, 900}, {0, 25199, 900}, {36000, 43199, 600}};
  // Signing comes after the last change to the setup data. With an outdated check value the
  // patient would be read as unknown.
  vdlstandin::Sign(card);
  uint8_t state = 0;
  auto m = OpenCard(card, kOpenReading, state);
  ASSERT_TRUE(m);
  ASSERT_EQ(state, SFX_OK);
  const TProgRec& r = rec_;
  EXPECT_EQ(r.patId.Text(), "P000042");
  EXPECT_EQ(r.patName.Text(), "IVANOV");
  EXPECT_EQ(r.age, 57);
  EXPECT_EQ(r.startDate, (LibDate{4, 3, 2024}));
  EXPECT_EQ(r.startTime, 8 * 60);
  EXPECT_EQ(r.trials, 4);
  EXPECT_EQ(r.monError, 0);
  EXPECT_EQ(r.rows[0], (TScheduleRow{0, 1439, 30})) << "interval 0 is the whole day";
  EXPECT_EQ(r.rows[1], (TScheduleRow{1320, 540, 15})) << "22:00 for nine hours, merged again";
  EXPECT_EQ(r.rows[2], (TScheduleRow{600, 120, 10})) << "the merge moves the next interval up";
  EXPECT_EQ(r.dayStart, 1320);
  EXPECT_EQ(r.dayEnd, 420);
  EXPECT_EQ(r.modeFlags & 0x0008, 0) << "setup byte 4 set";
  EXPECT_NE(r.modeFlags & 0x0001, 0);
  EXPECT_NE(r.modeFlags & 0x0800, 0) << "setup byte 11 is 0";
  EXPECT_EQ(r.threshold, 10);

  // When the check value does not match, the name and ID become "Manual" and the age follows setup
  // byte 4: 30 where it is 1, 12 where it is 0. With a match, the age comes from the card.
  struct Case {
    bool signedByUs;
    uint8_t byte4;
    const char* id;
    uint8_t age;
    const char* why;
  } cases[] = {
      {false, 1, "Manual", 30, "a check value that does not match: the patient is unknown"},
      {false, 0, "Manual", 12, "... a child's monitor"},
      {true, 1, "P000042", 57, "signed by this system"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Card other = BuildCard();
    other.setup[4] = c.byte4;
    vdlstandin::Sign(other);
    // Replaced after signing, so that the check value is the one thing that differs from a card of
    // this system.
    if (!c.signedByUs) other.info["PULVO"]["SetupDataCRC32"] = "$00000000";
    auto x = OpenCard(other, kOpenReading, state);
    ASSERT_TRUE(x);
    EXPECT_EQ(rec_.patId.Text(), c.id);
    EXPECT_EQ(rec_.patName.Text(), c.signedByUs ? "IVANOV" : "Manual");
    EXPECT_EQ(rec_.age, c.age);
  }
}

TEST_F(VendalOpen, OpeningForProgrammingAMonitorThatHoldsReadings) {
  uint8_t state = 0;
  auto m = OpenCard(BuildCard(), kOpenProgramming, state);
  ASSERT_TRUE(m);
  // Readings on the card do not refuse the open: the object is there, and the state leaves the
  // decision to the caller.
  EXPECT_EQ(state, SFX_MONITOR_HOLDS_DATA);
  EXPECT_EQ(m->OpenKind(), kOpenProgramming);
}

// The kind gives the base: 4 planned, 2 repeated, 1 an event whose source is the lowest flag set
// among 0x01 to 0x10. Flag 0x20 then turns a cause into its form after a reset, and 0x40 marks an
// external event as resetting the adaptation. So 0x28 is 0x20 with 0x08, a button event after a
// reset.
TEST(VendalCauses, FromKindAndEventFlags) {
  struct Case {
    uint16_t kind;
    uint8_t flags;
    uint8_t cause;
    const char* why;
  } cases[] = {
      {4, 0, mcPlanned, "planned"},
      {2, 0, mcRepeat, "repeated"},
      {1, 0x01, mcEventExternal, "event: the first flag set decides"},
      {1, 0x06, mcEventOrto, "0x02 before 0x04"},
      {1, 0x04, mcEventBtnVerif, ""},
      {1, 0x08, mcEventButton, ""},
      {1, 0x10, mcEventExternal, ""},
      {1, 0x00, mcUnknown, "an event without a flag"},
      {7, 0x01, mcUnknown, "another kind"},
      {4, 0x20, mcPlannedAfterRst, "after a reset"},
      {1, 0x28, mcEventButtonAfterRst, ""},
      {1, 0x40 | 0x01, mcEventExternalResetAdaptive, "reset of the adaptation"},
      {1, 0x40 | 0x20 | 0x01, mcEventExternalResetAdaptiveAfterRst, "both"},
      {1, 0x40 | 0x08, mcEventButton, "the adaptation flag touches external events only"},
  };
  for (const Case& c : cases) EXPECT_EQ(VendalMeasCause(c.kind, c.flags), c.cause) << c.why;
}

TEST_F(VendalOpen, ReadingsWithTheirCausesAndValues) {
  Card card = BuildCard();
  // The results count from 0 and the rows from 1, so the change to results[1] is checked in row 2
  // and the device error of results[2] in row 3.
  vdlstandin::Set16(&card.results[1][0], 1);  // an event of the button
  card.results[1][30] = 0x08;
  vdlstandin::Set16(&card.results[2][22], 6);  // a device error
  card.results[3][48] = 255;                     // no temperature
  uint8_t state = 0;
  auto m = OpenCard(card, kOpenReading, state);
  ASSERT_TRUE(m);
  auto exam = m->ReadExam(nullptr);
  ASSERT_TRUE(exam);
  // The voice note's event, the fifth row of a downloaded file, is not among the rows read here.
  ASSERT_EQ(exam->rowCount, 4);
  const TReadingRow& first = exam->Row(1);
  EXPECT_EQ(first.number, 1);
  EXPECT_EQ(first.time, 8 * 60 + 1) << "the start's time of day plus the reading's offset";
  EXPECT_EQ(first.seconds, 0);
  EXPECT_EQ(first.sys, 120);
  EXPECT_EQ(first.mbp, 93);
  EXPECT_EQ(first.dia, 80);
  EXPECT_EQ(first.hr, 66);
  // The readings are 15 minutes apart: the first at minute 1, the fourth at 1 + 3 x 15 = 46 after
  // the start.
  EXPECT_EQ(exam->Row(4).time, 8 * 60 + 46);
  EXPECT_EQ(exam->ExtRow(1).cause, mcPlanned);
  EXPECT_EQ(exam->ExtRow(2).cause, mcEventButton);
  EXPECT_EQ(exam->ExtRow(1).vbat, 2950);
  EXPECT_EQ(exam->ExtRow(1).optionCase, -1) << "no motion signals recorded";
  EXPECT_NE(exam->Row(3).error, 0);
  EXPECT_EQ(exam->patient.Get(TPatField::Age), "57");
}

TEST_F(VendalOpen, MoreThan1024ResultsAndResultsAfterEightDays) {
  CardPlan plan;
  plan.readings = 0;
  plan.voice = false;
  Card card = BuildCard(plan);
  // The offsets are milliseconds, ten minutes apart. The last of the 1030 lies at 10290 minutes, a
  // little over seven days, so the limit in days is not reached and the count alone cuts the list.
  for (int i = 0; i < 1030; ++i) card.results.push_back(vdlstandin::Result(4, plan.start, i * 600000, i * 600000 + 40000, 0));
  uint8_t state = 0;
  auto m = OpenCard(card, kOpenReading, state);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->CountReadings(), 1024) << "the first 1024";

  Card week = BuildCard(plan);
  // Every twelve hours for nine days: the ones later than 8 days less a minute after the first are not read.
  for (int i = 0; i < 19; ++i) week.results.push_back(vdlstandin::Result(4, plan.start, i * 43200000, i * 43200000 + 40000, 0));
  // Placed exactly at the limit through its start time instead of its offset, and after later
  // results in the list. It is not counted either.
  week.results.push_back(vdlstandin::Result(4, plan.start + 691140, 0, 0, 0));
  m.reset();  // one monitor object at a time: closing one closes the SDK's current device
  m = OpenCard(week, kOpenReading, state);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->CountReadings(), 16) << "0 .. 7.5 days; the result at 8 days lies beyond";
}

}  // namespace
}  // namespace sfygox

namespace sfygox {
namespace {

TEST_F(VendalOpen, TheHidAndBluetoothLibrariesAreHandedToTheSdk) {
  ASSERT_EQ(InitHIDLib(), SFX_TRUE) << "hidapi, a listed package";
  InitBTLib();
  void* hid = nullptr;
  // Starts as a pointer that is not null, so that a null handed over for a Bluetooth library that
  // did not bind can be told from no call at all. For the same reason the result of InitBTLib is
  // not asserted.
  void* bt = &hid;
  int32_t hidCalls = 0, btCalls = 0;
  sdk_.sharedModules(&hid, &bt, &hidCalls, &btCalls);
  EXPECT_EQ(hidCalls, 1);
  EXPECT_EQ(hid, HIDLibModule()) << "the SDK uses the same HID library";
  EXPECT_EQ(btCalls, 1) << "the Bluetooth library is handed over, none when it did not bind";
  EXPECT_EQ(bt, BTLibModule());
  CloseBTLib();
  CloseHIDLib();
}

}  // namespace
}  // namespace sfygox
