// Pulvoview: its command line, its start (no transports, no web-socket link, its own forms), its main
// window without monitor, archive and import actions, its embedded mode and its open dialog's folder.
#include "viewer_start.h"

#include "frame_fixture.h"
#include "main_form.h"
#include "options_form.h"
#include "program_forms.h"
#include "examination/exam_form.h"
#include "examination/patient_page.h"
#include "ui/about_prog_form.h"
#include "ui/nav_panel_button.h"
#include "controls/bp_spin_edit.h"
#include "util/translate.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTabWidget>

namespace pulvo::test {
namespace {

TEST(ViewerCommandLine, EmbeddedAsFirstOrSecondArgumentAndTheFileFirst) {
  struct Case {
    QStringList arguments;
    QString file;
    bool embedded;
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

class ViewerTest : public SettingsSandbox {
 protected:
  void TearDown() override {
    Startup.reset();
    FrameVariant() = TFrameVariant();
    TAboutProgForm::SetProgramName(QStringLiteral("Pulvowin"));
    SettingsSandbox::TearDown();
  }
  // Starts the viewer on the command line, over the test library.
  void Start(const QStringList& arguments) {
    Archive = MakeFolder(QStringLiteral("records"));
    Line = ParseViewerCommandLine(arguments);
    TStartupServices services = TStartupServices::Default();
    services.IsGuestUser = [] { return false; };
    services.CatalogueFolder = QStringLiteral(PULVO_TEST_CATALOGUES);
    Variant = ViewerVariant(Line);
    Startup = std::make_unique<TStartup>(services, Variant);
    ASSERT_TRUE(Startup->Start());
    CreateBPParamManager(Lib);
    Main = Forms().MainForm;
    ASSERT_NE(Main, nullptr);
  }
  // What the start does once the window shows, waiting for an open it starts.
  bool ShowAndLoad() {
    Main->show();
    QSignalSpy done(Main, &TMainForm::OpenFileCompleted);
    Variant.AfterShow();
    return Line.File.isEmpty() || !done.isEmpty() || done.wait(5000);
  }
  QString AddExam(const QString& name) {
    const QString path = Archive + name;
    WriteFile(path);
    Lib.Files[path] = FakeExam{};
    return path;
  }

  FakeLibrary Lib;
  MessageRecorder Boxes;
  std::unique_ptr<TStartup> Startup;
  TViewerCommandLine Line;
  TProgramVariant Variant;
  TMainForm* Main = nullptr;
  QString Archive;
};

TEST_F(ViewerTest, StartsWithoutTransportsLinksOrArchiveForms) {
  Start({});
  const QStringList expected = {
      "splash", "translation", "language en", "LoadAllSettings", "SaveAllSettings", "SaveInterfaceSettings",
      "application", "TBPParamManager", "create TMainForm", "create TTestMeasForm", "create TForm2",
      "create TFrmEditExamParam", "create TReportPreviewForm", "create TFrxForm", "create TConclusionEditor",
      "create THL7ReportExportForm", "create TWaitDlgForm", "create TFrmExport", "create TProgressForm",
      "create TReportSetupForm", "create TOptionsForm", "create TEditAnaliseForm", "create TEditEventForm",
      "create TEditMeasForm", "create TChartsSetupForm", "create TChartsSetupForm", "create TSignalsSelectForm",
      "create TExamWizard", "splash closed"};
  EXPECT_EQ(Startup->Steps(), expected);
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
  int monitorTitles = 0;
  for (const QAction* title : Main->menuBar()->actions()) {
    if (title->text() != TranslateText("&Monitor")) continue;
    ++monitorTitles;
    EXPECT_FALSE(title->isVisible()) << "the monitor menu is hidden";
  }
  EXPECT_EQ(monitorTitles, 1);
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
  SystemOptions.DialogDir.clear();
  LoadAllSettings();
  EXPECT_EQ(SystemOptions.DialogDir, Archive) << "kept in the archive settings";
  Main->FileCloseAct->trigger();
  EXPECT_EQ(Main->ExamForm(), nullptr) << "Close File closes the record, the viewer goes on";
  EXPECT_TRUE(Main->isVisible());
  Main->FileOpenKVF->trigger();
  EXPECT_EQ(asked.last(), Archive);
}

TEST_F(ViewerTest, EmbeddedOnAFileLocksTheIdentityAndClosingTheFileEndsIt) {
  const QString folder = Path("records");
  QDir().mkpath(folder);
  const QString file = folder + QStringLiteral("/B0002.kvf");
  Start({file, QStringLiteral("/embedded")});
  WriteFile(file);
  Lib.Files[file] = FakeExam{};
  ASSERT_TRUE(ShowAndLoad());
  ASSERT_NE(Main->ExamForm(), nullptr) << Boxes.Texts().join(u'|').toStdString();
  TExamForm* exam = Main->ExamForm();
  for (QWidget* field : std::initializer_list<QWidget*>{exam->FamilyNameEdit, exam->PatientPage->FirstNameEdit,
                                                        exam->PatientPage->MiddleNameEdit, exam->SexEdit,
                                                        exam->AgeEdit})
    EXPECT_FALSE(field->isEnabled()) << field->objectName().toStdString();
  EXPECT_FALSE(Main->FileOpenKVF->isEnabled());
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
  const QString missing = Path("records") + QStringLiteral("/GONE.kvf");
  Start({missing});
  ASSERT_TRUE(ShowAndLoad());
  EXPECT_EQ(Main->ExamForm(), nullptr);
  ASSERT_EQ(Boxes.Boxes.size(), 1u);
  EXPECT_EQ(Boxes.Boxes[0].Caption, "Error");
  EXPECT_TRUE(Boxes.Boxes[0].Text.endsWith(QDir::toNativeSeparators(missing))) << Boxes.Boxes[0].Text.toStdString();
}

}  // namespace
}  // namespace pulvo::test
