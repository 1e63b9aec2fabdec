// The measurement dialog's two flows over the real device library and a simulated monitor on a
// pseudo-terminal (the simulator program, started per test), pointed at by COM port 200: the vascular
// flow through Arvelo's main window appends each new reading to the exam's work file, and the quality flow
// through PulvoQuality's window shows the reading's values and curves; single mode asks before the start
// that clears the monitor's memory.
#include "arv_main_form.h"
#include "arv_startup.h"
#include "arv_patient_panel.h"
#include "controls/bp_spin_edit.h"
#include "controls/signals/plot_chart.h"
#include "controls/signals/signal_scales.h"
#include "exchange/interface_order.h"
#include "qu_main_form.h"
#include "qu_startup.h"
#include "settings/bp_config.h"
#include "exchange/tests/simulator_process.h"
#include "ui/message_box.h"
#include "util/codepage.h"
#include "wait_change_form.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <sfygox/sfygox.h>

namespace pulvo {
namespace {

// The simulator is started for this port and every interface choice in the tests answers with it;
// the two must agree or the flow finds no monitor.
constexpr int kSimPort = 200;

// QApplication keeps references to argc and argv, so both are static and outlive it. The one
// instance serves all the tests of the process and is never deleted.
QApplication& App() {
  static int argc = 1;
  static char name[] = "measurement_sim_test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// The simulator program serving a table-driven monitor until it is stopped.
class Simulator {
 public:
  bool Start(int measureMs) {
    return FProcess.Start(QStringLiteral(PULVO_MONITORSIM),
                          {QStringLiteral("--model"), QStringLiteral("3"), QStringLiteral("--record"), QStringLiteral("1"),
                           QStringLiteral("--hours"), QStringLiteral("1"), QStringLiteral("--measure"),
                           QString::number(measureMs)},
                          kSimPort);
  }

 private:
  test::SimulatorProcess FProcess;
};

// Gives each test its own folders, settings, simulator and dialog. The flows run inside the call
// that starts them, so message boxes and failures are answered by handlers and collected in Boxes
// and Failures, which the tests examine afterwards.
class MeasurementSimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    ASSERT_TRUE(dir_.isValid());
    for (const char* sub : {"program", "config", "data", "machine", "KVF"}) QDir().mkpath(dir_.filePath(QLatin1String(sub)));
    // The folders are redirected before the settings are first reset and saved, so the test works
    // on a store in its temporary directory.
    qputenv("PULVO_PROGRAM_DIR", QFile::encodeName(dir_.filePath(QStringLiteral("program"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir_.filePath(QStringLiteral("data"))));
    qputenv("PULVO_MACHINE_CONFIG_DIR", QFile::encodeName(dir_.filePath(QStringLiteral("machine"))));
    ResetAllSettings();
    SystemOptions.ArcPath = dir_.filePath(QStringLiteral("KVF"));
    // Adds the COM bit and keeps the kinds already allowed.
    SystemOptions.PossiblePortDeviceType |= static_cast<int32_t>(PortKindBit(pdt_COM));
    // Kept in the store: the programming reloads the settings when it takes a new identifier.
    SaveAllSettings();
    previous_ = SetMessageBoxHandler([this](QWidget*, const QString& text, const QString&, unsigned flags) {
      Boxes << text;
      // The low four bits of the flags hold the set of buttons. A box with only OK gets IDOK; any
      // other gets Answer, which is IDNO unless a test changes it.
      return (flags & 0x0F) == MB_OK ? IDOK : Answer;
    });
    ::SetIProtocolVersions(4);
    // A fatal failure here skips the test body, but TearDown still runs.
    ASSERT_TRUE(Sim.Start(400));
    // The interface dialog builds the library's list of interfaces before a measurement.
    ::BuildDevInterfaceList(nullptr);
    TInterfacePortFilter filter = MeasurementFilter();
    ::BuildDevInterfaceList(&filter);

    // This is the shared dialog that ConnectArvMainForm's RunMeasurement also uses, so the short
    // pauses and the interface choice set here reach the flows started from the windows.
    TWaitChangeForm& dialog = TheWaitChangeForm();
    dialog.ClosePause = 200;
    dialog.ProgrammingPause = 200;
    dialog.VascularReadingPause = 100;
    dialog.QualityReadingPause = 100;
    dialog.Services.ChooseInterface = [](const TInterfacePortFilter&, TPortDeviceType& kind, int16_t& port) {
      kind = pdt_COM;
      port = kSimPort;
      return true;
    };
    // A failed flow leaves the dialog open with its reason: the test notes it and closes the dialog.
    Watch.setInterval(200);
    // Fires from the event loop that runs while a flow keeps the test waiting. Without the click
    // on Close, a failed flow would leave the dialog open and the test would hang.
    QObject::connect(&Watch, &QTimer::timeout, [this, &dialog] {
      if (dialog.isVisible() && dialog.CloseBtn->isEnabled()) {
        Failures << dialog.InfoL->text();
        dialog.CloseBtn->click();
      }
    });
    Watch.start();
  }
  void TearDown() override {
    // Stopped first, because its handler holds a reference to the dialog that is freed below.
    Watch.stop();
    ::CloseCurrMonitor();
    FreeWaitChangeForm();
    SetMessageBoxHandler(previous_);
    for (const char* name : {"PULVO_PROGRAM_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "PULVO_MACHINE_CONFIG_DIR"})
      qunsetenv(name);
    // Comes after the variables are removed, so the reset no longer sees the temporary folders.
    ResetAllSettings();
  }

  QStringList Boxes, Failures;
  int Answer = IDNO;
  Simulator Sim;
  QTimer Watch;

 private:
  QTemporaryDir dir_;
  MessageBoxHandler previous_;
};

// Opens the file under a handle of its own. -1 means that it could not be opened, which keeps it
// apart from a file with 0 readings.
int ReadingsInFile(const QString& path) {
  const int32_t h = ::OpenKVFFile(ToLibPath(path).c_str());
  if (h <= 0) return -1;
  const int count = ::GetMeasCount(h);
  ::FreeKVFFile(h);
  return count;
}

TEST_F(MeasurementSimTest, TheVascularFlowAppendsEachNewReadingToTheExam) {
  TarvFrmMain window;
  ConnectArvMainForm(window, nullptr);
  // Set after ConnectArvMainForm, which assigns its own ChooseInterface and would overwrite this
  // one. The null passed there leaves the aorta length question unconnected.
  window.ChooseInterface = [](TPortDeviceType& kind, int16_t& port) {
    kind = pdt_COM;
    port = kSimPort;
    return true;
  };
  window.FormShow({});
  window.PatientPanel->FamilyNameEdit->setText(QStringLiteral("Okafor"));
  window.PatientPanel->AgeEdit->SetIsEmpty(false);
  window.PatientPanel->AgeEdit->SetValue(47);
  window.PatientPanel->SexEdit->setCurrentIndex(1);

  window.MeasureBP(vmArm);
  // The failures come first so that a broken flow reports the dialog's own reason and not just a
  // wrong count.
  ASSERT_TRUE(Failures.isEmpty()) << Failures.join(u'|').toStdString();
  ASSERT_TRUE(Boxes.isEmpty()) << Boxes.join(u'|').toStdString();
  TArvInfo& exam = window.Exam();
  ASSERT_EQ(exam.MeasCount(), 1);
  // Noted now, because the file is counted by name once the exam has been closed.
  const QString work = exam.WorkKVFFileName();
  EXPECT_EQ(window.lvMeasList->topLevelItemCount(), 1);
  TBPInfoLib info;
  ASSERT_NE(::GetMeasInfo(exam.KVFFileHandler(), &info), SFX_FALSE);
  EXPECT_EQ(FromLibText(info._PatName).trimmed(), QStringLiteral("Okafor")) << "the monitor was programmed";
  const int first = exam.Meas(0)->MeasNum();
  TMeasRecLib reading;
  ASSERT_NE(::GetMeasRec(exam.KVFFileHandler(), first, &reading), SFX_FALSE);
  EXPECT_GT(reading._SYS, reading._DIA);

  window.MeasureBP(vmArm);
  ASSERT_TRUE(Failures.isEmpty()) << Failures.join(u'|').toStdString();
  ASSERT_EQ(exam.MeasCount(), 2) << "the second reading is appended";
  EXPECT_GT(exam.Meas(1)->MeasNum(), first);
  EXPECT_EQ(window.lvMeasList->topLevelItemCount(), 2);
  EXPECT_EQ(TheWaitChangeForm().MeasReason, mrUnconditional);
  window.Exam().SetMustSave(false);
  ASSERT_TRUE(exam.CloseKVF_());
  // Comparing the count with the last reading's number works because readings are numbered from 1
  // without gaps in this file.
  EXPECT_EQ(ReadingsInFile(work), exam.Meas(1)->MeasNum()) << "the work file holds both readings";
}

TEST_F(MeasurementSimTest, TheQualityFlowShowsTheOnlineValuesAndCurves) {
  TFrmQuMain window;
  window.resize(1000, 700);
  window.show();
  ConnectQualityWindow(window);
  window.actMeasure->trigger();
  ASSERT_TRUE(Failures.isEmpty()) << Failures.join(u'|').toStdString();
  // The reading as the library handed it to the window (it hands each reading once).
  const int sys = window.GridBPParams->item(1, 0)->text().toInt();
  const int dia = window.GridBPParams->item(1, 1)->text().toInt();
  EXPECT_GT(dia, 0) << window.StatusLine->text().toStdString();
  EXPECT_GT(sys, dia);
  EXPECT_TRUE(window.PanelSignals->isVisible());
  const int32_t p = ::OpenCurrentMeasProcess();
  ASSERT_NE(p, -1) << "the reading's raw record";
  // The sample count is taken before the process is freed; n is used further down.
  const int n = ::GetNumOfSamples(p);
  ::FreeMeasProcess(p);
  const int k = SamplesPerPixel(window.PressureChart->width(), n);
  // The division rounds up, as the first sample is always drawn: 1000 samples at k = 3 give (1000
  // + 2) / 3 = 334 points, from sample 0 to sample 999.
  EXPECT_EQ(window.PressureChart->Series[0].Count(), (n + k - 1) / k) << "every " << k << "th of " << n << " samples";
  EXPECT_GT(window.CurveChart->Series[0].Count(), 0);
  EXPECT_TRUE(window.actRepeat->isEnabled());

  // No interface is chosen again here; the repeat goes on with the monitor that the first
  // measurement left open.
  window.actRepeat->trigger();
  ASSERT_TRUE(Failures.isEmpty()) << Failures.join(u'|').toStdString();
  EXPECT_TRUE(window.actRepeat->isEnabled()) << "measured again on the open monitor";
}

TEST_F(MeasurementSimTest, SingleModeAsksBeforeTheStartThatClearsTheMonitorsMemory) {
  TFrmQuMain window;
  ConnectQualityWindow(window);
  SetSingleMode(true);
  Answer = IDNO;
  window.actMeasure->trigger();
  // Switched back before the first assertion, since a failing ASSERT leaves the test at once and
  // the mode would carry over to the next one.
  SetSingleMode(false);
  // Exactly one box: the question was put once, and the refusal brought no further message.
  ASSERT_EQ(Boxes.size(), 1);
  EXPECT_TRUE(Boxes[0].contains(QStringLiteral("clears the memory of the monitor"))) << Boxes[0].toStdString();
  EXPECT_FALSE(window.actRepeat->isEnabled()) << "nothing was measured";
  EXPECT_FALSE(TheWaitChangeForm().MonitorExch().MonitorOpened()) << "the monitor was not opened";
  EXPECT_TRUE(Failures.isEmpty()) << "a refusal closes the dialog without an error";
}

}  // namespace
}  // namespace pulvo
