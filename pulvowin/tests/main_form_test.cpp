// The main window's actions and their enabling rules, with and without an open exam, and its layout.
#include "program_fixture.h"

#include "gdt_export.h"

#include "controls/bp_grid.h"
#include "conclusion/conclusion_editor.h"
#include "examination/exam_form.h"
#include "settings/bp_config.h"
#include "examination/readings_table.h"
#include "integrations/bpconnect.h"
#include "integrations/micard.h"
#include "name_field_keys.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QSignalSpy>
#include <QGuiApplication>
#include <QScreen>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

namespace pulvo::test {
namespace {

class MainFormTest : public ProgramTest {
 protected:
  // The actions whose state the rules decide, by name.
  QAction* Action(const char* name) const { return Main->findChild<QAction*>(QLatin1String(name)); }

  void ExpectEnabled(const std::vector<std::pair<const char*, bool>>& expected, const char* why) {
    Main->UpdateActions();
    for (const auto& [name, enabled] : expected) {
      QAction* action = Action(name);
      ASSERT_NE(action, nullptr) << name;
      EXPECT_EQ(action->isEnabled(), enabled) << name << ": " << why;
    }
  }

  TExamForm* OpenSample(const FakeExam& exam = {}) {
    EXPECT_TRUE(OpenAndWait(AddExam(QStringLiteral("A.KVF"), exam)));
    return Main->ExamForm();
  }

  // F5: the conclusion editor shown or hidden.
  void ViewResume(bool shown) {
    Main->ViewResume->setChecked(shown);
    Main->ViewResumeExecute();
    QCoreApplication::processEvents();
  }

  // A record opened in the shown window, its conclusion editor floated, shown and put by the user on the
  // screen, clear of the menu; answers the place (empty when the record did not open).
  QRect OpenWithEditorPlaced() {
    Main->show();
    TExamForm* form = OpenSample();
    if (form == nullptr) return QRect();
    ViewResume(true);
    TConclusionEditor* editor = form->ConclusionEditor();
    editor->setFloating(true);
    editor->show();
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect placed(work.topLeft() + QPoint(std::min(449, work.width() - editor->width()), 368), editor->size());
    editor->setGeometry(placed);
    QCoreApplication::processEvents();
    return placed;
  }
};

TEST_F(MainFormTest, EveryMenuTitleHasItsOwnMnemonicAndAltFOpensFile) {
  const QStringList letters = MenuMnemonics(Main);
  EXPECT_EQ(letters, (QStringList{"f", "m", "a", "p", "v", "s", "h"}));
  Main->show();
  QApplication::setActiveWindow(Main);
  ASSERT_TRUE(QTest::qWaitForWindowActive(Main));
  QMenu* file = Main->menuBar()->actions().first()->menu();
  QTest::keyClick(Main, Qt::Key_F, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([file] { return file->isVisible(); }, 2000)) << "Alt+F opens File";
  file->close();
}

TEST_F(MainFormTest, WithoutAnExamOnlyTheFileIndependentActionsAreEnabled) {
  ExpectEnabled(
      {
          {"FileArchive", true}, {"FileImportData", true}, {"MonitorSetData", true}, {"MonitorGetData", true},
          {"CDManager", true}, {"ExamSettings", true}, {"OverallSettings", true}, {"ShowHelp", true},
          {"ShowAbout", true}, {"FileExit", true}, {"PrintDiary", true}, {"ActGDTImport", true},
          {"ActGDTExport", true}, {"actBPConnectLog", true}, {"ResumeFocusAction", true},
          {"FileOpenKVF", false}, {"FileSave", false}, {"FileSaveas", false}, {"FileCloseAct", false},
          {"actHL7ReportExport", false}, {"actDICOMReportExport", false}, {"actBPConnectSaveKVF", false},
          {"EditAnaliseSettingsAction", false}, {"EditTestMeasSettings", false}, {"ActWizardExam", false},
          {"ActWizardResume", false}, {"PrintReport", false}, {"PrintSignals", false},
          {"PrintRegressionsAct", false}, {"ViewResume", false}, {"MeasTableSetupAct", false},
          {"TrendsAct", false}, {"SignalSelectFormShow", false}, {"TSOAct", false}, {"actViewHorizontal", false},
          {"actViewVertical", false}, {"DoExamFormNextPage", false}, {"DoExamFormPrevPage", false},
      },
      "no exam");
  EXPECT_FALSE(Action("FileOpenKVF")->isVisible());
  EXPECT_FALSE(Main->HL71->isEnabled());
  EXPECT_FALSE(Main->DICOM1->isEnabled());
  EXPECT_FALSE(Main->ToolBar1->isVisibleTo(Main));
  EXPECT_FALSE(Main->CaptionPanel->isVisibleTo(Main));
  EXPECT_TRUE(Main->MenuPanel->isVisibleTo(Main));
}

TEST_F(MainFormTest, TheExamActionsFollowTheOpenExamAndItsPages) {
  FakeExam exam;
  exam.Readings[0].IsWave = true;
  TExamForm* form = OpenSample(exam);
  ASSERT_NE(form, nullptr);

  // The open leaves the patient page in front.
  ExpectEnabled({{"FileSave", true}, {"FileSaveas", true}, {"FileCloseAct", true}, {"PrintReport", true},
                 {"PrintRegressionsAct", true}, {"ViewResume", true}, {"actHL7ReportExport", true},
                 {"actDICOMReportExport", true}, {"EditAnaliseSettingsAction", true}, {"EditTestMeasSettings", true},
                 {"ActWizardExam", true}, {"DoExamFormNextPage", true}, {"MeasTableSetupAct", false},
                 {"TrendsAct", false}, {"TSOAct", false}, {"PrintSignals", false}, {"actViewHorizontal", false},
                 {"actViewVertical", false}},
                "patient page");
  EXPECT_TRUE(Main->HL71->isEnabled());
  EXPECT_TRUE(Main->ToolBar1->isVisibleTo(Main));
  // The tool bar, made when it first shows, holds the record's buttons in their groups, 39 x 38 each.
  QStringList bar;
  for (QAction* action : Main->ToolBar1->actions()) {
    bar << (action->isSeparator() ? QStringLiteral("|") : action->objectName());
    if (!action->isSeparator()) {
      const QWidget* button = Main->ToolBar1->widgetForAction(action);
      ASSERT_NE(button, nullptr) << action->objectName().toStdString();
      EXPECT_EQ(button->size(), QSize(39, 38)) << action->objectName().toStdString();
    }
  }
  EXPECT_EQ(bar.join(QLatin1Char(' ')),
            QStringLiteral("FileArchive FileOpenKVF | MonitorSetData MonitorGetData | EditAnaliseSettingsAction "
                           "EditTestMeasSettings ActWizardExam ActWizardResume | ViewResume MeasTableSetupAct "
                           "TrendsAct SignalSelectFormShow actViewHorizontal | actViewVertical | PrintReport"));

  form->MainPageControl->setCurrentWidget(form->ExamSheet);
  form->GraphPageControl->setCurrentWidget(form->SYSDIASheet);
  ExpectEnabled({{"MeasTableSetupAct", true}, {"TrendsAct", true}, {"TSOAct", true}, {"PrintSignals", false},
                 {"SignalSelectFormShow", false}, {"actViewHorizontal", true}, {"actViewVertical", true}},
                "readings page with the trends");

  form->GraphPageControl->setCurrentWidget(form->SignalSheet);
  ExpectEnabled({{"TrendsAct", false}, {"PrintSignals", true}, {"SignalSelectFormShow", true}},
                "readings page with the signals");

  // The layout actions are checked by the window's layout.
  Main->actViewHorizontal->trigger();
  EXPECT_TRUE(Main->actViewHorizontal->isChecked());
  EXPECT_FALSE(Main->actViewVertical->isChecked());
  EXPECT_EQ(InterfaceSettings.ControlPosition, tcpHorizontal);

  Main->FileCloseAct->trigger();
  EXPECT_EQ(Main->ExamForm(), nullptr);
  EXPECT_TRUE(Main->CaptionText().isEmpty());
  ExpectEnabled({{"FileSave", false}, {"FileCloseAct", false}, {"ViewResume", false}, {"PrintReport", false}},
                "closed again");
  EXPECT_FALSE(Main->HL71->isEnabled());
}

// The floating conclusion editor's place is kept when the record is closed from the main window, and the
// next record shows it there again.
TEST_F(MainFormTest, TheFloatingEditorsPlaceOutlivesTheRecord) {
  const QRect placed = OpenWithEditorPlaced();
  ASSERT_FALSE(placed.isEmpty());
  Main->FileCloseAct->trigger();
  ASSERT_EQ(Main->ExamForm(), nullptr);
  EXPECT_TRUE(InterfaceSettings.ResumeFormFloat);
  EXPECT_TRUE(InterfaceSettings.ResumeFormVisible) << "shown when the record was closed";
  EXPECT_EQ(QPoint(InterfaceSettings.ResumeFormLeft, InterfaceSettings.ResumeFormTop), placed.topLeft());
  TExamForm* form = OpenSample();
  ASSERT_NE(form, nullptr);
  TConclusionEditor* editor = form->ConclusionEditor();
  EXPECT_EQ(editor->geometry().topLeft(), placed.topLeft());
  EXPECT_TRUE(editor->isVisible());

  // Hidden with F5, the window system reports the unmapped window at 0,0: the place the user saw stays.
  Main->ViewResume->setChecked(false);
  Main->ViewResumeExecute();
  ASSERT_FALSE(editor->isVisible());
  editor->move(0, 0);
  Main->FileCloseAct->trigger();
  EXPECT_FALSE(InterfaceSettings.ResumeFormVisible);
  EXPECT_EQ(QPoint(InterfaceSettings.ResumeFormLeft, InterfaceSettings.ResumeFormTop), placed.topLeft());
}

// Hidden with F5 and shown again, the floating editor comes back where it stood: also when the window
// system has moved the unmapped window to 0,0 meanwhile, and after the record was closed and opened
// again. A stored place over the main window's menu (an older store's 0,0) brings it back below the menu.
TEST_F(MainFormTest, TheFloatingEditorComesBackWhereItStoodAndNeverOverTheMenu) {
  const QRect placed = OpenWithEditorPlaced();
  ASSERT_FALSE(placed.isEmpty());
  TConclusionEditor* editor = Main->ExamForm()->ConclusionEditor();
  ASSERT_EQ(editor->geometry(), placed);

  ViewResume(false);
  editor->move(0, 0);  // the window system's report on the unmapped window
  ViewResume(true);
  EXPECT_EQ(editor->geometry().topLeft(), placed.topLeft()) << "shown again";

  ViewResume(false);
  Main->FileCloseAct->trigger();
  ASSERT_EQ(Main->ExamForm(), nullptr);
  TExamForm* form = OpenSample();
  ASSERT_NE(form, nullptr);
  editor = form->ConclusionEditor();
  ASSERT_FALSE(editor->isVisible());
  editor->move(0, 0);
  ViewResume(true);
  EXPECT_EQ(editor->geometry().topLeft(), placed.topLeft()) << "shown again in the record opened again";
  ViewResume(false);
  Main->FileCloseAct->trigger();
  EXPECT_EQ(QPoint(InterfaceSettings.ResumeFormLeft, InterfaceSettings.ResumeFormTop), placed.topLeft());

  InterfaceSettings.ResumeFormLeft = 0;
  InterfaceSettings.ResumeFormTop = 0;
  form = OpenSample();
  ASSERT_NE(form, nullptr);
  editor = form->ConclusionEditor();
  ViewResume(true);
  const QWidget* menu = Main->menuWidget();
  ASSERT_NE(menu, nullptr);
  const QRect bar(menu->mapToGlobal(QPoint(0, 0)), menu->size());
  ASSERT_GT(bar.height(), 0);
  EXPECT_FALSE(editor->frameGeometry().intersects(bar))
      << "the editor at " << editor->frameGeometry().top() << ", the menu down to " << bar.bottom();
  EXPECT_EQ(editor->frameGeometry().top(), bar.bottom() + 1) << "just below the menu";
}

// Where the floating editor comes back for its place: inside the work area, and below the menu where its
// frame would cover the menu; a place clear of the menu stays as it is.
TEST(ConclusionEditorPlace, InsideTheWorkAreaAndBelowTheMenu) {
  const QRect work(0, 0, 1600, 960);
  const QRect menu(0, 0, 1600, 25);
  const QMargins frame(4, 28, 4, 4);
  const struct {
    QRect place;
    QRect expected;
    const char* why;
  } cases[] = {
      {{600, 400, 720, 300}, {600, 400, 720, 300}, "clear of the menu: kept"},
      {{0, 0, 720, 300}, {0, 53, 720, 300}, "0,0: the title bar below the menu"},
      {{300, 40, 720, 300}, {300, 53, 720, 300}, "the title bar over the menu: moved down"},
      {{1500, 500, 720, 300}, {880, 500, 720, 300}, "off the right edge: moved in"},
      {{0, 0, 720, 940}, {0, 53, 720, 907}, "as high as the screen: shortened below the menu"},
  };
  for (const auto& c : cases) EXPECT_EQ(TConclusionEditor::ComeBackPlace(c.place, frame, menu, work), c.expected) << c.why;
  EXPECT_EQ(TConclusionEditor::ComeBackPlace({-50, 10, 720, 300}, frame, QRect(), work), QRect(0, 10, 720, 300))
      << "no menu: only the work area";
}

// The menu's keys are the window's wherever the keyboard is: the patient's name field, which has the
// keyboard as a record opens, leaves Ctrl+E to "Export..." although it claims the key as its end of line
// (as a line edit does under the X11 key scheme).
TEST_F(MainFormTest, CtrlEExportsWhileTheNameFieldHasTheKeyboard) {
  Main->show();
  ASSERT_NE(OpenSample(), nullptr);
  const NameFieldCtrlE pressed = PressCtrlEInNameField(*Main);
  EXPECT_EQ(pressed.Exports, 1) << "Ctrl+E runs \"Export...\"";
  EXPECT_TRUE(pressed.CursorKept) << "the field did not take the key";
}

TEST_F(MainFormTest, F4RunsThroughTheGraphPagesWhereverTheKeyboardIs) {
  FakeExam exam;
  exam.Readings[0].IsWave = true;
  TExamForm* form = OpenSample(exam);
  ASSERT_NE(form, nullptr);
  Main->show();
  Main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Main));
  form->MainPageControl->setCurrentWidget(form->ExamSheet);
  const int pages = form->GraphPageControl->count();
  Main->UpdateActions();
  ASSERT_TRUE(Main->TSOAct->isEnabled());
  ASSERT_TRUE(form->ShowSignalsAction->isEnabled());
  ASSERT_EQ(pages, 4);
  // The main window's "Trends-Signals-Osc. curve" and the examination window's "Signals" share F4: one of
  // them, never both (nor neither), answers it.
  for (QWidget* focus : {static_cast<QWidget*>(form->Readings->ExamResults), static_cast<QWidget*>(Main)}) {
    form->GraphPageControl->setCurrentIndex(0);
    focus->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), focus);
    for (int i = 1; i <= pages; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
      EXPECT_EQ(form->GraphPageControl->currentIndex(), i % pages) << focus->objectName().toStdString();
    }
  }
  EXPECT_EQ(Main->TSOAct->shortcut(), QKeySequence(Qt::Key_F4)) << "the menu names the key";
}

TEST_F(MainFormTest, SavingThroughTheLinkWaitsForAMonitorRead) {
  // The link switched on shows the menu entry, but there is nothing to send before a monitor read.
  Forms().BPConnect->Enabled = true;
  Main->BPConnectDoStart();
  EXPECT_TRUE(Main->actBPConnectSaveKVF->isVisible());
  EXPECT_FALSE(Main->actBPConnectSaveKVF->isEnabled()) << "no exam";
  OpenSample();
  EXPECT_FALSE(Main->actBPConnectSaveKVF->isEnabled()) << "an exam opened from the archive";
}

TEST_F(MainFormTest, TheTemplateActionsFollowTheInterpretation) {
  // The conclusion editor is closed at start: nothing to load a template into.
  EXPECT_FALSE(Main->ActResumeTemplateLoad->isEnabled());
  EXPECT_FALSE(Main->ActResumeTemplateSave->isEnabled());
  OpenSample();
  Main->ViewResume->setChecked(true);
  Main->ViewResumeExecute();
  EXPECT_TRUE(Main->ActResumeTemplateLoad->isEnabled());
  EXPECT_TRUE(Main->ActResumeTemplateSave->isEnabled());
  Main->ViewResume->setChecked(false);
  Main->ViewResumeExecute();
  EXPECT_FALSE(Main->ActResumeTemplateLoad->isEnabled());
  EXPECT_FALSE(Main->ActResumeTemplateSave->isEnabled());
}

TEST_F(MainFormTest, TheSignalActionNeedsRawReadings) {
  TExamForm* form = OpenSample();
  form->MainPageControl->setCurrentWidget(form->ExamSheet);
  ExpectEnabled({{"TSOAct", false}, {"MeasTableSetupAct", true}}, "a file without raw readings");
}

TEST_F(MainFormTest, TheInterpretationWizardSupportsRussianOnly) {
  OpenSample();
  LanguageCode = QStringLiteral("en");
  ExpectEnabled({{"ActWizardResume", false}}, "English interface");
  EXPECT_EQ(Main->ActWizardResume->toolTip(),
            QStringLiteral("In this version, the interpretation creation Wizard supports Russian language only."));
  LanguageCode = QStringLiteral("ru");
  ExpectEnabled({{"ActWizardResume", true}}, "Russian interface");
}

TEST_F(MainFormTest, PageKeysWrapAround) {
  TExamForm* form = OpenSample();
  const int last = form->MainPageControl->count() - 1;
  form->MainPageControl->setCurrentIndex(last);
  Main->DoExamFormNextPage->trigger();
  EXPECT_EQ(form->MainPageControl->currentIndex(), 0);
  Main->DoExamFormPrevPage->trigger();
  EXPECT_EQ(form->MainPageControl->currentIndex(), last);
}

TEST_F(MainFormTest, ReportsWithoutAnExamAskForOne) {
  Main->PrintReportExecute();
  Main->PrintRegressionsActExecute();
  EXPECT_EQ(Boxes.Texts(), (QStringList{"Test window should be opened!", "Test window should be opened!"}));
  EXPECT_EQ(Boxes.Boxes[0].Caption, QStringLiteral("Error"));
}

TEST_F(MainFormTest, AMissingArchiveFolderStopsArchiveAndDownload) {
  SystemOptions.ArcPath = Path(QStringLiteral("nowhere"));
  Main->FileArchiveExecute();
  Main->MonitorGetDataExecute();
  EXPECT_EQ(Boxes.Texts(), (QStringList{"Archive path does not exist", "Archive path does not exist"}));
}

TEST_F(MainFormTest, TheDefaultArchiveIsMadeWhenTheArchiveIsFirstOpened) {
  // A first start: the archive setting is the program folder's KVF, which does not exist yet.
  ASSERT_TRUE(QDir(Archive).removeRecursively());
  SystemOptions.ArcPath = Program() + QStringLiteral("KVF");
  // The archive browser opens (and is closed here at once); no error.
  QTimer::singleShot(0, [] {
    if (QWidget* dialog = QApplication::activeModalWidget()) dialog->close();
  });
  Main->FileArchiveExecute();
  EXPECT_TRUE(QFileInfo(Program() + QStringLiteral("KVF")).isDir());
  EXPECT_TRUE(Boxes.Boxes.empty()) << Boxes.Texts().join(u'\n').toStdString();
}

TEST_F(MainFormTest, AGdtExportWithoutRequestsReportsNoFiles) {
  EXPECT_EQ(Main->GDTExportAll(), 0);
  EXPECT_EQ(Boxes.Texts(), QStringList{"0 files exported"});
  EXPECT_FALSE(Main->GDTImportRequest());
  EXPECT_EQ(Boxes.Texts().last(), QStringLiteral("New GDT root information not found"));
  EXPECT_EQ(Boxes.Boxes.back().Caption, QStringLiteral("Information"));
}

TEST(MainFormLayout, TheStartPageStaysCentredWithAbsoluteOffsets) {
  struct Case {
    QSize window;
    QPoint expected;
    const char* why;
  };
  const QSize panel(614, 433);
  const Case cases[] = {
      {{1280, 1024}, {330, 270}, "a large window centres the panel"},
      {{620, 483}, {0, 0}, "a window just the panel's size plus its margins"},
      {{600, 400}, {10, 41}, "a narrower window moves the panel right by half the overflow"},
  };
  for (const Case& c : cases) EXPECT_EQ(TMainForm::StartPagePosition(c.window, panel), c.expected) << c.why;
}

TEST(GdtExport, KeepsThePatientsLatestFile) {
  TGDTPatientKeys keys;
  keys.Offer(QStringLiteral(" Ivanov \"Petr\" "), QStringLiteral("A1.KVF"), TDateLib{5, 3, 2024});
  keys.Offer(QStringLiteral("Smith"), QStringLiteral("B1.KVF"), TDateLib{1, 1, 2024});
  keys.Offer(QStringLiteral("IVANOVPETR"), QStringLiteral("A2.KVF"), TDateLib{6, 3, 2024});
  keys.Offer(QStringLiteral("Ivanov Petr"), QStringLiteral("A0.KVF"), TDateLib{1, 3, 2024});
  keys.Offer(QStringLiteral("Smith"), QStringLiteral("B2.KVF"), TDateLib{1, 1, 2024});
  EXPECT_EQ(keys.Keys(), (QList<QString>{"IVANOVPETR|A2.KVF|2024|3|6", "SMITH|B1.KVF|2024|1|1"}))
      << "a later start replaces the key; the same start keeps the first one found";
  EXPECT_EQ(TGDTPatientKeys::NamePart(keys.Keys()[0]), QStringLiteral("IVANOVPETR"));
  EXPECT_EQ(TGDTPatientKeys::FilePart(keys.Keys()[0]), QStringLiteral("A2.KVF"));
}

// A patient is known by the whole of his key name: a name holding "|" is not taken for the patient whose
// name is its part before the "|", nor the other way round.
TEST(GdtExport, APatientIsKnownByHisWholeName) {
  TGDTPatientKeys keys;
  keys.Offer(QStringLiteral("MEDX#1"), QStringLiteral("B"), TDateLib{5, 3, 2024});
  keys.Offer(QStringLiteral("MEDX#1|B"), QStringLiteral("C.KVF"), TDateLib{6, 3, 2024});
  keys.Offer(QStringLiteral("MEDX#1"), QStringLiteral("A.KVF"), TDateLib{4, 3, 2024});
  ASSERT_EQ(keys.Files(), (QList<QString>{"B", "C.KVF"}));
  EXPECT_EQ(keys.IndexOf(QStringLiteral("MEDX#1")), 0);
  EXPECT_EQ(keys.IndexOf(QStringLiteral("MEDX#1|B")), 1);
  EXPECT_EQ(keys.IndexOf(QStringLiteral("MEDX#2")), -1);
}

TEST(GdtExport, AnswersWithTheArchiveFileAsItIsNamed) {
  // The key compares names without regard to case; the file handed to the export is the archive's own,
  // as a file system that tells cases apart holds it.
  TGDTPatientKeys keys;
  keys.Offer(QStringLiteral("Ivanov"), QStringLiteral("dip00001.kvf"), TDateLib{5, 3, 2024});
  keys.Offer(QStringLiteral("IVANOV"), QStringLiteral("Dip00002.kvf"), TDateLib{6, 3, 2024});
  ASSERT_EQ(keys.Files().size(), 1);
  EXPECT_EQ(keys.Files()[0], QStringLiteral("Dip00002.kvf"));
  EXPECT_EQ(keys.Keys()[0], QStringLiteral("IVANOV|DIP00002.KVF|2024|3|6"));
}

}  // namespace
}  // namespace pulvo::test
