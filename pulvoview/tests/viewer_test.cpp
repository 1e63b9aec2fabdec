// Pulvoview: its command line, its start (no transports, no web-socket link, its own forms), its main
// window without monitor, archive and import actions, its embedded mode and its open dialog's folder.
#include "viewer_start.h"

#include "frame_fixture.h"
#include "main_form.h"
#include "options_form.h"
#include "program_forms.h"
#include "examination/exam_form.h"
#include "examination/patient_page.h"
#include "examination/readings_table.h"
#include "controls/bp_grid.h"
#include "util/file_use.h"
#include "exampages/analysis_page.h"
#include "exampages/regressions_page.h"
#include "exampages/trends_page.h"
#include "controls/charts/bp_chart.h"
#include "signal_pages/raw_record_page.h"
#include "ui/about_prog_form.h"
#include "ui/nav_panel_button.h"
#include "controls/bp_spin_edit.h"
#include "util/translate.h"
#include "name_field_keys.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QSignalSpy>
#include <QLabel>
#include <QTabWidget>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace pulvo::test {
namespace {

// Each row is parsed on its own and both results are compared. In the row with A.kvf, B.kvf and
// "/embedded", the first argument gives the file, the second is not the switch and the third is
// ignored, so File is A.kvf and Embedded stays false.
TEST(ViewerCommandLine, EmbeddedAsFirstOrSecondArgumentAndTheFileFirst) {
  struct Case {
    QStringList arguments;
    QString file;
    bool embedded;
    // Printed when the row fails, as the loop itself does not say which row it was at.
    const char* why;
  } cases[] = {
      {{}, "", false, "nothing given"},
      {{"/embedded"}, "", true, "embedded without a file"},
      {{"/data/A.kvf", "/embedded"}, "/data/A.kvf", true, "a file, embedded"},
      {{"/data/A.kvf"}, "/data/A.kvf", false, "a file"},
      {{"/embedded", "/data/A.kvf"}, "", true, "only a first argument names the file"},
      {{"/data/A.kvf", "/data/B.kvf", "/embedded"}, "/data/A.kvf", false, "a third argument is not looked at"},
      {{"/EMBEDDED"}, "/EMBEDDED", false, "exactly \"/embedded\""},
  };
  for (const Case& c : cases) {
    const TViewerCommandLine line = ParseViewerCommandLine(c.arguments);
    EXPECT_EQ(line.File, c.file) << c.why;
    EXPECT_EQ(line.Embedded, c.embedded) << c.why;
  }
}

// Runs the viewer in two stages, so that a test can prepare files and libraries between them:
// Start builds the forms, then ShowAndLoad shows the window and opens the file of the command
// line. A test on real samples calls RealSample before Start, because the command line needs the
// path, and UseDeviceLibrary after it.
class ViewerTest : public SettingsSandbox {
 protected:
  // The viewer goes first, while the test library and the message recorder still exist. The
  // frame's variant and the program name are shared by the whole process, so they are put back for
  // the tests that follow.
  void TearDown() override {
    Startup.reset();
    FrameVariant() = TFrameVariant();
    TAboutProgForm::SetProgramName(QStringLiteral("Pulvowin"));
    SettingsSandbox::TearDown();
  }
  // Starts the viewer on the command line, over the test library.
  void Start(const QStringList& arguments) {
    // AddExam builds its paths from Archive, so it can be used only after this. The folder's path
    // ends with a slash, as file names are appended to it directly.
    Archive = MakeFolder(QStringLiteral("records"));
    Line = ParseViewerCommandLine(arguments);
    TStartupServices services = TStartupServices::Default();
    services.IsGuestUser = [] { return false; };
    services.CatalogueFolder = QStringLiteral(PULVO_TEST_CATALOGUES);
    // Kept in the fixture because its AfterShow runs later, in ShowAndLoad.
    Variant = ViewerVariant(Line);
    Startup = std::make_unique<TStartup>(services, Variant);
    ASSERT_TRUE(Startup->Start());
    // The start has already made a parameter catalogue of its own (its step "TBPParamManager");
    // this puts one over the test library in its place.
    CreateBPParamManager(Lib);
    Main = Forms().MainForm;
    ASSERT_NE(Main, nullptr);
  }
  // What the start does once the window shows, waiting for an open it starts.
  bool ShowAndLoad() {
    // Returns true once the open has ended, whether or not it succeeded: a missing file also gives
    // true, with no examination form. Tests therefore check ExamForm() separately.
    Main->show();
    // The spy must exist before AfterShow, or a signal sent during that call would be missed.
    QSignalSpy done(Main, &TMainForm::OpenFileCompleted);
    Variant.AfterShow();
    // Without a file no open is started and there is nothing to wait for. With one, a signal
    // already caught is enough; otherwise the wait lasts at most 5 seconds.
    return Line.File.isEmpty() || !done.isEmpty() || done.wait(5000);
  }
  // A copy of a record of the sample archive in the records folder, to be opened by the device library
  // itself (which then also stands behind the parameter catalogue); empty without the sample archive.
  QString RealSample(const char* name, const QString& copyName = QString()) {
    const QDir samples(QStringLiteral(PULVO_TEST_SAMPLES));
    if (!samples.exists(QLatin1String(name))) return QString();
    const QString folder = MakeFolder(QStringLiteral("records"));
    const QString copy = folder + (copyName.isEmpty() ? QLatin1String(name) : copyName);
    // A fatal assertion cannot stand in a function that returns a value, so a failed copy is
    // recorded and the function goes on.
    EXPECT_TRUE(QFile::copy(samples.filePath(QLatin1String(name)), copy));
    // A copy takes over the permissions of its source. These are set to 0604 whatever the sample
    // had, so the owner can write the copy.
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    return copy;
  }
  // After Start: the device library answers the frame and the catalogue.
  void UseDeviceLibrary() {
    // Called before Start this would be lost for the catalogue, which Start puts over the test
    // library.
    SetExamLib(nullptr);
    CreateBPParamManager();
  }
  // Gives an empty array for a file that cannot be opened, just as for an empty one.
  static QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // The file on the disk and the entry in the test library belong together and share exactly the
  // same path, which is the key of the entry.
  QString AddExam(const QString& name) {
    const QString path = Archive + name;
    WriteFile(path);
    Lib.Files[path] = FakeExam{};
    return path;
  }

  // Members are destroyed in reverse order, so the library and the recorder outlive Startup even
  // if TearDown did not reset it.
  FakeLibrary Lib;
  MessageRecorder Boxes;
  std::unique_ptr<TStartup> Startup;
  TViewerCommandLine Line;
  TProgramVariant Variant;
  // Belongs to the program's forms, not to the fixture; valid from Start until TearDown.
  TMainForm* Main = nullptr;
  QString Archive;
};

TEST_F(ViewerTest, StartsWithoutTransportsLinksOrArchiveForms) {
  Start({});
  // The whole list is compared, order included, so a form added, dropped or created at another
  // point fails the test. TChartsSetupForm stands twice because that step occurs twice.
  const QStringList expected = {
      "splash", "translation", "language en", "LoadAllSettings", "SaveAllSettings", "SaveInterfaceSettings",
      "application", "TBPParamManager", "create TMainForm", "create TTestMeasForm", "create TForm2",
      "create TFrmEditExamParam", "create TReportPreviewForm", "create TFrxForm", "create TConclusionEditor",
      "create THL7ReportExportForm", "create TWaitDlgForm", "create TFrmExport", "create TProgressForm",
      "create TReportSetupForm", "create TOptionsForm", "create TEditAnaliseForm", "create TEditEventForm",
      "create TEditMeasForm", "create TChartsSetupForm", "create TChartsSetupForm", "create TSignalsSelectForm",
      "create TExamWizard", "splash closed"};
  EXPECT_EQ(Startup->Steps(), expected);
  // The library logs its calls by name, so a transport that was started would show here.
  EXPECT_FALSE(Lib.Calls.contains(QStringLiteral("InitBTLib")));
  EXPECT_FALSE(Lib.Calls.contains(QStringLiteral("InitHIDLib")));
  EXPECT_EQ(Forms().BPConnect, nullptr) << "no web-socket link";
  EXPECT_NE(Forms().HL7, nullptr);
  EXPECT_TRUE(Forms().SelectFileFromArcForm.isNull());
  EXPECT_TRUE(Forms().CDManagerForm.isNull());
  EXPECT_TRUE(Forms().FrmPack.isNull());
  EXPECT_EQ(QCoreApplication::applicationName(), "Pulvoview");
  EXPECT_EQ(Main->windowTitle(), "Pulvoview");
  EXPECT_EQ(TAboutProgForm::ProgramName(), "Pulvoview");

  // The user settings begin at the export page; the three pages of programming and import are hidden.
  TOptionsForm* options = Forms().OptionsForm;
  options->FormShow();
  EXPECT_EQ(options->PageControl->currentWidget()->objectName(), "TabExpSettings");
  for (int page = 0; page < 3; ++page) EXPECT_FALSE(options->PageControl->isTabVisible(page));
  // The step back from the export page has to skip the hidden indexes 0 to 2 and wrap round to the
  // last page, count() - 1.
  options->DoPrevPageExecute();
  EXPECT_EQ(options->PageControl->currentIndex(), options->PageControl->count() - 1) << "hidden pages passed over";
}

TEST_F(ViewerTest, HasNoMonitorArchiveOrImportActionsAndOpensThroughItsDialog) {
  Start({});
  ASSERT_TRUE(ShowAndLoad());
  Main->UpdateActions();
  for (QAction* action : {Main->MonitorGetData, Main->MonitorSetData, Main->ActGDTImport, Main->ActGDTExport,
                          Main->FileArchive, Main->CDManager, Main->FileImportData}) {
    EXPECT_FALSE(action->isVisible()) << action->objectName().toStdString();
    EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
  }
  // Counted because the loop would also pass if no title matched, for instance after a change of
  // the menu's text.
  int monitorTitles = 0;
  for (const QAction* title : Main->menuBar()->actions()) {
    if (title->text() != TranslateText("&Monitor")) continue;
    ++monitorTitles;
    EXPECT_FALSE(title->isVisible()) << "the monitor menu is hidden";
  }
  EXPECT_EQ(monitorTitles, 1);
  // Asks whether the button would show inside the main window, which does not depend on the window
  // itself being on the screen.
  EXPECT_FALSE(Main->ProgPB->isVisibleTo(Main));
  EXPECT_FALSE(Main->ReadPB->isVisibleTo(Main));

  // Their handlers do nothing, whatever reaches them.
  Main->FileArchiveExecute();
  Main->MonitorGetDataExecute();
  Main->MonitorSetDataExecute();
  Main->ActGDTImportExecute();
  Main->ActGDTExportExecute();
  Main->FileImportDataExecute();
  EXPECT_TRUE(Boxes.Boxes.empty()) << Boxes.Texts().join(u'|').toStdString();
  EXPECT_TRUE(Lib.Calls.filter(QStringLiteral("Import")).isEmpty());

  // The start page's archive button opens a file through the open dialog, which starts in the folder
  // of the last file, also after a restart.
  const QString file = AddExam(QStringLiteral("A0001.kvf"));
  EXPECT_EQ(Main->ArchPB->text(), "Open ABPM test file...");
  QStringList asked;
  // Stands in for the open dialog: it notes the folder the dialog would start in and answers with
  // the record.
  Main->ChooseKvfFile = [&](const QString& folder) {
    asked << folder;
    return file;
  };
  EXPECT_TRUE(Main->FileOpenKVF->isVisible());
  QSignalSpy done(Main, &TMainForm::OpenFileCompleted);
  Main->ArchPB->click();
  ASSERT_TRUE(!done.isEmpty() || done.wait(5000));
  ASSERT_NE(Main->ExamForm(), nullptr);
  EXPECT_EQ(SystemOptions.DialogDir, Archive);
  // Emptied in memory first, so that the value can only come back from the stored settings, as
  // after a restart.
  SystemOptions.DialogDir.clear();
  LoadAllSettings();
  EXPECT_EQ(SystemOptions.DialogDir, Archive) << "kept in the archive settings";
  Main->FileCloseAct->trigger();
  EXPECT_EQ(Main->ExamForm(), nullptr) << "Close File closes the record, the viewer goes on";
  EXPECT_TRUE(Main->isVisible());
  Main->FileOpenKVF->trigger();
  // Only the folder handed to the dialog matters here, and it is noted before the file is opened,
  // so this second open is not waited for.
  EXPECT_EQ(asked.last(), Archive);
}

// The viewer's menu keys are the window's as the main program's are: the patient's name field leaves
// Ctrl+E to "Export..." although it claims the key as its end of line (as a line edit does under the X11
// key scheme).
TEST_F(ViewerTest, CtrlEExportsWhileTheNameFieldHasTheKeyboard) {
  Start({});
  ASSERT_TRUE(ShowAndLoad());
  // AddExam runs once, when the lambda is made, and the lambda keeps its own copy of the path. It
  // has to follow Start, which sets Archive.
  Main->ChooseKvfFile = [file = AddExam(QStringLiteral("A0003.kvf"))](const QString&) { return file; };
  QSignalSpy done(Main, &TMainForm::OpenFileCompleted);
  Main->FileOpenKVF->trigger();
  ASSERT_TRUE(!done.isEmpty() || done.wait(5000));
  const NameFieldCtrlE pressed = PressCtrlEInNameField(*Main);
  // Exactly one: 0 would mean that the field swallowed the key, 2 that the action ran twice.
  EXPECT_EQ(pressed.Exports, 1) << "Ctrl+E runs \"Export...\"";
  EXPECT_TRUE(pressed.CursorKept) << "the field did not take the key";
}

TEST_F(ViewerTest, EmbeddedOnAFileLocksTheIdentityAndClosingTheFileEndsIt) {
  // The command line needs the path before Start has set Archive, so the folder is made by hand.
  // This path has no closing slash, hence the one before the file name.
  const QString folder = Path("records");
  QDir().mkpath(folder);
  const QString file = folder + QStringLiteral("/B0002.kvf");
  Start({file, QStringLiteral("/embedded")});
  // Still in time after Start, because the file is opened only in ShowAndLoad.
  WriteFile(file);
  Lib.Files[file] = FakeExam{};
  ASSERT_TRUE(ShowAndLoad());
  ASSERT_NE(Main->ExamForm(), nullptr) << Boxes.Texts().join(u'|').toStdString();
  TExamForm* exam = Main->ExamForm();
  // The list's type is spelled out because the fields are of different classes and a bare list in
  // braces could not be deduced.
  for (QWidget* field : std::initializer_list<QWidget*>{exam->FamilyNameEdit, exam->PatientPage->FirstNameEdit,
                                                        exam->PatientPage->MiddleNameEdit, exam->SexEdit,
                                                        exam->AgeEdit})
    EXPECT_FALSE(field->isEnabled()) << field->objectName().toStdString();
  EXPECT_FALSE(Main->FileOpenKVF->isEnabled());
  // A file from the command line sets the dialog's folder too, with a closing slash.
  EXPECT_EQ(SystemOptions.DialogDir, folder + u'/');
  Main->FileCloseAct->trigger();
  EXPECT_FALSE(Main->isVisible()) << "closing the file ends the embedded viewer";
}

TEST_F(ViewerTest, EmbeddedAloneShowsNoFileAndCannotOpenOne) {
  Start({QStringLiteral("/embedded")});
  ASSERT_TRUE(ShowAndLoad());
  EXPECT_EQ(Main->ExamForm(), nullptr);
  Main->UpdateActions();
  EXPECT_FALSE(Main->FileOpenKVF->isEnabled());
  EXPECT_FALSE(Main->ArchPB->isEnabled());
}

TEST_F(ViewerTest, AMissingFileOnTheCommandLineIsReportedAsAFailedOpen) {
  // Start makes the records folder, so only the file itself is missing.
  const QString missing = Path("records") + QStringLiteral("/GONE.kvf");
  Start({missing});
  ASSERT_TRUE(ShowAndLoad());
  EXPECT_EQ(Main->ExamForm(), nullptr);
  // Fatal, because the next lines read the first box.
  ASSERT_EQ(Boxes.Boxes.size(), 1u);
  EXPECT_EQ(Boxes.Boxes[0].Caption, "Error");
  // Only the end of the text is compared: the message has to name the file, in whatever words.
  EXPECT_TRUE(Boxes.Boxes[0].Text.endsWith(QDir::toNativeSeparators(missing))) << Boxes.Boxes[0].Text.toStdString();
}

TEST_F(ViewerTest, EveryPageOfTheExaminationWindowHasItsContent) {
  const QString file = RealSample("DIP00001.kvf");
  ASSERT_FALSE(file.isEmpty()) << "the build writes the sample archive";
  Start({file});
  // Has to come before ShowAndLoad, or the test library, which does not know this file, would be
  // asked to open it.
  UseDeviceLibrary();
  ASSERT_TRUE(ShowAndLoad());
  TExamForm* exam = Main->ExamForm();
  ASSERT_NE(exam, nullptr) << Boxes.Texts().join(u'|').toStdString();
  // Every sheet the main program fills has its page: its own one, or the hosted page of the main program.
  for (int id = TExamForm::epTrends; id <= TExamForm::epRegressions; ++id) {
    // The loop relies on the page ids being consecutive from epTrends to epRegressions.
    const auto sheet = static_cast<TExamForm::TExamPageId>(id);
    ASSERT_NE(exam->Sheet(sheet), nullptr) << id << ": a record with raw records has every sheet";
    // A raw record page is itself the sheet and hosts nothing; other sheets are containers and
    // must hold a page.
    if (qobject_cast<TRawRecordPage*>(exam->Sheet(sheet)) == nullptr) {
      EXPECT_NE(exam->HostedPage(sheet), nullptr) << id << ": the sheet stays blank";
    }
  }
  // The cast gives null both for a missing page and for a page of another class, so one check
  // below covers both before the pages are used.
  auto* trends = qobject_cast<TTrendsPage*>(exam->HostedPage(TExamForm::epTrends));
  auto* analysis = qobject_cast<TAnalysisPage*>(exam->HostedPage(TExamForm::epAnalysis));
  auto* regressions = qobject_cast<TRegressionsPage*>(exam->HostedPage(TExamForm::epRegressions));
  ASSERT_TRUE(trends && analysis && regressions);
  EXPECT_GT(trends->SYSDIAChart()->Series(0).Count(), 20);
  const TTextGrid& day = analysis->TableOf(QStringLiteral("Table11"));
  // Makes sure that the cell at row 1 exists before it is read.
  ASSERT_GT(day.RowCount(), 2);
  EXPECT_FALSE(day.Text(1, 1).trimmed().isEmpty());
  ASSERT_GT(regressions->CorrChart->SeriesCount(), 0);
  EXPECT_GT(regressions->CorrChart->Series(0).Count(), 20);
  for (QWidget* page : {exam->AnalysysSheet, exam->CorrSheet}) {
    exam->MainPageControl->setCurrentWidget(page);
    EXPECT_TRUE(exam->MainPageControl->isTabVisible(exam->MainPageControl->indexOf(page)));
  }
  Main->FileCloseAct->trigger();
}

TEST_F(ViewerTest, ARecordWhoseValuesCannotBeStoredOpensWithANotice) {
  // The sample's pulse-wave values were never calculated; its folder takes no file, so they cannot be
  // written into it.
  const QString file = RealSample("NDP00002.kvf");
  ASSERT_FALSE(file.isEmpty()) << "the build writes the sample archive";
  Start({file});
  UseDeviceLibrary();
  // Turned off so that this warning does not get among the messages, which are expected to be
  // none.
  SystemOptions.DoAortaLengthWarning = false;
  const QByteArray before = Bytes(file);
  {
    // The block limits the lock to the opening; the save further down needs the folder writable
    // again.
    ReadOnlyFolder locked(Path("records"));
    ASSERT_TRUE(ShowAndLoad());
  }
  TExamForm* exam = Main->ExamForm();
  ASSERT_NE(exam, nullptr) << Boxes.Texts().join(u'|').toStdString();
  EXPECT_TRUE(Boxes.Boxes.empty()) << Boxes.Texts().join(u'|').toStdString();
  EXPECT_TRUE(exam->NoticeLabel->isVisibleTo(exam));
  EXPECT_TRUE(exam->NoticeText().startsWith(QStringLiteral(
      "The calculated pulse-wave values could not be stored in the file: ")))
      << exam->NoticeText().toStdString();
  // A failed store of calculated values does not make the record read-only: it can still be edited
  // and saved.
  EXPECT_FALSE(exam->ReadOnly());
  EXPECT_EQ(Bytes(file), before);
  // Once the folder takes files again, a save stores them and the notice goes.
  exam->SetModified(true);
  ASSERT_TRUE(exam->SaveExam()) << Boxes.Texts().join(u'|').toStdString();
  // Looks for this one notice rather than for an empty text, as the label may carry others.
  EXPECT_FALSE(exam->NoticeText().contains(QStringLiteral("could not be stored"))) << exam->NoticeText().toStdString();
  Main->FileCloseAct->trigger();
}

TEST_F(ViewerTest, ARecordTheUserMayReadButNotWriteOpensReadOnly) {
  const QString file = RealSample("DIP00005.kvf");
  ASSERT_FALSE(file.isEmpty()) << "the build writes the sample archive";
  Start({file});
  UseDeviceLibrary();
  SystemOptions.DoAortaLengthWarning = false;
  const QByteArray before = Bytes(file);
  // Has to be in place before ShowAndLoad, as the opening decides whether the record is read-only.
  UnwritableFile unwritable(file);
  if (!unwritable.Foreign()) GTEST_SKIP() << "only root can give the test a file of another user";
  ASSERT_TRUE(ShowAndLoad());
  TExamForm* exam = Main->ExamForm();
  ASSERT_NE(exam, nullptr) << Boxes.Texts().join(u'|').toStdString();
  EXPECT_TRUE(Boxes.Boxes.empty()) << "no refusal: " << Boxes.Texts().join(u'|').toStdString();
  EXPECT_TRUE(exam->ReadOnly());
  EXPECT_TRUE(exam->NoticeLabel->isVisibleTo(exam));
  EXPECT_EQ(exam->NoticeText(), ReadOnlyFileNotice());
  EXPECT_GT(exam->Readings->ExamResults->RowCount(), 20);
  // An edit cannot be saved, and says so; the file stays as it was.
  exam->NumIstBolEdit->setText(QStringLiteral("H-17"));
  // Marks the change directly, so the refused save does not depend on how the field reports an
  // edit.
  exam->SetModified(true);
  Main->FileSaveExecute();
  // The opening showed no box, so this single one comes from the refused save.
  ASSERT_EQ(Boxes.Boxes.size(), 1u);
  EXPECT_EQ(Boxes.Boxes[0].Text, ReadOnlyFileNotice() + u'\n' + file);
  EXPECT_EQ(Bytes(file), before);
  // The change is still unsaved, so closing asks about it; "No" lets the record close without
  // another attempt to save.
  Boxes.Answers = {IDNO};
  Main->FileCloseAct->trigger();
  EXPECT_EQ(Main->ExamForm(), nullptr);
}

TEST_F(ViewerTest, OnlyAFileAnotherProgramHoldsIsSaidToBeInUse) {
  const QString file = RealSample("DIP00005.kvf");
  ASSERT_FALSE(file.isEmpty()) << "the build writes the sample archive";
  Start({file});
  UseDeviceLibrary();
  // Another program holds the file for writing, as the suite's programs hold an open record.
  const int other = ::open(QFile::encodeName(file).constData(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(other, 0);
  // LOCK_NB makes a lock that cannot be had fail at once instead of hanging the test.
  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  ASSERT_TRUE(ShowAndLoad());
  ::close(other);
  EXPECT_EQ(Main->ExamForm(), nullptr);
  // Comparing the whole list also proves that there was just one message.
  EXPECT_EQ(Boxes.Texts(), QStringList{QStringLiteral("File reading error! File might be used by other software.\n") +
                                       file});
}

}  // namespace
}  // namespace pulvo::test
