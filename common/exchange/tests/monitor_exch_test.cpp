// TMonitorExch over a library of the test's own: what counts as opened, the read into a data file with
// each answer of the append question, programming, the online measurement with the monitor's protective
// pause, and the values the programming record refuses.
#include "exchange/monitor_exch.h"
#include "exchange_test_app.h"
#include "fake_monitor_library.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pulvo::test {
namespace {

// Puts one TMonitorExch on a fake library and a fake clock, so no test needs a device or real
// waiting. Tests set up Lib, call Exch, and then check what Exch reports against what Lib noted.
class MonitorExchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes before the component so that an application object exists when it is built. The
    // library is handed to the constructor, so MonitorLib() is left alone.
    App();
    Exch = std::make_unique<TMonitorExch>(nullptr, &Lib);
    Exch->SetTiming(Clock.Timing());
    // The fake stamps each start of a measurement with the same clock that the component sleeps
    // on, so the gaps can be compared exactly.
    Lib.Clock = &Clock;
  }
  // Events as they fire, with their state.
  void Record() {
    // Makes one handler per event name, and each appends the name and state, as in "AfterOpen 17".
    // Call it before the action under test: earlier events are not noted.
    const auto note = [this](const char* name) { return [this, name](uint8_t ws) { Events << QStringLiteral("%1 %2").arg(name).arg(ws); }; };
    Exch->BeforeOpen = note("BeforeOpen");
    Exch->AfterOpen = note("AfterOpen");
    Exch->BeforeDataSave = note("BeforeDataSave");
    Exch->AfterDataSave = note("AfterDataSave");
    Exch->BeforeSetupMonitor = note("BeforeSetupMonitor");
    Exch->AfterSetupMonitor = note("AfterSetupMonitor");
  }
  // With create an empty file is left on disk, which makes the append question come up; without it
  // only the path is built.
  QString File(const QString& name, bool create) {
    const QString path = Dir.filePath(name);
    if (create) {
      QFile f(path);
      EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    }
    return path;
  }

  FakeMonitorLibrary Lib;
  FakeClock Clock;
  // Declared after Lib and Clock so that it is destroyed before them: it holds a pointer to the
  // one and functions that refer to the other.
  std::unique_ptr<TMonitorExch> Exch;
  QStringList Events;
  QTemporaryDir Dir;
};

// ---- Opening ----------------------------------------------------------------------------------------

TEST_F(MonitorExchTest, EachExchangeModeHasItsStatesThatCountAsOpened) {
  struct Case {
    uint8_t mode;
    uint8_t state;
    bool opened;
    const char* why;
  };
  // State 17 counts in reading and not in programming, and 13 and 14 the other way round, so the
  // mode and not the state alone decides.
  const Case cases[] = {
      {emReading, 0, true, "a monitor that answered"},
      {emReading, 17, true, "a monitor blocked by its protection can still be read"},
      {emReading, 13, false, "a monitor not initiated holds nothing to read"},
      {emReading, 14, false, ""},
      {emProgramming, 0, true, ""},
      {emProgramming, 13, true, "a monitor not initiated can be programmed"},
      {emProgramming, 14, true, "a monitor that holds data can be programmed"},
      {emProgramming, 16, true, "a monitor with damaged data can be programmed"},
      {emProgramming, 17, false, "a blocked monitor is not programmed"},
      {emNone, 0, true, "no exchange: only success"},
      {emNone, 17, false, ""},
      {emNone, 7, false, "monitor not found"},
  };
  for (const Case& c : cases) {
    Exch->SetExchangeMode(c.mode);
    // Changes the end state only, so each open still runs for the default two polls.
    Lib.Operations["BeginOpenMonitor"].State = c.state;
    Exch->OpenMonitor();
    EXPECT_EQ(Exch->MonitorOpened(), c.opened) << int(c.mode) << " " << int(c.state) << ": " << c.why;
    EXPECT_EQ(Exch->NormalOpenedState(), c.opened) << int(c.mode) << " " << int(c.state);
    // The raw state is kept even where it does not count as opened.
    EXPECT_EQ(Exch->OpenedState(), c.state);
  }
}

TEST_F(MonitorExchTest, AnOpenReadsTheMonitorsRecordAndLimitsAndReportsItsState) {
  Record();
  Exch->SetExchangeMode(emReading);
  // State 17 is used and not 0 to show that the record is read for a blocked monitor as well.
  Lib.Operations["BeginOpenMonitor"] = Ends(17, 3);
  Exch->OpenMonitor();
  EXPECT_EQ(Events, (QStringList{"BeforeOpen 0", "AfterOpen 17"}));
  EXPECT_EQ(Exch->PatID(), QStringLiteral("AB12"));
  EXPECT_EQ(Exch->MonTypeShrt(), QStringLiteral("TS-3"));
  // Comes from Bounds, which proves that the limits were fetched along with the record.
  EXPECT_EQ(Exch->MaxMeasInterv(), 120);
  // The log has not been taken before, so it reaches back to the construction of the component.
  // The filter leaves out the open itself.
  EXPECT_EQ(Lib.TakeCalls().filter(QStringLiteral("Get")),
            (QStringList{"GetStandartBPInfo", "GetCurrentBPInfo", "GetCurrentSheduleBND"}));
}

TEST_F(MonitorExchTest, ARefusedOpenIsNotWaitedForAndGivesTheRefusingState) {
  Record();
  // The fake keeps no running operation after a refusal, so 43 is the state left by the start
  // itself.
  Lib.Operations["BeginOpenMonitor"] = Refuses(43);
  Exch->OpenMonitor();
  EXPECT_FALSE(Exch->MonitorOpened());
  EXPECT_EQ(Events.last(), QStringLiteral("AfterOpen 43"));
}

TEST_F(MonitorExchTest, TheUsbSearchTriesTheSortedInterfacesUntilOneOpens) {
  // The platform sets 0x0E and 0x10 both meet the 0x1E asked for below, so all three interfaces
  // are listed.
  Lib.Interfaces = {FakeMonitorLibrary::Interface(0, pdt_FTDI, 0, 0x0E), FakeMonitorLibrary::Interface(1, pdt_FTDI, 1, 0x0E),
                    FakeMonitorLibrary::Interface(2, pdt_HID, 7, 0x10)};
  // Both FTDI ports would open, so the selections show which one was tried first and that the
  // search stopped there.
  Lib.OpenStates = {{{pdt_HID, 7}, 7}, {{pdt_FTDI, 0}, 0}, {{pdt_FTDI, 1}, 0}};
  Lib.UnselectableInterfaces = {};
  Exch->SetExchangeMode(emReading);
  // The owner's order puts HID first; the HID has no monitor (7), the first FTDI answers.
  Exch->SortDevInterfaces = [](TDevInterfacesLib& list) { std::reverse(list.begin(), list.end()); };
  Record();
  // The first value has one bit per kind of interface, the second one bit per platform.
  Exch->OpenUSBMonitor({(1u << pdt_FTDI) | (1u << pdt_HID), 0x1E});
  EXPECT_TRUE(Exch->MonitorOpened());
  EXPECT_EQ(Lib.Selected, (std::vector<std::pair<int, int>>{{pdt_HID, 7}, {pdt_FTDI, 1}}));
  EXPECT_EQ(Events.last(), QStringLiteral("AfterOpen 0"));
}

TEST_F(MonitorExchTest, TheUsbSearchSkipsAnInterfaceThatCannotBeSelected) {
  Lib.Interfaces = {FakeMonitorLibrary::Interface(0, pdt_FTDI, 0, 0x0E), FakeMonitorLibrary::Interface(1, pdt_FTDI, 1, 0x0E)};
  // The refused port never enters Selected, so a single pair there means that the search went on
  // to the next candidate.
  Lib.UnselectableInterfaces = {{pdt_FTDI, 0}};
  Exch->OpenUSBMonitor({1u << pdt_FTDI, 0x1E});
  EXPECT_TRUE(Exch->MonitorOpened());
  EXPECT_EQ(Lib.Selected, (std::vector<std::pair<int, int>>{{pdt_FTDI, 1}}));
}

TEST_F(MonitorExchTest, TheUsbSearchStopsAtTheCandidateTheUserAborted) {
  Lib.Interfaces = {FakeMonitorLibrary::Interface(0, pdt_FTDI, 0, 0x0E), FakeMonitorLibrary::Interface(1, pdt_FTDI, 1, 0x0E)};
  // The open would run for ever without a break, so the test ends only if the break from
  // OnProcessing reaches the library.
  Lib.Operations["BeginOpenMonitor"].UntilBreak = true;
  Exch->OnProcessing = [this](uint8_t) { Exch->UserBreak(); };
  Record();
  Exch->OpenUSBMonitor({1u << pdt_FTDI, 0x1E});
  EXPECT_FALSE(Exch->MonitorOpened());
  // The fake clears the break at each start, so a search that went on would show a second
  // selection here.
  EXPECT_EQ(Lib.Selected.size(), 1u) << "the second candidate is not tried";
  EXPECT_EQ(Exch->OpenedState(), 21);
  EXPECT_EQ(Events.last(), QStringLiteral("AfterOpen 21"));
}

TEST_F(MonitorExchTest, AUsbSearchWithoutInterfacesReportsNoCableAndKeepsTheOpenedState) {
  Record();
  Exch->OpenUSBMonitor({1u << pdt_FTDI, 0x1E});
  // No interface was listed, so no open was started. The event carries 53, while OpenedState stays
  // at the 7 it had before.
  EXPECT_EQ(Events, (QStringList{"BeforeOpen 0", "AfterOpen 53"}));
  EXPECT_EQ(Exch->OpenedState(), 7);
}

// ---- Reading ----------------------------------------------------------------------------------------

TEST_F(MonitorExchTest, ReadingIntoANewFileRewritesWithoutAsking) {
  Record();
  bool asked = false;
  // Set so that an unwanted question is noticed. It does not touch the mode.
  Exch->OnAppend = [&](uint8_t, const QString&, uint8_t&) { asked = true; };
  Lib.Operations["Save"] = Ends(3, 2);
  QString name = File(QStringLiteral("AB12.kvf"), false);
  Exch->SaveMonitorData(name);
  EXPECT_FALSE(asked);
  EXPECT_EQ(Lib.AppendModes, std::vector<bool>{false});
  EXPECT_EQ(Lib.SavedPath, name);
  // No new identifier goes to the library, which keeps the monitor's own.
  EXPECT_FALSE(Lib.SavedId.has_value());
  EXPECT_TRUE(Exch->MonitorDataSaved());
  EXPECT_EQ(Events, (QStringList{"BeforeDataSave 0", "AfterDataSave 3"}));
}

TEST_F(MonitorExchTest, EachAnswerOfTheAppendQuestionReadsAsItSays) {
  struct Case {
    uint8_t answer;
    std::vector<bool> appendModes;
    QString target;  // file name written, "" for none
    QString events;
    const char* why;
  };
  const Case cases[] = {
      {amCancel, {}, "", "", "a cancel fires nothing further"},
      {amAdd, {true}, "X.kvf", "BeforeDataSave 0,AfterDataSave 3", "add: the library appends to the file"},
      {amRewrite, {false}, "X.kvf", "BeforeDataSave 0,AfterDataSave 3", "rewrite: the file is replaced"},
      {amNewFile, {false}, "NEW01.kvf", "BeforeDataSave 0,AfterDataSave 3",
       "new file: named by the new identifier in the same folder"},
  };
  for (const Case& c : cases) {
    // A fresh library and component for each case, hiding the fixture's, so that no saved path or
    // append mode of one answer is left for the next.
    FakeMonitorLibrary lib;
    TMonitorExch exch(nullptr, &lib);
    exch.SetTiming(Clock.Timing());
    QStringList events;
    exch.BeforeDataSave = [&](uint8_t ws) { events << QStringLiteral("BeforeDataSave %1").arg(ws); };
    exch.AfterDataSave = [&](uint8_t ws) { events << QStringLiteral("AfterDataSave %1").arg(ws); };
    // The answer goes back through the reference parameter.
    exch.OnAppend = [&](uint8_t, const QString&, uint8_t& mode) { mode = c.answer; };
    exch.OnGetNewID = [](QString& id) { id = QStringLiteral("NEW01"); };
    lib.Operations["Save"] = Ends(3, 1);
    // The file must exist before the call, since that is what brings up the question.
    const QString existing = File(QStringLiteral("X.kvf"), true);
    QString name = existing;
    exch.SaveMonitorData(name);
    EXPECT_EQ(lib.AppendModes, c.appendModes) << c.why;
    EXPECT_EQ(events.join(u','), c.events) << c.why;
    if (c.target.isEmpty()) {
      EXPECT_TRUE(lib.SavedPath.isEmpty()) << c.why;
      // A cancel must not touch the caller's name: it is passed by reference and is changed for a
      // new file.
      EXPECT_EQ(name, existing) << c.why;
      continue;
    }
    EXPECT_EQ(lib.SavedPath, Dir.filePath(c.target)) << c.why;
    EXPECT_EQ(name, Dir.filePath(c.target)) << c.why << ": the caller learns the name written";
    // Only the new file gets a new identifier. Adding and rewriting keep the monitor's own.
    EXPECT_EQ(lib.SavedId.has_value(), c.answer == amNewFile) << c.why;
    if (c.answer == amNewFile) {
      EXPECT_EQ(*lib.SavedId, QStringLiteral("NEW01"));
      // The component's record takes over the new identifier too, so record and file name agree.
      EXPECT_EQ(exch.PatID(), QStringLiteral("NEW01"));
    }
  }
}

TEST_F(MonitorExchTest, ANewFileWithoutAnIdentifierSourceIsRefusedWithAMessage) {
  // Must be in place before the save: it catches the message box, which would otherwise wait for a
  // user.
  BoxRecorder boxes;
  Record();
  Exch->OnAppend = [](uint8_t, const QString&, uint8_t& mode) { mode = amNewFile; };
  QString name = File(QStringLiteral("X.kvf"), true);
  Exch->SaveMonitorData(name);
  EXPECT_EQ(boxes.Texts, QStringList{"Do not assigned event OnGetNewID of TMonitorExch"});
  EXPECT_EQ(boxes.Captions, QStringList{"Error"});
  EXPECT_TRUE(Lib.SavedPath.isEmpty());
  // The refusal comes before BeforeDataSave, so an owner that prepares something there has nothing
  // to undo.
  EXPECT_TRUE(Events.isEmpty());
}

TEST_F(MonitorExchTest, AReadCancelledAfterPartOfTheMemoryCountsAsSaved) {
  Lib.Operations["Save"] = Ends(2, 2);
  QString name = File(QStringLiteral("AB12.kvf"), false);
  Exch->SaveMonitorData(name);
  EXPECT_TRUE(Exch->MonitorDataSaved());
  // The fake writes no file, so the second read again finds none and no question comes up. State
  // 21 means nothing was saved, and the result of the first read must not remain.
  Lib.Operations["Save"] = Ends(21, 2);
  Exch->SaveMonitorData(name);
  EXPECT_FALSE(Exch->MonitorDataSaved());
}

TEST_F(MonitorExchTest, ProgressIsReportedOnlyWhenItChanges) {
  Lib.Operations["Save"] = Ends(3, 5);
  // The repeated 10 and 40 must be reported once each. The 0 comes from the start, before the
  // first poll, and the second 90 is the report made at the end.
  Lib.Operations["Save"].Percents = {10, 10, 40, 40, 90};
  QList<int> percents;
  Exch->OnChangePercent = [&](uint8_t, uint8_t p) { percents << p; };
  QString name = File(QStringLiteral("AB12.kvf"), false);
  Exch->SaveMonitorData(name);
  EXPECT_EQ(percents, (QList<int>{0, 10, 40, 90, 90})) << "0 first, each change once, the last value at the end";
}

TEST(MonitorDataFileName, KeepsTheFileInsideTheArchiveFolder) {
  QTemporaryDir dir;
  struct Case {
    QString id;
    QString file;
    const char* why;
  };
  const Case cases[] = {
      {"AB12", "AB12.kvf", "a plain identifier"},
      {"a-b_c@1", "a-b_c@1.kvf", "every character an identifier may hold"},
      {"../../x", "______x.kvf", "a monitor's identifier cannot climb out of the archive"},
      {"/etc/p", "_etc_p.kvf", "nor name an absolute path"},
      {"..", "__.kvf", "nor name the parent folder"},
      {"", "_.kvf", "an empty identifier still names a file in the folder"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MonitorDataFileName(dir.path(), c.id), dir.filePath(c.file)) << c.why;
  // Created only after the loop: with it in the folder, the plain AB12 case above would already
  // find this file.
  QFile existing(dir.filePath(QStringLiteral("ab12.KVF")));
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  EXPECT_EQ(MonitorDataFileName(dir.path(), QStringLiteral("AB12")), dir.filePath(QStringLiteral("ab12.KVF")))
      << "the patient's file in another case of letters is the patient's file";
}

// ---- Programming ------------------------------------------------------------------------------------

TEST_F(MonitorExchTest, ProgrammingSucceedsOnlyWithMonitorUploaded) {
  Record();
  Exch->SetKVFPath(QStringLiteral("/archive"));
  // With no entry for "Setup" the fake ends in 4, the one state this test expects to count as
  // programmed.
  Exch->SetupMonitorCheckingID();
  EXPECT_TRUE(Exch->MonitorSetuped());
  EXPECT_EQ(Events, (QStringList{"BeforeSetupMonitor 0", "AfterSetupMonitor 4"}));
  EXPECT_EQ(Lib.ProgrammedFolder, std::optional<QString>(QStringLiteral("/archive")));
  // A failure after a success shows that MonitorSetuped is set anew by each attempt.
  Lib.Operations["Setup"] = Refuses(23);
  Exch->SetupMonitorCheckingID();
  EXPECT_FALSE(Exch->MonitorSetuped());
  EXPECT_EQ(Events.last(), QStringLiteral("AfterSetupMonitor 23"));
}

TEST_F(MonitorExchTest, WithoutAFolderNoneIsHandedToTheChecks) {
  // SetKVFPath is not called, and the library must then receive no folder at all, not an empty
  // one.
  Exch->SetupMonitorCheckingID();
  EXPECT_FALSE(Lib.ProgrammedFolder.has_value());
}

TEST_F(MonitorExchTest, TheDefaultRecordKeepsTheMonitorTypeAndFlagsNineToEleven) {
  Exch->SetExchangeMode(emProgramming);
  // Set before the open, which is when the component copies the monitor's record.
  Lib.Monitor._ModeFlags[10] = SFX_TRUE;
  Lib.Monitor._ModeFlags[3] = SFX_TRUE;
  Exch->OpenMonitor();
  Exch->OnGetNewID = [](QString& id) { id = QStringLiteral("Z0042"); };
  Exch->StandartingBPInfo();
  // The fake's default record sets no monitor type, so this text can only have been kept from the
  // monitor.
  EXPECT_EQ(Exch->MonType(), QStringLiteral("Tessam"));
  EXPECT_EQ(Exch->PatID(), QStringLiteral("Z0042"));
  EXPECT_NE(Exch->BPInfoLib()._ModeFlags[10], 0) << "flag 10 is kept";
  EXPECT_EQ(Exch->BPInfoLib()._ModeFlags[3], 0) << "the other flags are the defaults";
  EXPECT_NE(Exch->BPInfoLib()._ModeFlags[0], 0);
  // The record must point to the component's own additional record, not to one of the library's.
  EXPECT_EQ(Exch->BPInfoLib()._AddBPInfoP, &Exch->AddBPInfo());
}

TEST_F(MonitorExchTest, TheRecordRefusesTextsAndPortsThatDoNotFit) {
  // Eight characters are the most an identifier may have, and the ninth is refused; for the name
  // the limit is sixteen.
  EXPECT_NO_THROW(Exch->SetPatID(QStringLiteral("12345678")));
  EXPECT_THROW(
      {
        try {
          Exch->SetPatID(QStringLiteral("123456789"));
        } catch (const TMonitorExchError& e) {
          EXPECT_STREQ(e.what(), "PatID string is too long");
          // Thrown again so that the outer check sees the exception. The inner catch is there only
          // to compare the text.
          throw;
        }
      },
      TMonitorExchError);
  EXPECT_EQ(Exch->PatID(), QStringLiteral("12345678")) << "the record keeps its value";
  EXPECT_NO_THROW(Exch->SetPatName(QString(16, u'N')));
  EXPECT_THROW(Exch->SetPatName(QString(17, u'N')), TMonitorExchError);
  // Both ends of the range belong to it: 0 and 256 are taken, -1 and 257 are not.
  for (int port : {0, 256}) EXPECT_NO_THROW(Exch->SetPortNumber(port)) << port;
  for (int port : {-1, 257}) EXPECT_THROW(Exch->SetPortNumber(port), TMonitorExchError) << port;
  // The last port taken in the loop; the refused ones left it unchanged.
  EXPECT_EQ(Exch->PortNumber(), 256);
}

TEST_F(MonitorExchTest, CapabilitiesDecideWhatTheFlagsRead) {
  // The capabilities must be changed before the open, because the component reads them then.
  Lib.Bounds._UseThreshold = SFX_FALSE;
  Lib.Bounds._IsChildMode = SFX_FALSE;
  Lib.Bounds._DisAutoVerif = SFX_TRUE;
  Exch->OpenMonitor();
  // Setting a threshold is not an error on such a monitor, but reading gives 20 and not 55.
  Exch->SetVrfThreshold(55);
  EXPECT_EQ(Exch->VrfThreshold(), 20) << "a monitor without a threshold reads 20";
  Exch->SetChildModeFlag(true);
  EXPECT_FALSE(Exch->ChildModeFlag());
  EXPECT_EQ(Exch->BPInfoLib()._ModeFlags[3], 0) << "a monitor without child mode keeps it off";
  Exch->SetAutoVerifFlag(true);
  // Flag 14 is the reverse of the property: 0 means that the automatic verification is on, and
  // SFX_TRUE that it is off.
  EXPECT_EQ(Exch->BPInfoLib()._ModeFlags[14], 0);
  EXPECT_TRUE(Exch->AutoVerifFlag());
  Exch->SetAutoVerifFlag(false);
  EXPECT_EQ(Exch->BPInfoLib()._ModeFlags[14], SFX_TRUE);
  EXPECT_FALSE(Exch->AutoVerifFlag());
}

TEST_F(MonitorExchTest, TheStartDropsSecondsAndAnImpossibleDateReadsAsNone) {
  Exch->SetDateTimeInit(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 41)));
  EXPECT_EQ(Exch->DateTimeInit(), QDateTime(QDate(2024, 2, 29), QTime(23, 59)));
  // The record holds whole minutes: 23:59 is 1439, which leaves no place for the 41 seconds.
  EXPECT_EQ(Exch->BPInfoLib()._TimeInit, 23 * 60 + 59);
  // Day, month, year: the 31st of February. It must read as an invalid value and not move on to
  // March.
  Lib.Monitor._DateInit = {31, 2, 2024};
  Exch->OpenMonitor();
  EXPECT_FALSE(Exch->DateTimeInit().isValid());
}

TEST_F(MonitorExchTest, CloseForgetsTheOpenAndTheExchangeMode) {
  Exch->SetExchangeMode(emReading);
  // State 17 counts as opened in reading, so there is an open monitor to forget.
  Lib.Operations["BeginOpenMonitor"].State = 17;
  Exch->OpenMonitor();
  Exch->CloseMonitor();
  EXPECT_FALSE(Exch->MonitorOpened());
  // Back to 7, the state the component also shows when nothing was opened yet.
  EXPECT_EQ(Exch->OpenedState(), 7);
  EXPECT_EQ(Exch->ExchangeMode(), emNone);
}

// ---- Online measurement -----------------------------------------------------------------------------

class OnlineTest : public MonitorExchTest {
 protected:
  void SetUp() override {
    // The base builds Exch, so it has to run first. If the open fails, the assertion keeps the
    // test body from running.
    MonitorExchTest::SetUp();
    ASSERT_TRUE(Exch->OpenOnLine(false));
  }
};

TEST_F(OnlineTest, TheProtectivePauseIsWaitedOutWithAPauseBetweenStarts) {
  // Three refusals and then a start that is taken: four starts, three reports of the pause and
  // three gaps between starts.
  Lib.MeasStates = {18, 18, 18, 0};
  QList<int> detected;
  Exch->OnProtectPauseDetect = [&](int elapsed, bool&) { detected << elapsed; };
  Exch->SetProtectRetryPause(1000);
  EXPECT_TRUE(Exch->RunMeasureCycle(mrUnconditional));
  ASSERT_EQ(Lib.MeasStartTimes.size(), 4u) << "the start is repeated until the monitor takes it";
  // Starts at the second entry, since each gap needs the one before it. The clock moves only by
  // sleeping, so a gap proves that the component slept.
  for (std::size_t i = 1; i < Lib.MeasStartTimes.size(); ++i)
    EXPECT_GE(Lib.MeasStartTimes[i] - Lib.MeasStartTimes[i - 1], 1000) << "a busy monitor is not asked again at once";
  EXPECT_EQ(detected.size(), 3);
  EXPECT_GT(Clock.Processed, 0) << "the window stays alive while it waits";
}

TEST_F(OnlineTest, TheOwnersBreakDuringThePauseEndsInUserBreak) {
  Lib.MeasStates = {18, 18, 18, 18, 0};
  int calls = 0;
  // The first report lets the wait go on and the second one stops it, so two starts are made and
  // the rest of the queue stays unused.
  Exch->OnProtectPauseDetect = [&](int, bool& stop) { stop = ++calls == 2; };
  EXPECT_FALSE(Exch->RunMeasureCycle(mrConditional));
  EXPECT_EQ(Lib.MeasStartTimes.size(), 2u);
  EXPECT_EQ(Lib.TakeCalls().filter(QStringLiteral("RunReason")).first(), QStringLiteral("RunReasonBPMeasCycle 1"));
}

TEST_F(OnlineTest, ThePauseIsGivenUpWhenProtectPausePasses) {
  // Long enough not to run out: an empty queue counts as a start that was taken and would end the
  // wait with success.
  Lib.MeasStates = std::deque<uint8_t>(100, 18);
  Exch->SetProtectPause(5000);
  Exch->SetProtectRetryPause(1000);
  const int64_t start = Clock.Now;
  EXPECT_FALSE(Exch->RunMeasureCycle(mrUnconditional));
  EXPECT_LE(Lib.MeasStartTimes.back() - start, 5000) << "no start after the pause was given up";
  // With a retry each 1000 in a pause of 5000 at least five starts must fit; fewer would mean that
  // it gave up too early.
  EXPECT_GE(Lib.MeasStartTimes.size(), 5u);
}

TEST_F(OnlineTest, WithoutAProtectivePauseTheStartIsTriedOnce) {
  // The second entry would be taken, so a retry would show both in the result and in the number of
  // starts.
  Lib.MeasStates = {18, 0};
  Exch->SetProtectPause(0);
  EXPECT_FALSE(Exch->RunMeasureCycle(mrUnconditional));
  EXPECT_EQ(Lib.MeasStartTimes.size(), 1u);
}

TEST_F(OnlineTest, AMeasurementIsWaitedForWithTheElapsedShareAsProgress) {
  Lib.MeasStates = {0};
  ASSERT_TRUE(Exch->RunMeasureCycle(mrUnconditional));
  // Set after the start, so that the wait can end only by its own time limit.
  Lib.MeasPolls = -1;  // never ends
  std::map<int, int64_t> reported;
  // emplace keeps the first time at which a percent was seen; later reports of the same value do
  // not overwrite it.
  Exch->OnChangePercent = [&](uint8_t, uint8_t p) { reported.emplace(p, Clock.Now); };
  const int64_t start = Clock.Now;
  EXPECT_FALSE(Exch->WaitMeasureCycle(true)) << "200 s pass with the measurement still running";
  // Has to stop the test when 50 is absent, because the lookup below would add an entry with time
  // 0.
  ASSERT_TRUE(reported.count(50));
  // The share is that of the time measured at the last poll, 250 ms before.
  EXPECT_GE(reported[50] - start, 100000) << "50 % after 100 of 200 seconds";
  EXPECT_LE(reported[50] - start, 100000 + 250);
  EXPECT_GE(Clock.Now - start, 200000);
  // Leaves room for the polling step: the limit is noticed at a poll and not at the exact moment.
  EXPECT_LE(Clock.Now - start, 200000 + 500);
}

TEST_F(OnlineTest, AMeasurementThatEndsGivesItsStateAndACancelEndsTheWait) {
  Lib.MeasStates = {0};
  ASSERT_TRUE(Exch->RunMeasureCycle(mrUnconditional));
  // Three polls answer true and the fourth ends the wait. The state is still the 0 left by the
  // start, hence success.
  Lib.MeasPolls = 3;
  EXPECT_TRUE(Exch->WaitMeasureCycle(false));
  Lib.MeasStates = {0};
  ASSERT_TRUE(Exch->RunMeasureCycle(mrUnconditional));
  // The measurement never ends by itself, so only the break from OnProcessing can finish the wait.
  Lib.MeasPolls = -1;
  Exch->OnProcessing = [this](uint8_t) { Exch->UserBreak(); };
  const int64_t start = Clock.Now;
  EXPECT_FALSE(Exch->WaitMeasureCycle(false));
  EXPECT_LT(Clock.Now - start, 1000) << "the cancel ends the wait at once";
}

TEST_F(OnlineTest, ResultsAfterAMeasurement) {
  // State 17 is a success here, as it is for an open in reading mode.
  Lib.Operations["ReadBPDataOnline"].State = 17;
  EXPECT_TRUE(Exch->GetBPDataOnline());
  // Replaces the whole entry, so the start itself now fails and nothing is polled.
  Lib.Operations["ReadBPDataOnline"] = Refuses(44);
  EXPECT_FALSE(Exch->GetBPDataOnline());
  EXPECT_EQ(Exch->CurrentWizardState(), 44) << "a refused start gives its state";
  // No entry is set for it, so it ends in 0. The refused read before it does not hinder it.
  EXPECT_TRUE(Exch->UpdateMonitor());
}

// Uses the plain fixture, where no open has been made. The refusal must come from the component
// itself: the fake would have taken the start and noted its time.
TEST_F(MonitorExchTest, AMeasurementNeedsAnOpenMonitor) {
  EXPECT_FALSE(Exch->RunMeasureCycle(mrUnconditional));
  EXPECT_TRUE(Lib.MeasStartTimes.empty());
}

}  // namespace
}  // namespace pulvo::test
