// The measurement dialog's flows over a device library of the tests' own (the exchange component's test
// library): which download states count as success, the append mode of the work file, a refused
// interface, a cancel during the monitor's protective pause, and the dialog's buttons and status line.
#include "exchange/tests/fake_monitor_library.h"
#include "settings/bp_config.h"
#include "wait_change_form.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace pulvo {
namespace {

using test::Ends;
using test::FakeMonitorLibrary;

// One application for the whole process, created by the first test that needs it; its argc and
// argv must live as long as it does.
QApplication& App() {
  static int argc = 1;
  static char name[] = "wait_change_test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

constexpr int kPort = 200;

// Drives the dialog's flow without showing the dialog. The library is a fake and the services are
// stubs that succeed, so a test changes only the one answer it is about.
class WaitChangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    SystemOptions.PossiblePortDeviceType = 2 | 4 | 8 | 32;
    Lib.Interfaces = {FakeMonitorLibrary::Interface(1, pdt_COM, kPort, 0x1E, "COM200")};
    Lib.BuildDevInterfaceList({0xFF, 0xFF});
    Form = std::make_unique<TWaitChangeForm>(nullptr, &Lib);
    Form->CurrentPortDeviceType = pdt_COM;
    Form->CurrentPortNumber = kPort;
    // No pauses, so a flow takes only as long as its own steps.
    Form->ClosePause = Form->ProgrammingPause = Form->VascularReadingPause = Form->QualityReadingPause = 0;
    Form->PortWait = 300;
    Form->PortPoll = 20;
    TWaitChangeServices& s = Form->Services;
    s.StopMonitoring = [] { return true; };
    s.CanRunOnline = [] { return true; };
    s.SetCachePath = [](const QString&) { return true; };
    s.SetCloseMonitorAfterSaveKVFFile = [](bool) { return true; };
    s.SetCloseMonitorAfterInit = [](bool) { return true; };
    s.BPMeasCycleInProgress = [] { return false; };
    s.StopMeasCycle = [] { return true; };
    // A fixed identifier, so that a test can recognise it in the data programmed into the monitor.
    s.NewExamId = [] { return QStringLiteral("Y3F07"); };
    s.ChooseInterface = [](const TInterfacePortFilter&, TPortDeviceType& kind, int16_t& port) {
      kind = pdt_COM;
      port = kPort;
      return true;
    };
    Form->MonitorExch().SetProtectRetryPause(10);
    WorkFile = dir_.filePath(QStringLiteral("TMP_ARVO.kvf"));
  }
  // Runs the vascular flow as the dialog does (without showing it).
  bool RunVascular(TBPInfoLib* record) {
    // A record means that the monitor is programmed with it first; null means that the readings
    // are only fetched. RunChange returns when the flow has ended, so the result can be read
    // straight after it.
    Form->FKVFFileName = WorkFile;
    Form->FBPInfoLib = record;
    Form->FReInit = record != nullptr;
    Form->OnRunMonitorExch = [](TWaitChangeForm& f) { return f.RunArvMonitorExch(); };
    Form->RunChange();
    return Form->MeasResult();
  }
  QString Status() const { return Form->InfoL->text(); }

  // Declared before Form, which holds a pointer to it: members are destroyed in reverse order, so
  // the form goes first.
  FakeMonitorLibrary Lib;
  std::unique_ptr<TWaitChangeForm> Form;
  QString WorkFile;

 private:
  QTemporaryDir dir_;
};

// State 2 fails although its status line says that data was saved; the outcome follows the state,
// not whether a file was written.
TEST_F(WaitChangeTest, ADownloadThatWasCancelledIsAFailureOfTheVascularFlow) {
  struct Case {
    uint8_t state;
    bool success;
    const char* status;
  } cases[] = {
      {3, true, "Data has been saved in file \"TMP_ARVO.kvf\""},
      {0, true, "Ok"},
      {2, false, "Downloading cancelled. Data saved"},
  };
  for (const Case& c : cases) {
    Lib.Operations[QStringLiteral("Save")] = Ends(c.state);
    EXPECT_EQ(RunVascular(nullptr), c.success) << int(c.state);
    EXPECT_EQ(Status(), QLatin1String(c.status)) << int(c.state);
    if (!c.success) {
      EXPECT_TRUE(Form->CloseBtn->isEnabled()) << "after a failure only Close is active";
      EXPECT_FALSE(Form->CancelBtn->isEnabled());
    }
    // Closes the monitor so that the next case starts from the same point as the first.
    Form->MonitorExch().CloseMonitor();
  }
}

TEST_F(WaitChangeTest, TheWorkFileIsRewrittenForANewPatientOrANewFileAndAddedToOtherwise) {
  TBPInfoLib record;
  LibStrPCopy(record._PatName, "Okafor");
  record._PatAge = 47;
  ASSERT_TRUE(RunVascular(&record)) << Status().toStdString();
  EXPECT_EQ(Lib.Programmed._PatAge, 47);
  EXPECT_EQ(QString::fromLatin1(Lib.Programmed._PatID), QStringLiteral("Y3F07")) << "a new identifier";
  // The flow changes the caller's record through the pointer, so the interval can be checked here.
  EXPECT_EQ(record._MeasIntervActive, Lib.Bounds._MaxMeasInterv) << "the monitor measures only when asked";
  // Creates an empty work file, whose mere existence turns the next run without a record to
  // adding. The temporary QFile closes it at the end of the statement.
  QFile(WorkFile).open(QIODevice::WriteOnly);
  ASSERT_TRUE(RunVascular(nullptr));
  // The file is still there, so this run shows that a record outweighs an existing file.
  ASSERT_TRUE(RunVascular(&record));
  EXPECT_EQ(Lib.AppendModes, (std::vector<bool>{false, true, false}))
      << "no file: rewrite; a file of this exam: add; a programmed monitor: rewrite";
}

TEST_F(WaitChangeTest, ARefusedInterfaceIsNamed) {
  Lib.UnselectableInterfaces = {{pdt_COM, kPort}};
  TBPInfoLib record;
  LibStrPCopy(record._PatName, "Okafor");
  record._PatAge = 47;
  EXPECT_FALSE(RunVascular(&record));
  // The refusal has to end the flow before the monitor is programmed.
  EXPECT_FALSE(Lib.Calls.contains(QStringLiteral("SetupMonitorCheckingID")));
}

TEST_F(WaitChangeTest, CancelDuringTheProtectivePauseEndsWithTheUserBreak) {
  // Enough repeated answers to keep the monitor in its pause until Cancel is clicked; the pause of
  // 60000 set next is likewise far longer than the 150 ms timer.
  Lib.MeasStates = std::deque<uint8_t>(400, 18);
  Form->MonitorExch().SetProtectPause(60000);
  // RunVascular blocks below, so this has to be scheduled beforehand; it runs from the event loop
  // inside the flow.
  QTimer::singleShot(150, Form.get(), [this] {
    EXPECT_EQ(Form->InfoL->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_TRUE(Status().startsWith(QStringLiteral("Protective pause < 30 sec..."))) << Status().toStdString();
    Form->CancelBtn->click();
  });
  EXPECT_FALSE(RunVascular(nullptr));
  EXPECT_EQ(Status(), QStringLiteral("Operation aborted by user"));
}

TEST_F(WaitChangeTest, TheDialogRefusesToCloseWhileAFlowRuns) {
  // The checks sit inside the flow itself, the only time when closing must be refused.
  Form->OnRunMonitorExch = [](TWaitChangeForm& f) {
    EXPECT_FALSE(f.close()) << "Cancel ends the flow first";
    EXPECT_TRUE(f.CancelBtn->isEnabled());
    EXPECT_FALSE(f.CloseBtn->isEnabled());
    return true;
  };
  Form->RunChange();
  // The true returned by the flow arrives here, so the refused close did not turn it into a
  // failure.
  EXPECT_TRUE(Form->MeasResult());
}

}  // namespace
}  // namespace pulvo
