// The exchange wizard and the main window's "Download" over the real device library and a simulated
// monitor on a pseudo-terminal (the simulator program, started per test), pointed at by COM port 200.
#include "exch_dialog_form.h"
#include "exchange/monitor_exch.h"
#include "exchange/interface_list_form.h"
#include "frame_fixture.h"
#include "examination/exam_form.h"
#include "main_form.h"
#include "startup.h"
#include "exchange/tests/simulator_process.h"
#include "util/codepage.h"

#include <QButtonGroup>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QApplication>
#include <QLineEdit>

namespace pulvo::test {
namespace {

constexpr int kSimPort = 200;

// The simulator program serving a recording until it is stopped.
class Simulator {
 public:
  // record: a sample recording of the sample generator, cut to the hours; a measurement takes measureMs.
  bool Start(int record, int hours, int measureMs = 2000) {
    return FProcess.Start(QStringLiteral(PULVO_MONITORSIM),
                          {QStringLiteral("--record"), QString::number(record), QStringLiteral("--hours"),
                           QString::number(hours), QStringLiteral("--measure"), QString::number(measureMs)},
                          kSimPort);
  }

 private:
  SimulatorProcess FProcess;
};

// The readings of a data file, through the real library; -1 when it does not open.
int ReadingsInFile(const QString& path) {
  const int32_t h = ::OpenKVFFile(ToLibPath(path).c_str());
  if (h <= 0) {
    ADD_FAILURE() << path.toStdString() << " does not open: state " << int(::GetCurrentWizardState());
    return -1;
  }
  const int count = ::GetMeasCount(h);
  ::FreeKVFFile(h);
  return count;
}

class SimulatorWizardTest : public SettingsSandbox {
 protected:
  void SetUp() override {
    SettingsSandbox::SetUp();
    Archive = MakeFolder(QStringLiteral("program/KVF"));
    ASSERT_TRUE(Sim.Start(1, 2));
  }
  Simulator Sim;
  MessageRecorder Boxes;
  QString Archive;
};

TEST_F(SimulatorWizardTest, TheMonitorIsReadIntoTheArchive) {
  TExchDialogForm form;
  form.ChooseInterface = [](const TInterfacePortFilter&, TPortDeviceType& kind, int16_t& port) {
    kind = pdt_COM;
    port = kSimPort;
    return true;
  };
  form.SetFilePath(Archive);
  form.SetExchangeMode(emReading);
  form.BeginMess();
  form.show();
  form.Next();
  ASSERT_EQ(form.Pages->currentWidget(), form.StatePage) << form.MessageLabel->text().toStdString();
  EXPECT_TRUE(form.StateMonitorCaption->text().startsWith(QStringLiteral("Monitor: "))) << form.StateMonitorCaption->text().toStdString();
  const QString id = form.vTestID->text();
  EXPECT_EQ(id.size(), 8) << "the identifier the monitor was programmed with";
  const int readings = form.vNTrial->text().toInt();
  EXPECT_GT(readings, 0);

  QList<int> percents;
  QObject::connect(form.Gauge, &QProgressBar::valueChanged, [&](int p) { percents << p; });
  form.Next();
  EXPECT_TRUE(form.ExchangeResult()) << form.MessageLabel->text().toStdString();
  EXPECT_EQ(form.CaptionLabel->text(), QStringLiteral("Data has been saved in file \"%1.kvf\"").arg(id));
  EXPECT_FALSE(percents.isEmpty()) << "the read shows its progress";
  form.Next();
  const QString file = Archive + id + QStringLiteral(".kvf");
  EXPECT_EQ(form.FileName(), file);
  EXPECT_EQ(ReadingsInFile(file), readings) << "every reading of the monitor is in the file";
}

TEST_F(SimulatorWizardTest, AReadIntoAnExistingFileWithANewIdentifierKeepsTheOldFile) {
  const QString old = Archive + QStringLiteral("SIM00002.kvf");
  WriteFile(old, "the patient's earlier file");
  TExchDialogForm form;
  form.ChooseInterface = [](const TInterfacePortFilter&, TPortDeviceType& kind, int16_t& port) {
    kind = pdt_COM;
    port = kSimPort;
    return true;
  };
  form.AskAppendMode = [](const QString&) { return uint8_t{amNewFile}; };
  form.SetOnGetNewID([](QString& id) { id = QStringLiteral("Y3F07"); });
  form.SetFilePath(Archive);
  form.SetExchangeMode(emReading);
  form.BeginMess();
  form.show();
  form.Next();
  form.Next();
  ASSERT_TRUE(form.ExchangeResult()) << form.MessageLabel->text().toStdString();
  form.Next();
  EXPECT_EQ(form.FileName(), Archive + QStringLiteral("Y3F07.kvf"));
  EXPECT_GT(ReadingsInFile(Archive + QStringLiteral("Y3F07.kvf")), 0);
  QFile kept(old);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("the patient's earlier file"));
}

TEST_F(SimulatorWizardTest, TheMonitorIsProgrammedForANewPatient) {
  const auto chooseSimulator = [](const TInterfacePortFilter&, TPortDeviceType& kind, int16_t& port) {
    kind = pdt_COM;
    port = kSimPort;
    return true;
  };
  {
    TExchDialogForm form;
    form.ChooseInterface = chooseSimulator;
    form.SetOnGetNewID([](QString& id) { id = QStringLiteral("Y3F09"); });
    form.SetFilePath(Archive);
    form.SetExchangeMode(emProgramming);
    form.BeginMess();
    form.show();
    form.Next();
    ASSERT_EQ(form.Pages->currentWidget(), form.StatePage) << form.MessageLabel->text().toStdString();
    EXPECT_EQ(form.CaptionLabel->text(), QStringLiteral("Monitor contains data: Data will be deleted. Continue?"));
    form.Next();
    ASSERT_EQ(form.Pages->currentWidget(), form.ProgPage);
    EXPECT_EQ(form.IdEdit->text(), QStringLiteral("Y3F09"));
    form.NameEdit->setText(QStringLiteral("Petrova"));
    // A start the monitor accepts at any hour.
    form.DayFromEdit->setTime(QTime(0, 0));
    form.DayToEdit->setTime(QTime(23, 59));
    form.TimeEdit->setTime(QTime::currentTime());
    form.Next();
    ASSERT_TRUE(form.ExchangeResult()) << form.MessageLabel->text().toStdString() << " "
                                       << Boxes.Texts().join(u'|').toStdString();
    EXPECT_EQ(form.CaptionLabel->text(), QStringLiteral("Monitor uploaded"));
    form.Next();
  }
  // The monitor now carries the new patient.
  TExchDialogForm form;
  form.ChooseInterface = chooseSimulator;
  form.SetOnGetNewID([](QString& id) { id = QStringLiteral("Y3F10"); });
  form.SetFilePath(Archive);
  form.SetExchangeMode(emProgramming);
  form.BeginMess();
  form.show();
  form.Next();
  ASSERT_EQ(form.Pages->currentWidget(), form.StatePage) << form.MessageLabel->text().toStdString();
  EXPECT_EQ(form.vTestID->text(), QStringLiteral("Y3F09"));
  EXPECT_EQ(form.vPatName->text(), QStringLiteral("Petrova"));
  EXPECT_EQ(form.vNTrial->text(), QStringLiteral("0"));
  form.reject();
}

// Online measurements of TMonitorExch: one measurement with its result, and a start during the monitor's
// busy time, which is repeated with pauses until the monitor takes it or the user gives up. A measurement
// takes the simulated monitor 5 s, so that the start that follows another certainly finds it measuring
// (however long a busy machine keeps this program from the next call).
class SimulatorOnlineTest : public SettingsSandbox {
 protected:
  void SetUp() override {
    SettingsSandbox::SetUp();
    ASSERT_TRUE(Sim.Start(1, 2, 5000));
    Exch.SetPortNumber(kSimPort);
    ASSERT_TRUE(Exch.OpenOnLine(false)) << int(Exch.CurrentWizardState());
  }
  Simulator Sim;
  TMonitorExch Exch;
};

TEST_F(SimulatorOnlineTest, AMeasurementAndItsResult) {
  ASSERT_TRUE(Exch.RunMeasureCycle(mrUnconditional)) << int(Exch.CurrentWizardState());
  EXPECT_TRUE(Exch.WaitMeasureCycle(false));
  EXPECT_TRUE(Exch.GetBPDataOnline()) << int(Exch.CurrentWizardState());
  TMeasRecLib reading;
  ASSERT_NE(::GetLastBPData(&reading), SFX_FALSE);
  EXPECT_GT(reading._SYS, reading._DIA);
}

TEST_F(SimulatorOnlineTest, AStartWhileTheMonitorMeasuresWaitsForIt) {
  ASSERT_TRUE(Exch.RunMeasureCycle(mrUnconditional));
  QElapsedTimer clock;
  clock.start();
  int detected = 0;
  Exch.SetProtectRetryPause(300);
  Exch.OnProtectPauseDetect = [&](int, bool&) { ++detected; };
  EXPECT_TRUE(Exch.RunMeasureCycle(mrUnconditional)) << int(Exch.CurrentWizardState());
  const qint64 waited = clock.elapsed();
  EXPECT_GE(detected, 1) << "the monitor refused while it measured";
  EXPECT_LE(detected, waited / 300 + 1) << "a refused start is repeated only after a pause";
  EXPECT_TRUE(Exch.WaitMeasureCycle(false));

  ASSERT_TRUE(Exch.RunMeasureCycle(mrUnconditional));
  Exch.OnProtectPauseDetect = [](int, bool& stop) { stop = true; };
  EXPECT_FALSE(Exch.RunMeasureCycle(mrUnconditional));
  EXPECT_EQ(Exch.CurrentWizardState(), 18) << "the library's refusal";
}

// Pulvowin started over the real library: "Download" chooses the simulator in the connection dialog, reads
// it into the archive and opens the new file.
class SimulatorProgramTest : public SimulatorWizardTest {
 protected:
  void SetUp() override {
    SimulatorWizardTest::SetUp();
    TStartupServices services = TStartupServices::Default();
    services.IsGuestUser = [] { return false; };
    services.CatalogueFolder = QStringLiteral(PULVO_TEST_CATALOGUES);
    Startup = std::make_unique<TStartup>(services);
    ASSERT_TRUE(Startup->Start());
    SystemOptions.ArcPath = Archive;
    SystemOptions.PossiblePortDeviceType = 1 << pdt_COM;
    SaveSystemSettings();
  }
  void TearDown() override {
    Startup.reset();
    SimulatorWizardTest::TearDown();
  }
  std::unique_ptr<TStartup> Startup;
};

TEST_F(SimulatorProgramTest, DownloadReadsTheMonitorAndOpensTheNewFile) {
  TMainForm* main = Forms().MainForm;
  ASSERT_NE(main, nullptr);
  bool listed = false;
  bool noComInterface = false;
  QTimer driver;
  QElapsedTimer deadline;
  deadline.start();
  bool pending = false;
  const auto click = [&](QAbstractButton* button) {
    pending = true;
    QTimer::singleShot(0, button, [&pending, button] {
      pending = false;
      button->click();
    });
  };
  QObject::connect(&driver, &QTimer::timeout, [&] {
    if (pending) return;
    if (deadline.elapsed() > 60000) driver.stop();
    if (TfrInterfaceList* list = InterfaceListDialog(); list != nullptr && list->isVisible()) {
      if (list->SearchRunning()) return;
      // The classic view's "COM" choice lists the COM ports.
      if (list->SelectedInterfaceIndex() != 0) {
        if (QAbstractButton* com = list->TypeButtons->button(0)) click(com);
        return;
      }
      for (int row = 0; row < list->ListView->count(); ++row) {
        if (list->ListView->item(row)->text() == QStringLiteral("COM%1").arg(kSimPort)) {
          list->ListView->setCurrentRow(row);
          listed = true;
          click(list->OkButton);
          return;
        }
      }
      noComInterface = true;
      click(list->CancelButton);
      return;
    }
    TExchDialogForm* wizard = Forms().ExchDialogForm;
    // What the main window asks after opening the new file (the aorta length of a record with raw
    // records) is not this test's: it is closed.
    if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget()); other != nullptr && other != wizard) {
      pending = true;
      QTimer::singleShot(0, other, [&pending, other] {
        pending = false;
        other->reject();
      });
      return;
    }
    if (wizard == nullptr || !wizard->isVisible()) return;
    if (noComInterface && wizard->CancelBtn->isEnabled()) {
      click(wizard->CancelBtn);
      return;
    }
    if (wizard->NextBtn->isEnabled()) click(wizard->NextBtn);
  });
  driver.start(20);
  QSignalSpy opened(main, &TMainForm::OpenFileCompleted);
  main->MonitorGetDataExecute();
  // The simulator's port is given to the library as COM200: a list without it is a fault, not a reason to skip.
  ASSERT_FALSE(noComInterface) << "the connection dialog lists no COM" << kSimPort << " (the simulator's port)";
  EXPECT_TRUE(listed);
  ASSERT_TRUE(!opened.isEmpty() || opened.wait(10000)) << "the new file is opened";
  driver.stop();
  TExamForm* exam = main->ExamForm();
  ASSERT_NE(exam, nullptr);
  EXPECT_EQ(QFileInfo(exam->FFileName).absolutePath(), QDir(Archive).absolutePath());
  EXPECT_GT(::GetMeasCount(exam->GetFileHandle()), 0);
}

}  // namespace
}  // namespace pulvo::test
