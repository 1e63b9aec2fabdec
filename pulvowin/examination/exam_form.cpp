/*
 * Runs the window of one open examination, whose data the library holds under FFileHandle while
 * the window shows and edits it. The constructor builds tabs and actions, has missing values
 * calculated, docks the shared conclusion editor and scans for raw records, which decide whether
 * the graph pages exist. Edits set FDataModified; SaveExam copies the fields into the library
 * record, evaluates it and writes the file. RefreshData evaluates again, refills the table and
 * emits DataRefreshed for the graph pages. Tab changes suspend and resume the key actions to suit
 * the page shown. Close asks about saving only while FShowFlag is set, which Show does last.
 */
#include "examination/exam_form.h"

#include "conclusion/conclusion_editor.h"
#include "controls/bp_spin_edit.h"
#include "controls/signals/signals_select_form.h"
#include "exam/exam_parser.h"
#include "exam_library.h"
#include "exam_status_bar.h"
#include "examination/exam_notice.h"
#include "examination/patient_page.h"
#include "examination/readings_table.h"
#include "exampages/analysis_page.h"
#include "exampages/regressions_page.h"
#include "exampages/trends_page.h"
#include "integrations/micard.h"
#include "preparation/exam_wizard.h"
#include "program_forms.h"
#include "records/lib_records.h"
#include "settings/bp_config.h"
#include "ui/message_box.h"
#include "ui/scroll_man.h"
#include "ui/scrolled_page.h"
#include "ui/styled_tabs.h"
#include "util/file_use.h"
#include "util/library_texts.h"
#include "util/translate.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QDir>
#include <QGuiApplication>
#include <QTextEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace pulvo {
namespace {

// The function-local static is created on the first call, so a registration made during static
// initialisation finds it ready whatever the order of the files. The index is the TExamPageId
// value, the same as in FSheets and FHostedPages.
std::array<TExamForm::TPageFactory, 6>& PageFactories() {
  static std::array<TExamForm::TPageFactory, 6> factories;
  return factories;
}

// A tab widget with the styled tabs.
class TStyledPageControl : public QTabWidget {
 public:
  // Qt requires the tab bar to be replaced before the first tab is added, so it is done in the
  // constructor.
  explicit TStyledPageControl(QWidget* parent) : QTabWidget(parent) { setTabBar(new TStyledTabBar(this)); }
};

// The layout is not decoration: HostPage adds a page through host->layout(), which would be null
// on a bare widget. The sheet has no parent until addTab takes it over.
QWidget* EmptySheet(const char* name) {
  auto* sheet = new QWidget;
  sheet->setObjectName(QLatin1String(name));
  auto* layout = new QVBoxLayout(sheet);
  layout->setContentsMargins(0, 0, 0, 0);
  return sheet;
}

TMicard* Micard() { return Forms().Micard.get(); }
// The null test comes first because the integration object need not exist.
bool MicardReady() { return Micard() != nullptr && Micard()->GetReady(); }

}  // namespace

// A second registration for the same sheet replaces the first. Factories are called in the
// window's constructor, so a window already open does not pick up a later one. The index is not
// checked, and sheet has to be one of the six slots.
void TExamForm::RegisterPage(TExamPageId sheet, TPageFactory factory) {
  PageFactories()[static_cast<size_t>(sheet)] = std::move(factory);
}

QWidget* TExamForm::Sheet(TExamPageId sheet) const { return FSheets[static_cast<size_t>(sheet)]; }

// The slots are QPointers, so the result is null for a sheet that hosts nothing and also after the
// hosted page was deleted elsewhere. Callers test for null.
QWidget* TExamForm::HostedPage(TExamPageId sheet) const { return FHostedPages[static_cast<size_t>(sheet)]; }

// Puts a page into its sheet in place of the one hosted before. Once the sheet has taken the page,
// Qt's parent ownership deletes it together with the sheet.
void TExamForm::HostPage(TExamPageId sheet, QWidget* page) {
  QPointer<QWidget>& slot = FHostedPages[static_cast<size_t>(sheet)];
  // Deleting the old page clears the QPointer by itself, and deleting null does nothing, so the
  // first call for a sheet needs no special case.
  delete slot.data();
  slot = page;
  QWidget* host = Sheet(sheet);
  if (host == nullptr || page == nullptr) return;
  // The graph pages of the raw records are pages already and hold nothing else.
  if (qobject_cast<TRawRecordPage*>(host) != nullptr) {
    // The slot already points at this page. The delete resets it to null, so HostedPage does not
    // return a dangling pointer.
    delete page;
    return;
  }
  page->setParent(host);
  host->layout()->addWidget(page);
}

// ---- Creation and destruction -------------------------------------------------------------------------

TExamForm* TExamForm::CreateExamForm(QWidget* owner, TExamStatusBar* statusBar, int32_t fileHandle,
                                     bool readOnly) {
  return new TExamForm(owner, statusBar, fileHandle, readOnly);
}

// The order of the steps matters: pages and actions come first because the later steps fill and
// switch them, the raw record scan comes before the first row is chosen, and the tab signals are
// connected last.
TExamForm::TExamForm(QWidget* owner, TExamStatusBar* statusBar, int32_t fileHandle, bool readOnly)
    : QScrollArea(owner), ExamStatusBar(statusBar), FFileHandle(fileHandle), FReadOnly(readOnly) {
  setObjectName(QStringLiteral("ExamForm"));
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  ScrollMan = new TScrollMan(this, false);
  TExamLibrary& lib = ExamLib();

  BuildPages();
  BuildActions();
  FControlPosition = tcpVertical;
  FChartVisible.fill(false);
  FChartVisible[1] = FChartVisible[3] = true;
  FTimeSeqValidedMeasIdx = -1;
  FValidMeasCount_DAY = FValidMeasCount_Night = 0;
  GraphPageControl->setCurrentWidget(SYSDIASheet);
  FShowFlag = false;

  // The extended pulse-wave values are worked out once and kept in the file. A file that cannot take
  // them (read-only, a full disk) is shown all the same, with the values in memory and a notice.
  if (!lib.ExtParamsCalculated(FFileHandle)) {
    // CalcExtParams changes the record in memory, and UpdateKVFFile then writes it. For a
    // read-only file the write is left out and no storing failure is recorded.
    bool stored = lib.CalcExtParams(FFileHandle);
    if (stored && !FReadOnly) stored = lib.UpdateKVFFile(FFileHandle);
    if (!stored && !FReadOnly) {
      const uint8_t state = lib.GetCurrentWizardState();
      // Zero in FExtValuesNotStored means there is nothing to tell. If the library reports state 0
      // in spite of the failure, 19 is used instead, so that NoticeText still adds its line.
      FExtValuesNotStored = state != 0 ? state : 19;
    }
  }
  ExamParser = std::make_unique<TExamParser>();

  // The one conclusion editor of the program lives as long as this window.
  if (Forms().ConclusionEditor.isNull()) Forms().ConclusionEditor = new TConclusionEditor;
  // The callbacks below capture this window although the editor belongs to the program's shared
  // forms. The destructor therefore clears them before it deletes the editor.
  TConclusionEditor* editor = Forms().ConclusionEditor;
  editor->EnsureContents();  // placed and sized below
  editor->FileHandle = [this] { return FFileHandle; };
  editor->FamilyName = [this] { return FamilyNameEdit->text(); };
  editor->SetOnChangeResumeText([this] { ResumeTextChanged(); });
  connect(editor, &TConclusionEditor::Closed, this, [this] {
    emit closeEditConclFormEvent();
    RefreshStatusHint();
  });
  // Needs both DockHost from BuildPages and the editor's contents, whose size hint is used for a
  // first floating place.
  PlaceConclusionEditor();

  FResumeMaxLines = 40;
  QString resume;
  if (lib.GetResumeData(FFileHandle, resume)) {
    // ResumeMemoText keeps the text as read from the file, and ResumeMemoTextTemp follows the
    // editor. CopyDataToExam falls back to the former when a text is refused.
    ResumeMemoText = ResumeMemoTextTemp = resume;
    setResumeText(resume);
  } else {
    ShowErrorBox(TranslateText(DeviceResultText(lib.GetCurrentWizardState())));
  }

  // Comes before the table is filled and row 1 chosen, because BuildGraphPages connects
  // CurrentRowChanged to the graph pages; a row change signalled earlier would not reach them.
  ScanRawRecords();
  Readings->FillReadingsTable();
  // All 28 columns are hidden first and nine are then shown, so the starting set does not depend
  // on the table's own defaults.
  for (int column = 0; column < 28; ++column) SetExamResultsColVisible(column, false);
  for (int column : {0, 1, 7, 9, 10, 13, 25, 26, 27}) SetExamResultsColVisible(column, true);
  Readings->ExamResultsRowChanged(1);

  // Pages built elsewhere join the window here.
  for (size_t i = 0; i < PageFactories().size(); ++i) {
    if (!PageFactories()[i]) continue;
    const auto sheet = static_cast<TExamPageId>(i);
    // Without raw records the three raw record sheets are null, and with them they are complete
    // pages. Either way a factory registered for such a sheet is not called, and no page is built
    // just to be thrown away.
    if (Sheet(sheet) != nullptr && qobject_cast<TRawRecordPage*>(Sheet(sheet)) == nullptr)
      HostPage(sheet, PageFactories()[i](*this));
  }

  // Clears any mark that filling the editor and the table may have left through the change
  // callback; opening an examination is not an edit.
  SetModified(false);
  // The signal selection window lists the panels of the record now open (none without raw records).
  if (TSignalsSelectForm* select = Forms().SignalsSelectForm) {
    select->BPSignalPanels = BPSignalPanels;
    select->UpdateState();
  }
  PatientPage->SetMicardReadOnly(MicardReady());
  FAllTimeLineVisible = InterfaceSettings.timelineview;
  // Connected only now, so the tabs added and selected during construction do not run these
  // handlers on a half-built window. The signal arrives after the change, so the suspending half
  // and the resuming half are called one after the other.
  connect(MainPageControl, &QTabWidget::currentChanged, this, [this] {
    MainPageControlChanging();
    MainPageControlChange();
  });
  connect(GraphPageControl, &QTabWidget::currentChanged, this, &TExamForm::GraphPageControlChange);
}

// The order counts: the placement is stored while the editor still has the visibility the user
// chose, then the editor is hidden and deleted, then the file handle is released, and the settings
// are written at the very end.
TExamForm::~TExamForm() {
  if (!FClosed) {
    // With FShowFlag cleared, Close puts no question to the user. Asking about unsaved data has to
    // happen through Close before the window is destroyed.
    FShowFlag = false;
    Close();
  }
  StoreConclusionPlacement();
  ViewThisResume(false);
  if (TConclusionEditor* editor = Forms().ConclusionEditor) {
    // These callbacks hold this window's pointer and are removed first, so nothing the editor does
    // while it is being deleted can call back into a window being destroyed.
    editor->SetOnChangeResumeText({});
    editor->FileHandle = nullptr;
    editor->FamilyName = nullptr;
    delete editor;
  }
  InterfaceSettings.resumeview = false;
  hide();
  ExamLib().FreeKVFFile(FFileHandle);
  // Has to follow StoreConclusionPlacement and the change of resumeview, or the stored settings
  // would miss both.
  SaveInterfaceSettings();
}

// Builds the widgets from the outside in: scrolled content, notice line, dock host, main tabs and
// then the sheets. Nothing is read from the record here, apart from what the page classes do in
// their own constructors.
void TExamForm::BuildPages() {
  auto* content = new QWidget;
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  NoticeLabel = new QLabel(content);
  NoticeLabel->setObjectName(QStringLiteral("NoticeLabel"));
  NoticeLabel->setWordWrap(true);
  NoticeLabel->setAutoFillBackground(true);
  NoticeLabel->setMargin(6);
  QPalette notice = NoticeLabel->palette();
  notice.setColor(QPalette::Window, QColor(0xFF, 0xF0, 0xC0));
  notice.setColor(QPalette::WindowText, QColor(0x80, 0x00, 0x00));
  NoticeLabel->setPalette(notice);
  NoticeLabel->hide();
  layout->addWidget(NoticeLabel);

  // The page control sits in a main window of its own, whose bottom dock area holds the conclusion editor.
  DockHost = new QMainWindow(content);
  // A main window is a window of its own unless told otherwise; this one is a part of the page.
  DockHost->setWindowFlags(Qt::Widget);
  DockHost->setObjectName(QStringLiteral("DockHost"));
  DockHost->setDockOptions(QMainWindow::AnimatedDocks);
  layout->addWidget(DockHost, 1);
  SetDock(DockHost, TDock::Client);
  MainPageControl = new TStyledPageControl(DockHost);
  MainPageControl->setObjectName(QStringLiteral("MainPageControl"));
  DockHost->setCentralWidget(MainPageControl);
  setWidget(content);

  PatDataSheet = new QWidget;
  PatDataSheet->setObjectName(QStringLiteral("PatDataSheet"));
  PatientPage = new TPatientDataPage(*this, PatDataSheet);
  ScrollPage(PatDataSheet, PatientPage, QStringLiteral("PatDataScroll"));
  // These members are second names for fields the patient page created. They are not separate
  // widgets and must not be deleted through the window.
  FamilyNameEdit = PatientPage->FamilyNameEdit;
  SexEdit = PatientPage->SexEdit;
  ArmEdit = PatientPage->ArmEdit;
  MangetaEdit = PatientPage->MangetaEdit;
  AgeEdit = PatientPage->AgeEdit;
  DateInitEdit = PatientPage->DateInitEdit;
  NumIstBolEdit = PatientPage->NumIstBolEdit;
  ExamCode = PatientPage->ExamCode;
  Button1 = PatientPage->Button1;

  ExamSheet = new QWidget;
  ExamSheet->setObjectName(QStringLiteral("ExamSheet"));
  Readings = new TReadingsTable(*this, ExamSheet);
  GraphPanel = new QWidget(ExamSheet);
  GraphPanel->setObjectName(QStringLiteral("Panel4"));
  GraphPageControl = new TStyledPageControl(GraphPanel);
  GraphPageControl->setObjectName(QStringLiteral("GraphPageControl"));
  GraphPageControl->setDocumentMode(true);
  auto* graphLayout = new QVBoxLayout(GraphPanel);
  graphLayout->setContentsMargins(0, 0, 0, 0);
  graphLayout->addWidget(GraphPageControl);
  // "Signals", "Oscil. curve" and "Pulse wave" follow once the record proves to have raw records.
  SYSDIASheet = EmptySheet("SYSDIASheet");
  GraphPageControl->addTab(SYSDIASheet, TranslateText("Trends"));
  // Can run only after Readings and GraphPanel exist, as it places both in the layout of
  // ExamSheet.
  ArrangeTableAndGraphs();

  AnalysysSheet = EmptySheet("AnalysysSheet");
  CorrSheet = EmptySheet("CorrSheet");
  MainPageControl->addTab(PatDataSheet, TranslateText("Patient data"));
  MainPageControl->addTab(ExamSheet, TranslateText("ABPM Data"));
  MainPageControl->addTab(AnalysysSheet, TranslateText("Analysis"));
  MainPageControl->addTab(CorrSheet, TranslateText("Regressions"));
  // The positions follow TExamPageId. The three null entries belong to the raw record pages and
  // stay null unless BuildGraphPages fills them, so callers of Sheet have to expect null.
  FSheets = {SYSDIASheet, nullptr, nullptr, nullptr, AnalysysSheet, CorrSheet};
}

void TExamForm::BuildActions() {
  ExamActionList = new TActionList(this);
  DomeActionList = new TActionList(this);
  NavigActions = new TActionList(this);
  EventActionList = new TActionList(this);
  RegressionsActions = new TActionList(this);
  // The shortcut context limits a key to the time when the focus is in this window or its
  // children, which also requires the action to be added to the window. Adding it to
  // ExamActionList lets the page handlers switch it together with the others.
  auto make = [this](const char* name, const char* key, auto handler) {
    auto* action = new QAction(QLatin1String(name), this);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(QKeySequence(QLatin1String(key)));
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(action, &QAction::triggered, this, handler);
    addAction(action);
    ExamActionList->Add(action);
    return action;
  };
  ShowSignalsAction = make("ShowSignalsAction", "F4", [this] { ShowSignalsActionExecute(); });
  ShowSignalsAction->setText(TranslateText("Signals"));
  ShowSignalsAction->setToolTip(TranslateText("Show signals"));
  auto step = [this](int delta) {
    // Without raw records the trends are the one graph tab, so there is nothing to step through.
    if (!FWavesPresent) return;
    const int count = GraphPageControl->count();
    // The count is added before the remainder because C++ gives a negative remainder for a
    // negative number. With four tabs, stepping back from index 0 gives (0 - 1 + 4) % 4 = 3, the
    // last tab.
    GraphPageControl->setCurrentIndex((GraphPageControl->currentIndex() + delta + count) % count);
  };
  PrevGraphAction = make("PrevGraphAction", "Alt+Down", [step] { step(-1); });
  NextGraphAction = make("NextGraphAction", "Alt+Up", [step] { step(1); });
  ActiveGraphAction = make("ActiveGraphAction", "F6", [this] { ActiveGraphActionExecute(); });
  // The arrow keys move the table's selected row. The test of the graph page keeps them without
  // effect away from the trends even when the action itself is enabled.
  TrendNextMeasAction = make("TrendNextMeasAction", "Right", [this] {
    if (GraphPageControl->currentWidget() == SYSDIASheet) Readings->SelectRow(FCurMeasNum + 1);
  });
  TrendPrevMeasAction = make("TrendPrevMeasAction", "Left", [this] {
    if (GraphPageControl->currentWidget() == SYSDIASheet) Readings->SelectRow(FCurMeasNum - 1);
  });
  // These actions belong to the table; the list here only groups them for common switching.
  for (QAction* action : Readings->EventActions()) EventActionList->Add(action);
}

// Decides whether the record has raw data by opening it: a row counts only if its type is 1, the
// library reports a wave and OpenMeasProcess succeeds. The first such row ends the search, since
// one is enough to build the pages.
void TExamForm::ScanRawRecords() {
  TExamLibrary& lib = ExamLib();
  FWavesPresent = false;
  // -1 is also what OpenMeasProcess returns on failure, so the same value covers both "nothing
  // tried" and "could not be opened".
  int32_t process = -1;
  const int count = lib.GetMeasCount(FFileHandle);
  for (int row = 1; row <= count && !FWavesPresent; ++row) {
    if (lib.GetMeasType(FFileHandle, row) != 1 || !lib.WaveExist(FFileHandle, row)) continue;
    process = lib.OpenMeasProcess(FFileHandle, row);
    FWavesPresent = process != -1;
  }
  if (FWavesPresent) {
    // The loop leaves the successful process open. It served only as proof, so it is freed before
    // the graph pages are built.
    lib.FreeMeasProcess(process);
    BuildGraphPages();
  } else {
    // Without raw records only the trends remain, and their tab is not shown.
    GraphPageControl->tabBar()->hide();
  }
  Readings->SetPreviewVisible(FWavesPresent);
  PatientPage->SetRawRecordsPresent(FWavesPresent);
}

// The pages of the raw records after "Trends": they show the selected row, their keys act while the page is
// shown on "ABPM Data", and the keys the conclusion editor needs go to its text while it has the focus.
void TExamForm::BuildGraphPages() {
  GraphPages = new TRawRecordPages(GraphPageControl, FFileHandle);
  SignalSheet = GraphPages->SignalSheet;
  DomeSheet = GraphPages->DomeSheet;
  HemoGraphsSheet = GraphPages->HemoGraphsSheet;
  // Filling these slots makes Sheet return the pages, which is how the constructor recognises them
  // and leaves out their factories.
  FSheets[epSignals] = SignalSheet;
  FSheets[epOscilCurve] = DomeSheet;
  FSheets[epPulseWave] = HemoGraphsSheet;
  BPSignalPanels = GraphPages->SignalSheet->BPSignalPanels;
  // The patient page is shown first, so the graph keys start suspended. MainPageControlChange
  // restores them when "ABPM Data" is selected.
  GraphPages->SuspendActions();
  // The editor is looked up at each call instead of being captured, because the destructor deletes
  // it while the graph pages still exist. ConclText is used only once the editor's contents have
  // been built.
  GraphPages->SetKeyTarget([] {
    TConclusionEditor* editor = Forms().ConclusionEditor;
    return editor != nullptr && editor->ContentsBuilt() ? FocusedEditorField(editor->ConclText)
                                                        : static_cast<QWidget*>(nullptr);
  });
  // A click on a panel gives the keyboard back to the table, where the page's keys reach the panels.
  connect(GraphPages->SignalSheet, &TSignalsPage::FocusRequested, this, [this] { Readings->FocusTable(); });
  // Set only when there is a signals page; StatusHint tests it before calling.
  SignalsStatusHint = [this] { return GraphPages->SignalSheet->StatusHint(); };
  connect(GraphPages->SignalSheet, &TSignalsPage::HintChanged, this, &TExamForm::RefreshStatusHint);
  connect(this, &TExamForm::CurrentRowChanged, this, &TExamForm::ShowReadingInGraphPages);
  // Edited readings and new analysis settings change what the panels mark.
  connect(this, &TExamForm::DataRefreshed, this, [this] { GraphPages->SignalSheet->FillSignalPanels(); });
}

// The quality list is indexed by the row number itself. With five entries, row 4 passes on
// quality[4], while row 5 or a negative row passes mq_NonMeas instead of reading outside the list.
void TExamForm::ShowReadingInGraphPages(int row) {
  if (GraphPages == nullptr) return;
  const std::vector<int>& quality = Readings->Quality();
  const bool known = row >= 0 && static_cast<size_t>(row) < quality.size();
  GraphPages->SetReading(row, static_cast<TMeasQuality>(known ? quality[static_cast<size_t>(row)] : mq_NonMeas));
}

void TExamForm::ActiveGraphActionExecute() {
  if (GraphPages != nullptr) GraphPages->SignalSheet->ActiveGraphActionExecute();
}

void TExamForm::SetActGraph(int NewNum) {
  if (GraphPages != nullptr) GraphPages->SignalSheet->SetActGraph(NewNum);
}

// ---- Showing ----------------------------------------------------------------------------------------

void TExamForm::Show(QWidget* parent) {
  // A null parent only detaches the window. Qt hides a widget when it gets a new parent, which is
  // why show() is called below.
  setParent(parent);
  // Cleared while the pages are being set up, so a Close during that time asks nothing.
  FShowFlag = false;
  if (parent == nullptr) return;
  MainPageControl->setFont(parent->font());
  Readings->SetTableFont();
  // The patient page scrolls its panel when the window is lower than the panel (a 1280x800 screen, the
  // docked conclusion editor), so the window need not be as high as the panel: a window higher than the
  // screen would put the buttons at its bottom off the screen. Narrower than the panel it scrolls as a whole.
  PatientPage->setMinimumSize(PatientPage->PanelSize());
  widget()->setMinimumWidth(PatientPage->PanelSize().width() + 30);
  MainPageControl->setCurrentWidget(PatDataSheet);
  FormResize();
  GraphPageControl->setCurrentIndex(0);
  // Selecting a tab that is already current emits no signal. The handler is therefore called
  // directly, so that actions, focus and hint match the patient page in either case.
  MainPageControlChange();
  SetModified(false);
  RefreshStatusHint();
  show();
  FShowFlag = true;
}

void TExamForm::showEvent(QShowEvent* event) {
  QScrollArea::showEvent(event);
  Readings->RefreshTable();
}

void TExamForm::FormResize() {
  PatientPage->CentrePanel();
  ScrollMan->UpdateScrolls();
}

// ---- Modified state, saving, closing ------------------------------------------------------------------

void TExamForm::SetModified(bool modified) {
  // An unchanged state returns early, so repeated edits do not rewrite the status bar panel.
  if (modified == FDataModified) return;
  FDataModified = modified;
  if (ExamStatusBar != nullptr) ExamStatusBar->SetPanelText(0, modified ? TranslateText("Updated") : QString());
}

// An edit in the window always counts. A difference known only to the library counts when the file
// can be written, so a read-only file whose pulse-wave values were calculated at opening closes
// without a question.
bool TExamForm::HasChanges() const {
  // What the library computes for a record it may not write stays in memory: only the user's edits count.
  return FDataModified || (!FReadOnly && ExamLib().KVFDataChanged(FFileHandle));
}

void TExamForm::ApplySpinEdits() { PatientPage->ApplySpinEdits(); }

// Moves the window's fields into the library record without writing the file. True means nothing
// was refused, which includes the case of no edits. False means the conclusion was refused,
// although the patient fields have been copied by then.
bool TExamForm::CopyDataToExam() {
  if (!FDataModified) return true;
  TExamLibrary& lib = ExamLib();
  PatientPage->CopyToExam(lib, FFileHandle, !MicardReady());

  TConclusionEditor* editor = ConclusionEditor();
  // Reads the editor again because ResumeTextChanged ignores a text above the limit. The stored
  // copy could be an older, shorter text, and the length test below would pass wrongly.
  if (editor != nullptr) ResumeMemoTextTemp = editor->getResumeText();
  // A conclusion the file cannot hold is not stored; the former one stays in the file and the window keeps
  // its changes, so that nothing is lost without a word.
  if (ResumeMemoTextTemp.size() > kResumeMaxChars || !lib.SetResumeData(FFileHandle, ResumeMemoTextTemp)) {
    // Only the held copy goes back; the editor keeps the long text, so the user can shorten it and
    // save again.
    ResumeMemoTextTemp = ResumeMemoText;
    ShowErrorBox(TranslateText("Too many characters in interpretation field!"));
    return false;
  }
  return true;
}

// True means that the file was written and the conclusion was accepted. A refused conclusion does
// not stop the rest: the other data are still evaluated and written, but the window stays marked
// as changed and the result is false.
bool TExamForm::SaveExam() {
  if (FReadOnly) {
    ShowErrorBox(ReadOnlyFileNotice() + u'\n' + QDir::toNativeSeparators(FFileName));
    return false;
  }
  // Values still being typed in the spin fields are taken over first, or CopyDataToExam would not
  // see them.
  ApplySpinEdits();
  const bool copied = CopyDataToExam();
  TExamLibrary& lib = ExamLib();
  // Evaluated after the copy and before the write, so the results in the file belong to the edited
  // data.
  lib.EvaluateExam(FFileHandle);
  lib.UpdateKVFFile(FFileHandle);
  const uint8_t state = lib.GetCurrentWizardState();
  if (state != 0) {
    // The edits stay in the window; the box says which file could not be written and why.
    ShowErrorBox(SaveFailureText(FFileName, state));
    return false;
  }
  if (copied) SetModified(false);
  // The saved file holds the calculated values too.
  FExtValuesNotStored = 0;
  UpdateAortaLengthInFile();
  RefreshNotice();
  return copied;
}

// Decides whether the window may close, and returns true if so. "Cancel" keeps it open, "Yes" lets
// it close only if SaveExam succeeds, and "No" gives up the changes. The widget itself is neither
// hidden nor deleted here.
bool TExamForm::Close() {
  if (FShowFlag) {
    bool allowed = true;
    if (HasChanges()) {
      const int answer = ShowMessageBox(TranslateText("Data has been changed! Save?"), TranslateText("Confirmation"),
                                        MB_YESNOCANCEL | MB_ICONQUESTION);
      if (answer == IDCANCEL) {
        allowed = false;
      } else if (answer == IDYES && !SaveExam()) {
        allowed = false;
        // Marks the window after a failed save, so the next Close asks again even if the change
        // had been known to the library alone.
        SetModified(true);
      }
    }
    if (allowed) FShowFlag = false;
  }
  FClosed = !FShowFlag;
  // The destructor reads FClosed and does not call Close a second time when this was true.
  return FClosed;
}

// ---- Refreshing -------------------------------------------------------------------------------------

void TExamForm::RefreshData(int row) {
  // The override cursors form a stack in Qt, so the restore at the end has to be reached on each
  // path; an early return added in between would leave the wait cursor on.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  TExamLibrary& lib = ExamLib();
  // Comes first because the table, counters and notice below present the results of this
  // evaluation.
  lib.EvaluateExam(FFileHandle);
  if (row <= 0) {
    Readings->FillReadingsTable();
  } else {
    // One changed row also refills its neighbours. Of 50 rows, row 5 refills 4, 6 and 5, row 1
    // refills 2 and 1, and row 50 refills 49 and 50. The two tests keep the neighbours within 1 to
    // the row count.
    if (row > 1) Readings->FillReadingsRows(row - 1);
    if (row < lib.GetMeasCount(FFileHandle)) Readings->FillReadingsRows(row + 1);
    Readings->FillReadingsRows(row);
    Readings->CountValidReadings();
  }
  Readings->RefreshCurrentKind();
  // Pending events are handled here, so other handlers of the window can run in the middle of a
  // refresh. The table is already filled by then, while the counters and the notice still show the
  // former state.
  QCoreApplication::processEvents();
  FillCalcMeasCounters();
  RefreshNotice();
  // Sent last, so the receivers read the new evaluation; the signals page uses it to fill its
  // panels again.
  emit DataRefreshed();
  QApplication::restoreOverrideCursor();
}

void TExamForm::RefreshNotice() {
  const QString text = NoticeText();
  NoticeLabel->setText(text);
  // An empty text hides the label, so it takes no room above the tabs.
  NoticeLabel->setVisible(!text.isEmpty());
}

// Up to three notices can apply at once. They are joined in a fixed order: read-only file, values
// not stored, reason for the missing evaluation.
QString TExamForm::NoticeText() const {
  QStringList lines;
  if (FReadOnly) lines << ReadOnlyFileNotice();
  if (FExtValuesNotStored != 0)
    lines << TranslateText("The calculated pulse-wave values could not be stored in the file") + QStringLiteral(": ") +
                 TranslateText(DeviceResultText(FExtValuesNotStored));
  const QString reason = UnevaluatedReason();
  if (!reason.isEmpty()) lines << reason;
  return lines.join(u'\n');
}

// Gathers facts for the explanation and leaves the wording to UnevaluatedReasonText. An evaluated
// record gives an empty text.
QString TExamForm::UnevaluatedReason() const {
  TExamLibrary& lib = ExamLib();
  if (lib.ExamEvaluated(FFileHandle)) return QString();
  TUnevaluatedFacts facts;
  // Rows count from 1, so 0 stands for "no such row". A negative index, such as -1, becomes 0 and
  // the lookup of the reading is skipped.
  facts.OutOfOrderRow = std::max(0, lib.GetTimeSeqValidedMeasIdx(FFileHandle));
  if (facts.OutOfOrderRow > 0) {
    TMeasRecLib rec;
    if (lib.GetMeasRec(FFileHandle, facts.OutOfOrderRow, rec)) {
      facts.OutOfOrderNumber = rec._MeasNum;
      facts.OutOfOrderTime = rec._Time;
    }
  }
  TBPInfoLib info;
  // If the library cannot give the information, the times keep the initial values of
  // TUnevaluatedFacts.
  if (lib.GetMeasInfo(FFileHandle, info)) {
    facts.StartTime = info._TimeInit;
    facts.DayFrom = info._ActivePeriodFrom;
    facts.DayTo = info._ActivePeriodTo;
  }
  return UnevaluatedReasonText(facts);
}

// ---- Patient page -----------------------------------------------------------------------------------

void TExamForm::FillPatientData() {
  PatientPage->FillPatientData();
  // The title comes from the code field, so the page has to be filled before it.
  setWindowTitle(ExamCode->text());
  RefreshNotice();
  // Filling the fields is not an edit by the user, so a mark it may have left is cleared at the
  // end.
  SetModified(false);
}

void TExamForm::FillCalcMeasCounters() { PatientPage->FillCalcMeasCounters(); }

// Keeps the length as the library record has it, apart from the value in the edit field;
// StartExamWizard hands this copy to the wizard.
void TExamForm::UpdateAortaLengthInFile() { FAortaLengthInFile = ExamLib().GetAortaLen(FFileHandle); }

QString TExamForm::GetPatFullName() const { return PatientPage->PatFullName(); }

void TExamForm::SetTimeSeqValidedMeasIdx(int index) {
  FTimeSeqValidedMeasIdx = index;
  // The cast gives null both for an empty slot and for a page of another class, so the value is
  // kept in the window even without a trends page. The setters for charts and time lines work the
  // same way.
  if (auto* trends = qobject_cast<TTrendsPage*>(HostedPage(epTrends))) trends->SetTimeSeqValidedMeasIdx(index);
}

// Lends the window's own input fields to the wizard, which writes straight into them. Afterwards
// the changed aorta length is put into the record and the whole table is filled again.
void TExamForm::StartExamWizard() {
  TExamWizard* wizard = Forms().ExamWizard;
  if (wizard == nullptr) return;
  TWizardExamFields fields;
  fields.FileHandle = FFileHandle;
  fields.SexEdit = PatientPage->SexEdit;
  fields.AgeEdit = PatientPage->AgeEdit;
  fields.HeightEdit = PatientPage->HeightEdit;
  fields.WeightEdit = PatientPage->WeightEdit;
  fields.ArmEdit = PatientPage->ArmEdit;
  fields.ArmCircum = PatientPage->ArmCircum;
  fields.MangetaEdit = PatientPage->MangetaEdit;
  fields.SleepQEdit = PatientPage->SleepQEdit;
  fields.AortaEdit = PatientPage->AortaEdit;
  fields.ExamParser = ExamParser.get();
  fields.AortaLengthInFile = FAortaLengthInFile;
  // Passes the wizard's changes to the same handler the patient page uses, with the field
  // concerned as the sender.
  fields.PatDataEditChange = [this](QObject* sender) { PatientPage->PatDataEditChange(sender); };
  wizard->SetExamFields(fields);
  wizard->exec();
  // The wizard wrote the patient fields; the aorta length reaches the record from the window's field.
  const bool changed = wizard->Modified();
  if (changed) {
    ExamLib().SetAortaLen(FFileHandle, PatientPage->AortaLengthValue());
    UpdateAortaLengthInFile();
    RefreshData(0);
  }
  // The former mark is kept: a wizard that changed nothing must not hide edits made before it was
  // opened.
  SetModified(changed || FDataModified);
}

// ---- The conclusion editor -----------------------------------------------------------------------------

TConclusionEditor* TExamForm::ConclusionEditor() const { return Forms().ConclusionEditor; }

// Restores the editor's place from the settings, either floating or docked at the bottom, and sets
// its visibility last, once the place is known.
void TExamForm::PlaceConclusionEditor() {
  TConclusionEditor* editor = ConclusionEditor();
  const TInterfaceSettings& s = InterfaceSettings;
  DockHost->addDockWidget(Qt::BottomDockWidgetArea, editor);
  if (s.ResumeFormFloat) {
    editor->setFloating(true);
    // A negative left edge is taken as "no place stored yet": the editor is centred on the primary
    // screen with its preferred width and a height of at least 240, so a preferred height of 180
    // becomes 240.
    if (s.ResumeFormLeft < 0) {
      const QScreen* screen = QGuiApplication::primaryScreen();
      const QRect desktop = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
      QRect frame(QPoint(), QSize(editor->sizeHint().width(), std::max(240, editor->sizeHint().height())));
      frame.moveCenter(desktop.center());
      editor->SetFloatingPlace(frame);
    } else {
      // The editor keeps it within the screen and out of the menu (an older store's 0,0).
      editor->SetFloatingPlace(QRect(s.ResumeFormLeft, s.ResumeFormTop, std::max(100, s.ResumeFormWidth),
                                     std::max(100, s.ResumeFormHeight)));
    }
  } else if (s.ResumeFormHeight > 0) {
    // A docked editor has only its height restored, as its width follows the dock area. A stored
    // height of 0 leaves the division to Qt.
    DockHost->resizeDocks({editor}, {s.ResumeFormHeight}, Qt::Vertical);
  }
  editor->SetShown(s.ResumeFormVisible);
}

// Writes the placement into the settings in memory only; the destructor saves them later. It must
// run before the editor is hidden, or the hidden state would be stored as the user's choice.
void TExamForm::StoreConclusionPlacement() {
  TConclusionEditor* editor = ConclusionEditor();
  if (editor == nullptr) return;
  TInterfaceSettings& s = InterfaceSettings;
  s.ResumeFormFloat = editor->isFloating();
  // Shown as the user left it, whether or not the window itself is on the screen now.
  s.ResumeFormVisible = !editor->isHidden();
  if (editor->isFloating()) {
    // Where it last stood shown; a floating editor never shown keeps the place stored before.
    const QRect frame = editor->FloatingPlace();
    // The early return leaves the four stored coordinates unchanged, while the floating and
    // visible flags above have already been updated.
    if (frame.isEmpty()) return;
    s.ResumeFormLeft = frame.left();
    s.ResumeFormTop = frame.top();
    s.ResumeFormWidth = frame.width();
    s.ResumeFormHeight = frame.height();
  } else {
    s.ResumeFormHeight = editor->height();
  }
}

void TExamForm::ResumeTextChanged() {
  TConclusionEditor* editor = ConclusionEditor();
  // A text above the limit is not taken over, so ResumeMemoTextTemp keeps the last one that
  // fitted.
  if (editor == nullptr || editor->getResumeLen() > kResumeMaxChars) return;
  ResumeMemoTextTemp = editor->getResumeText();
  // A record viewed for the information system is not changed by reading its conclusion.
  if (Micard() == nullptr || Micard()->Task != mtView) SetModified(true);
}

// The current tab is remembered and selected again after the editor is shown or hidden, so
// switching the editor does not move the user to another page.
void TExamForm::ViewThisResume(bool view) {
  TConclusionEditor* editor = ConclusionEditor();
  if (editor == nullptr) return;
  QWidget* page = MainPageControl->currentWidget();
  editor->SetShown(view);
  MainPageControl->setCurrentWidget(page);
  RefreshStatusHint();
}

// Stores the text even when there is no editor, so a later CopyDataToExam has it to write.
void TExamForm::setResumeText(const QString& text) {
  ResumeMemoTextTemp = text;
  if (TConclusionEditor* editor = ConclusionEditor()) editor->setResumeText(text);
}

void TExamForm::LoadResumeTemplate(QObject*) {
  if (TConclusionEditor* editor = ConclusionEditor()) editor->LoadTemplateActionExecute();
}

void TExamForm::SaveResumeTemplate(QObject*) {
  if (TConclusionEditor* editor = ConclusionEditor()) editor->SaveTemplateActionExecute();
}

// ---- Pages, keys and hints --------------------------------------------------------------------------

void TExamForm::MainPageControlChanging() {
  // Everything is switched off before the new page is looked at; MainPageControlChange then
  // switches on what that page needs. A page without a branch of its own thus starts with no keys
  // active.
  NavigActions->SetSuspended(true);
  DomeActionList->SetSuspended(true);
  ExamActionList->SetAllEnabled(false);
}

void TExamForm::MainPageControlChange() {
  // Repeated here because Show calls this method directly, without the signal that runs the
  // suspending half first.
  MainPageControlChanging();
  QWidget* page = MainPageControl->currentWidget();
  if (page == PatDataSheet) {
    if (FamilyNameEdit->isEnabled() && FamilyNameEdit->isVisible()) FamilyNameEdit->setFocus();
  } else if (page == ExamSheet) {
    // All actions are enabled first and the two arrow key actions are taken back below for the
    // signals and oscillation pages, so the order cannot be turned round.
    ExamActionList->SetAllEnabled(true);
    Readings->RefreshCurrentKind();
    QWidget* graph = GraphPageControl->currentWidget();
    if (FWavesPresent && graph == SignalSheet) {
      TrendNextMeasAction->setEnabled(false);
      TrendPrevMeasAction->setEnabled(false);
      NavigActions->SetSuspended(false);
      NavigActions->SetAllEnabled(true);
    } else if (FWavesPresent && graph == DomeSheet) {
      TrendNextMeasAction->setEnabled(false);
      TrendPrevMeasAction->setEnabled(false);
      DomeActionList->SetSuspended(false);
      DomeActionList->SetAllEnabled(true);
    }
    // Follows the switching above, so the table has the keyboard once the actions fit the graph
    // page.
    Readings->FocusTable();
  } else if (page == AnalysysSheet) {
    // The sheets' tabs take the keyboard: the page keys scroll the sheet shown.
    if (QWidget* analysis = HostedPage(epAnalysis)) analysis->setFocus();
  } else if (page == CorrSheet) {
    MainPageControl->setFocus();
  }
  // The graph pages' keys act only on "ABPM Data", and there only those of the page shown.
  if (GraphPages != nullptr) {
    if (page == ExamSheet)
      GraphPages->RestoreActions();
    else
      GraphPages->SuspendActions();
  }
  RefreshStatusHint();
  TScrollMan::ResetScroll(verticalScrollBar());
  TScrollMan::ResetScroll(horizontalScrollBar());
  emit PageChanged();
}

void TExamForm::GraphPageControlChange() {
  QWidget* graph = GraphPageControl->currentWidget();
  const bool trends = graph == SYSDIASheet;
  TrendNextMeasAction->setEnabled(trends);
  TrendPrevMeasAction->setEnabled(trends);
  // The argument says "suspended", hence the negation: the list is active only when there are raw
  // records and its own page is shown.
  NavigActions->SetSuspended(!(FWavesPresent && graph == SignalSheet));
  DomeActionList->SetSuspended(!(FWavesPresent && graph == DomeSheet));
  // The preview accompanies the trends only, and never appears without raw records.
  Readings->SetPreviewVisible(FWavesPresent && trends);
  if (GraphPages != nullptr) {
    GraphPages->PageChanged();
    // The graph tab can change while another main tab is shown, as when Show selects index 0 on
    // the patient page. The graph keys have to stay suspended then.
    if (MainPageControl->currentWidget() != ExamSheet) GraphPages->SuspendActions();
  }
  RefreshStatusHint();
  Readings->RefreshTable();
  emit PageChanged();
}

void TExamForm::ShowSignalsActionExecute() {
  const int count = GraphPageControl->count();
  if (count <= 1) return;
  // Goes round the tabs: with the trends and three raw record pages, index 3 leads to (3 + 1) % 4
  // = 0. A single tab has returned above.
  GraphPageControl->setCurrentIndex((GraphPageControl->currentIndex() + 1) % count);
}

// Counterpart of EnableShortCutsAndActions, which works out the state again from the pages shown
// instead of restoring a saved one.
void TExamForm::DisableShortCutsAndActions() {
  ExamActionList->SetSuspended(true);
  DomeActionList->SetSuspended(true);
  NavigActions->SetSuspended(true);
  if (GraphPages != nullptr) GraphPages->SuspendActions();
}

void TExamForm::EnableShortCutsAndActions() {
  ExamActionList->SetSuspended(false);
  QWidget* graph = GraphPageControl->currentWidget();
  // Resumes only the lists that fit the current page, so a key of another page does not come alive
  // after a pair of disable and enable calls.
  DomeActionList->SetSuspended(!(FWavesPresent && DomeSheet != nullptr && graph == DomeSheet &&
                                 GraphPageControl->currentIndex() == 2));
  if (MainPageControl->currentWidget() == ExamSheet && FWavesPresent && graph == SignalSheet)
    NavigActions->SetSuspended(false);
  if (GraphPages != nullptr && MainPageControl->currentWidget() == ExamSheet) GraphPages->RestoreActions();
}

// The F5 hint is given only while the editor is visible and enabled. The signals page replaces it
// with a hint of its own, and the other pages show the F5 hint or nothing.
QString TExamForm::StatusHint() const {
  const TConclusionEditor* editor = ConclusionEditor();
  const bool editorReachable = editor != nullptr && editor->isVisible() && editor->isEnabled();
  const QString f5 = editorReachable ? TranslateText("Press F5 to select/deselect the interpretation window") : QString();
  if (MainPageControl->currentWidget() != ExamSheet) return f5;
  // SignalSheet is null without raw records, so it is tested before the comparison.
  if (SignalSheet != nullptr && GraphPageControl->currentWidget() == SignalSheet)
    return SignalsStatusHint ? SignalsStatusHint() : QString();
  return f5;
}

void TExamForm::RefreshStatusHint() {
  if (ExamStatusBar != nullptr) ExamStatusBar->SetPanelText(2, StatusHint());
}

// ---- Arrangement and view settings -------------------------------------------------------------------

void TExamForm::SetControlPosition(TControlPosition position) {
  if (position == FControlPosition) return;
  // Painting is held back while the layout is exchanged, so the half-finished arrangement does not
  // flicker. It has to be switched on again below, or the window would stay unpainted.
  setUpdatesEnabled(false);
  FControlPosition = position;
  ArrangeTableAndGraphs();
  Readings->RefreshTable();
  FormResize();
  setUpdatesEnabled(true);
  update();
}

void TExamForm::ArrangeTableAndGraphs() {
  // A widget accepts only one layout, so the old one must go before the new one is created.
  // Deleting a layout leaves its widgets alive, and on the first call there is none and the delete
  // does nothing.
  delete ExamSheet->layout();
  QBoxLayout* layout = FControlPosition == tcpVertical ? static_cast<QBoxLayout*>(new QHBoxLayout(ExamSheet))
                                                       : static_cast<QBoxLayout*>(new QVBoxLayout(ExamSheet));
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  if (FControlPosition == tcpVertical) {
    // The table beside the charts.
    layout->addWidget(Readings);
    // Stretch 1 against the table's 0 gives spare room to the charts, while the table keeps its
    // own size; the other arrangement does the same vertically.
    layout->addWidget(GraphPanel, 1);
  } else {
    // The charts above the table.
    layout->addWidget(GraphPanel, 1);
    layout->addWidget(Readings);
  }
  // The table is told after it has been placed, so that it can fit itself to standing beside or
  // below the charts.
  Readings->SetArrangement(FControlPosition);
}

void TExamForm::SetExamResultsColVisible(int column, bool visible) { Readings->SetColVisible(column, visible); }

bool TExamForm::ExamResultsColVisible(int column) const { return Readings->ColVisible(column); }

void TExamForm::SetChartVisible(int chart, bool visible) {
  // A chart number outside the array leaves the stored flags unchanged; the trends page receives
  // the call in either case.
  if (chart >= 0 && chart < static_cast<int>(FChartVisible.size())) FChartVisible[static_cast<size_t>(chart)] = visible;
  if (auto* trends = qobject_cast<TTrendsPage*>(HostedPage(epTrends))) trends->SetChartVisible(chart, visible);
}

void TExamForm::SetAllTimeLineVisible(bool visible) {
  FAllTimeLineVisible = visible;
  if (auto* trends = qobject_cast<TTrendsPage*>(HostedPage(epTrends))) trends->SetAllTimeLineVisible(visible);
}

void TExamForm::ChartsPanelResize() {
  if (auto* trends = qobject_cast<TTrendsPage*>(HostedPage(epTrends))) trends->ChartsPanelResize();
}

void TExamForm::ApplyTrendsOptions() {
  // The trends and analysis pages get the same options, each on its own, so one of them missing
  // does not keep the other from being updated.
  if (auto* trends = qobject_cast<TTrendsPage*>(HostedPage(epTrends))) trends->ApplyTrendsOptions(UserOptions.Trends);
  if (auto* analysis = qobject_cast<TAnalysisPage*>(HostedPage(epAnalysis))) analysis->ApplyTrendsOptions(UserOptions.Trends);
}

void TExamForm::RefreshCorrButtonState() {
  if (auto* regressions = qobject_cast<TRegressionsPage*>(HostedPage(epRegressions))) regressions->RefreshCorrButtonState();
}

}  // namespace pulvo
