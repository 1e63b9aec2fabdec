/*
 * Builds the main window in code and carries one exam through its life: new, measured or loaded,
 * edited, saved, closed and reported. The menus, shortcuts and workflow buttons trigger methods
 * that change the shared record FVI. UpdateResultViews then refreshes the table, charts and result
 * pages from FVI, and UpdateActions derives which commands are enabled. Replacing the exam or
 * closing the window first passes through ConfirmSaveExam. A measurement works on a data file on
 * disk, so the exam lets go of that file before RunMeasurement and opens it again afterwards.
 */
#include "arv_main_form.h"

#include "arv_patient_panel.h"
#include "arv_report_data.h"
#include "arv_report_form.h"
#include "arv_result_pages.h"
#include "controls/signals/plot_chart.h"
#include "controls/signals/reading_curves.h"
#include "device_state_text.h"
#include "settings/bp_config.h"
#include "settings/library_settings.h"
#include "ui/about_prog_form.h"
#include "ui/drawn_icons.h"
#include "ui/message_box.h"
#include "ui/system_settings_form.h"
#include "util/codepage.h"
#include "util/file_use.h"
#include "util/folders.h"
#include "util/library_texts.h"
#include "util/translate.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace pulvo {
namespace {

constexpr int kTopPanelMinHeight = 324;
// Used both as the spacing between the two charts and in the width computed by
// LayoutReliabilityGroup, so the two stay in step.
constexpr int kSplitterWidth = 4;
const QColor kPanelColor(201, 201, 201);

// Tests against SFX_FALSE instead of one particular true value, so any other value the library
// returns counts as success.
bool IsTrue(bool16 v) { return v != SFX_FALSE; }

// A picture of the main actions by its name, none when there is no such picture.
QIcon ActionIcon(const char* name, int size = 32) {
  const int index = MainActionIconNames().indexOf(QLatin1String(name));
  return index < 0 ? QIcon() : QIcon(DrawMainActionIcon(index, size));
}

// Keeps the cursor an hourglass for the lifetime of the object.
class TBusyCursor {
 public:
  // Qt keeps override cursors on a stack, so nested objects of this class restore in the right
  // order. The destructor also covers the early returns in MeasureBP. Copying is deleted because a
  // copy would restore one time too many.
  TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;
};

}  // namespace

// The content object keeps working on FVI through a pointer. FVI is declared before it in the
// class, so it is constructed first and destroyed last.
TarvFrmMain::TarvFrmMain(QWidget* parent)
    : QMainWindow(parent), FMeasListContent(std::make_unique<TMeasListContent>(&FVI)) {
  setObjectName(QStringLiteral("arvFrmMain"));
  setWindowTitle(QStringLiteral("Arvelo Office"));
  // The saved interface is just the starting choice: FInterfaceSelected stays false, so the first
  // measurement still asks through SelectInterface.
  FCurrentPortDeviceType = static_cast<TPortDeviceType>(SystemOptions.DefaultInterface);
  FCurrentPortNumber = SystemOptions.COMPort;

  // The order matters because the control and action pointers have no initial value: the menus and
  // the top panel use the actions, and UpdateActions at the end reads both the actions and the
  // measurement list.
  BuildActions();
  BuildMenus();
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  TopPanel = BuildTopPanel();
  BottomPanel = BuildBottomPanel();
  column->addWidget(TopPanel, 3);
  column->addWidget(BottomPanel, 2);
  FScroll = new QScrollArea(this);
  FScroll->setWidgetResizable(true);
  FScroll->setFrameShape(QFrame::NoFrame);
  FScroll->setWidget(content);
  setCentralWidget(FScroll);

  lvMeasList->BuildColumns(FMeasListContent->Columns());
  ReliabilityGroup->hide();
  ReportForm = new TarvFrmReport(this);
  PageControl->setCurrentWidget(PatientPage);
  // The optional dialogs are normally assigned after construction, so their actions are hidden
  // here and appear with the next UpdateActions, for example the one reached through FormShow.
  UpdateActions();
}

// The body runs before the members are destroyed, so FVI can still close its data file. A failure
// to close is not reported here.
TarvFrmMain::~TarvFrmMain() { FVI.CloseKVF_(); }

// ---- Building ------------------------------------------------------------------------------------------

void TarvFrmMain::BuildActions() {
  // The window owns the new action. Adding it to the window as well keeps its shortcut working
  // even when the action is in no menu.
  const auto action = [this](const char* caption, const QKeySequence& key, const char* icon = nullptr) {
    auto* a = new QAction(TranslateText(caption), this);
    if (!key.isEmpty()) a->setShortcut(key);
    if (icon != nullptr) a->setIcon(ActionIcon(icon));
    addAction(a);
    return a;
  };
  ActNewFile = action(N_("New patient"), QKeySequence(Qt::CTRL | Qt::Key_N), "resume");
  ActArchive = action(N_("Archive"), QKeySequence(Qt::Key_F3), "archive");
  CDManager = action(N_("CD/DVD Manager"), {}, "cdman");
  ActFileSave = action(N_("Save"), QKeySequence(Qt::CTRL | Qt::Key_S), "save");
  ActExit = action(N_("Exit"), QKeySequence(Qt::ALT | Qt::Key_X), "exit");
  ActMeasure_Arm = action(N_("Measure BP at the arm"), QKeySequence(Qt::CTRL | Qt::Key_B), "Downloads");
  ActMeasure_Leg = action(N_("Measure BP at the ankle"), {}, "Downloads");
  ActPrint = action(N_("Report"), QKeySequence(Qt::CTRL | Qt::Key_P), "report");
  ActPreview = action(N_("Preview"), {});
  ActSelectInterface = action(N_("Monitor connection settings"), QKeySequence(Qt::CTRL | Qt::Key_J), "control");
  ActExamSettings = action(N_("User settings..."), {}, "params");
  // The function is looked up when the action fires, not when it is connected, so it can be
  // assigned or replaced after the window is built.
  connect(ActExamSettings, &QAction::triggered, this, [this] {
    if (OpenUserSettings) OpenUserSettings();
  });
  ActOverallSettings = action(N_("System settings"), {});
  ActHelp = action(N_("Help"), QKeySequence(Qt::Key_F1), "help");
  ActAboutProg = action(N_("About..."), {}, "info");
  actInvertMeas = action(N_("Disable measurement"), {});

  connect(ActNewFile, &QAction::triggered, this, [this] { SetNewExamState(); });
  connect(ActArchive, &QAction::triggered, this, &TarvFrmMain::ArchiveExecute);
  connect(CDManager, &QAction::triggered, this, [this] {
    if (OpenCDManager) OpenCDManager();
  });
  connect(ActFileSave, &QAction::triggered, this, &TarvFrmMain::SaveExecute);
  // Goes through closeEvent, so leaving by this action asks the same save question as closing the
  // window by its frame.
  connect(ActExit, &QAction::triggered, this, &QWidget::close);
  connect(ActMeasure_Arm, &QAction::triggered, this, [this] { MeasureBP(vmArm); });
  connect(ActMeasure_Leg, &QAction::triggered, this, [this] { MeasureBP(vmLeg); });
  connect(ActPrint, &QAction::triggered, this, &TarvFrmMain::ReportExecute);
  connect(ActSelectInterface, &QAction::triggered, this, [this] { SelectInterface(); });
  connect(ActOverallSettings, &QAction::triggered, this, [] {
    // Arvelo's system settings are the archive folder and the language; nothing else is shown.
    EnsureSystemSettingsForm().ShowOnlyArchiveAndLanguage();
    ShowSystemSettings(smSpecial);
    SaveAllSettings();
  });
  // The file name itself goes through TranslateText, so a translation can point to a manual in
  // another language. The file is looked for beside the program.
  connect(ActHelp, &QAction::triggered, this,
          [] { TAboutProgForm::OpenPDFHelp(ExeDir() + TranslateText("Pulvo_UG_En.pdf")); });
  connect(ActAboutProg, &QAction::triggered, this, [this] {
    // Made once, with the window: it goes when its window goes.
    static QPointer<TAboutProgForm> about;
    // QPointer turns null when the dialog is deleted with its parent window, so a later window
    // makes its own dialog instead of using a dangling one.
    if (about.isNull()) about = new TAboutProgForm(this);
    about->exec();
  });
  connect(actInvertMeas, &QAction::triggered, this, [this] {
    const int row = lvMeasList->SelectedRow();
    // Passes the opposite of the present state, which is why UpdateActions has to keep the caption
    // in step with the selected row.
    if (row >= 0) SetMeasIncluded(row, !FVI.GetMeasEnabled(row));
  });
}

void TarvFrmMain::BuildMenus() {
  QMenu* file = menuBar()->addMenu(TranslateText("&File"));
  file->addActions({ActNewFile, ActArchive, CDManager, ActFileSave});
  file->addSeparator();
  file->addAction(ActExit);
  QMenu* measure = menuBar()->addMenu(TranslateText("&Measurement"));
  measure->addActions({ActMeasure_Arm, ActMeasure_Leg});
  QMenu* print = menuBar()->addMenu(TranslateText("&Print"));
  print->addAction(ActPrint);
  QMenu* settings = menuBar()->addMenu(TranslateText("&Settings"));
  settings->addActions({ActSelectInterface, ActExamSettings, ActOverallSettings});
  QMenu* help = menuBar()->addMenu(TranslateText("&Help"));
  help->addActions({ActHelp, ActAboutProg});
}

QWidget* TarvFrmMain::BuildTopPanel() {
  auto* panel = new QWidget;
  panel->setMinimumHeight(kTopPanelMinHeight);
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(4, 4, 4, 0);

  // The workflow: the captions and the four large buttons in the order of the work.
  auto* flow = new QFrame(panel);
  flow->setFrameShape(QFrame::StyledPanel);
  flow->setAutoFillBackground(true);
  // A child widget does not paint its own background by default, so the palette colour shows only
  // together with setAutoFillBackground.
  QPalette white = flow->palette();
  white.setColor(QPalette::Window, Qt::white);
  flow->setPalette(white);
  auto* flowColumn = new QVBoxLayout(flow);
  AlgorithmCaption = new QLabel(flow);
  AlgorithmCaption->setWordWrap(true);
  QFont bold = AlgorithmCaption->font();
  bold.setBold(true);
  AlgorithmCaption->setFont(bold);
  // The leading spaces belong to the texts that are looked up, so they must stay inside the
  // strings. Untranslated, the result reads "Estimation of arterial stiffness, central aortic
  // pressure, ankle-brachial index."
  AlgorithmCaption->setText(TranslateText("Estimation of") + TranslateText(" arterial stiffness") + u',' +
                            TranslateText(" central aortic pressure") + u',' + TranslateText(" ankle-brachial index") +
                            u'.');
  PatientDataCaption = new QLabel(TranslateText("Enter patient's data"), flow);
  flowColumn->addWidget(AlgorithmCaption);
  flowColumn->addWidget(PatientDataCaption);
  for (QAction* a : {ActNewFile, ActMeasure_Arm, ActMeasure_Leg, ActPrint}) {
    auto* button = new QToolButton(flow);
    // The button takes its text, icon and enabled state from the action, so UpdateActions need not
    // know about the buttons.
    button->setDefaultAction(a);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIconSize(QSize(32, 32));
    button->setMinimumSize(220, 44);
    flowColumn->addWidget(button);
  }
  flowColumn->addStretch(1);
  row->addWidget(flow);

  PageControl = new QTabWidget(panel);
  PatientPage = new QWidget(PageControl);
  ResultsPage = new QWidget(PageControl);
  PageControl->addTab(PatientPage, TranslateText("Patient data"));
  PageControl->addTab(ResultsPage, TranslateText("Measurement results"));
  PatientPanel = new TArvPatientPanel(PatientPage);
  auto* centred = new QGridLayout(PatientPage);
  // Centring in a single cell keeps the panel at its preferred size instead of stretching it over
  // the page.
  centred->addWidget(PatientPanel, 0, 0, Qt::AlignCenter);
  PatientPanel->OnChange = [this] { PatientDataChanged(); };
  PatientPanel->OnAortaButton = [this] { AortaButtonClick(); };

  auto* results = new QVBoxLayout(ResultsPage);
  MeasTableGroup = new QGroupBox(TranslateText("Measurement table"), ResultsPage);
  lvMeasList = new TArvMeasListView(MeasTableGroup);
  // With this policy the right-click menu consists of the actions added to the list itself, here
  // the one that includes or excludes a measurement.
  lvMeasList->setContextMenuPolicy(Qt::ActionsContextMenu);
  lvMeasList->addAction(actInvertMeas);
  auto* table = new QVBoxLayout(MeasTableGroup);
  table->addWidget(lvMeasList);
  ReliabilityGroup = new QGroupBox(TranslateText("Reliability check"), ResultsPage);
  CurveChart = new TPlotChart(ReliabilityGroup);
  PressureChart = new TPlotChart(ReliabilityGroup);
  CurveChart->Title = TranslateText("Oscil. curve");
  PressureChart->Title = TranslateText("Pressure");
  PrepareReadingCurveCharts(PressureChart, CurveChart);
  auto* charts = new QHBoxLayout(ReliabilityGroup);
  charts->setSpacing(kSplitterWidth);
  charts->addWidget(CurveChart, 1);
  charts->addWidget(PressureChart, 1);
  results->addWidget(MeasTableGroup, 1);
  // The left alignment stops the layout from stretching the group across the page; its width is
  // fixed by LayoutReliabilityGroup.
  results->addWidget(ReliabilityGroup, 1, Qt::AlignLeft);
  // A click on the check box and the context menu action both end in SetMeasIncluded, so the two
  // ways have the same effect.
  lvMeasList->OnCheckChanged = [this](int r, bool checked) { SetMeasIncluded(r, checked); };
  // The charts' width depends on the size of this page, not of the window, so the page's own
  // events are watched in eventFilter.
  ResultsPage->installEventFilter(this);
  connect(lvMeasList, &QTreeWidget::itemSelectionChanged, this, [this] {
    ShowReliabilityCharts();
    UpdateActions();
  });
  row->addWidget(PageControl, 1);
  return panel;
}

QWidget* TarvFrmMain::BuildBottomPanel() {
  auto* panel = new QWidget;
  panel->setAutoFillBackground(true);
  QPalette grey = panel->palette();
  grey.setColor(QPalette::Window, kPanelColor);
  panel->setPalette(grey);
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(4, 2, 4, 4);
  ResultPages = new TArvResultPages(FVI, panel);
  // The pages ask for the age when they need it, so an edit in the patient panel is seen without
  // being passed on.
  ResultPages->PatientAge = [this] { return PatientPanel->Age(); };
  ResultPages->OnCaption = [this](const QString& caption) { setWindowTitle(caption); };
  auto* info = new QWidget(panel);
  auto* infoColumn = new QVBoxLayout(info);
  lbArmQuantumSatis_ = new QLabel(info);
  lbLegQuantumSatis_ = new QLabel(info);
  for (QLabel* l : {lbArmQuantumSatis_, lbLegQuantumSatis_}) {
    l->setWordWrap(true);
    QPalette red = l->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    l->setPalette(red);
    infoColumn->addWidget(l);
  }
  infoColumn->addStretch(1);
  info->setMinimumWidth(220);
  // The result pages can replace the ankle advice while they are being filled. UpdateResultViews
  // therefore settles the two labels after the pages.
  ResultPages->OnLegAdvice = [this](const QString& text) { lbLegQuantumSatis_->setText(text); };
  row->addWidget(ResultPages, 1);
  row->addWidget(info);
  return panel;
}

void TarvFrmMain::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // Lower than the two panels together: both are stacked from the top and the window scrolls.
  FScroll->widget()->setMinimumHeight(TopPanel->minimumHeight() + 260);
}

bool TarvFrmMain::eventFilter(QObject* watched, QEvent* event) {
  // Show is handled besides Resize so that the width is also right when the tab is first opened.
  // The event is then passed on to the base class, not swallowed.
  if (watched == ResultsPage && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
    LayoutReliabilityGroup();
  return QMainWindow::eventFilter(watched, event);
}

void TarvFrmMain::LayoutReliabilityGroup() {
  // The two charts side by side, each about twice as wide as high, within the page.
  const int height = std::max(ResultsPage->height() / 2 - 20, 60);
  // For a page of 800 by 400 the height is 180 and the width min(796, 4 * 180 + 4) = 724, which
  // leaves 360 for each chart after the gap.
  const int width = std::min(ResultsPage->width() - 4, 4 * height + kSplitterWidth);
  // A page narrower than 4 pixels, as before the first layout, gives a negative width, which is
  // raised to 0.
  ReliabilityGroup->setFixedWidth(std::max(width, 0));
}

// ---- Exam lifecycle ----------------------------------------------------------------------------------------

void TarvFrmMain::FormShow(const QStringList& arguments) {
  SetNewExamState();
  if (!arguments.isEmpty() && !arguments.first().isEmpty()) {
    bool cancelled = false;
    // A cancelled save question is the user's own choice, so the error box is kept for a real
    // failure to read.
    if (!OpenExam(arguments.first(), &cancelled) && !cancelled) ShowOpenFailure();
  }
}

void TarvFrmMain::ShowOpenFailure() {
  // The exam says which file failed and why; the general text only when it could not tell.
  const QString reason = FVI.LastError();
  ShowErrorBox(reason.isEmpty() ? TranslateText("File reading error! File might be used by other software.") : reason);
}

// Returns true when the caller may discard the present exam. No gives true without saving; Cancel,
// a closed box or an unsuccessful save gives false, and the caller must then stop.
bool TarvFrmMain::ConfirmSaveExam() {
  if (!FVI.MustSave()) return true;
  bool answer = false;
  switch (ShowMessageBox(TranslateText("Data has been changed! Save?"), TranslateText("Confirmation"),
                         MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
      answer = SaveExam() == TArvSaveResult::Saved;
      break;
    case IDNO:
      answer = true;
      break;
    default:
      answer = false;
  }
  // After Yes with a good save, or after No, the flag is cleared, so a second call in the same
  // operation does not ask again. Otherwise it stays set and the changes remain pending.
  FVI.SetMustSave(!answer);
  return answer;
}

// The question comes before anything is closed or cleared, so a cancel leaves the present exam
// untouched.
bool TarvFrmMain::SetNewExamState() {
  if (!ConfirmSaveExam()) return false;
  setWindowTitle(QStringLiteral("Arvelo Office"));
  CloseExam();
  // CloseExam has to come first, because Windows normally refuses to delete a file that is still
  // open. Removing the work file keeps old readings out of the new exam.
  if (QFile::exists(FVI.WorkKVFFileName())) QFile::remove(FVI.WorkKVFFileName());
  PatientPanel->SetAortaLength(0);
  ClearPatientData();
  PageControl->setCurrentWidget(PatientPage);
  FVI.SetNewExam(true);
  UpdateActions();
  return true;
}

// Shows a box for Failed alone; any other result is handed back silently. The unsaved flag is not
// touched here, so callers clear it themselves when they get Saved.
TArvSaveResult TarvFrmMain::SaveExam() {
  if (!QFileInfo(SystemOptions.ArcPath).isDir()) {
    ShowErrorBox(TranslateText("Archive path does not exist"));
    return TArvSaveResult::Failed;
  }
  // Asked from within Save when the archive already has another exam in that place. An answer
  // other than Yes refuses the replacement.
  FVI.OnConfirmReplace = [](const QString& file) {
    return ShowMessageBox(TranslateText("The archive already holds another exam of this identifier:") + u'\n' +
                              QDir::toNativeSeparators(file) + u'\n' + TranslateText("Replace it?"),
                          TranslateText("Confirmation"), MB_YESNO | MB_ICONWARNING) == IDYES;
  };
  // The patient data go into the data file first; the edits stay in the window when it cannot be written.
  QString detail;
  TArvSaveResult result = TArvSaveResult::Failed;
  // Without an open data file there is nothing to write the patient data into, and Save alone
  // decides the result. When the write fails, Save is skipped, so the archive does not receive a
  // file lacking the latest edits.
  if (FVI.KVFFileHandler() > 0 && !PatientPanel->WriteToFile(FVI.KVFFileHandler())) {
    detail = WriteFailureText(FVI.KVFFileName(), TranslateText(DeviceResultText(GetCurrentWizardState())));
  } else {
    result = FVI.Save();
    detail = FVI.LastError();
  }
  if (result == TArvSaveResult::Failed)
    ShowErrorBox(TranslateText("File saving error") + (detail.isEmpty() ? QString() : u'\n' + detail));
  return result;
}

void TarvFrmMain::SaveExecute() {
  if (SaveExam() == TArvSaveResult::Saved) FVI.SetMustSave(false);
  UpdateActions();
}

// There are two kinds of false: with cancelled set, the old exam is still open; without it, the
// old exam is already closed and the new one could not be loaded. The pointer may be null when the
// caller does not care.
bool TarvFrmMain::OpenExam(const QString& name, bool* cancelled) {
  if (cancelled) *cancelled = false;
  if (!SetNewExamState()) {
    if (cancelled) *cancelled = true;
    return false;
  }
  ClearPatientData();
  if (!FVI.Load(name)) {
    UpdateActions();
    return false;
  }
  LoadPatientData(FVI.KVFFileHandler());
  // Passing vmArm brings the stiffness page forward when the loaded exam has an arm measurement.
  UpdateResultViews(vmArm, false);
  return true;
}

void TarvFrmMain::ArchiveExecute() {
  // Asking before the browser opens means that OpenExam, which asks again through SetNewExamState,
  // finds the flag cleared and stays quiet.
  if (!ConfirmSaveExam() || !ChooseArchiveExam) return;
  const QString chosen = ChooseArchiveExam();
  if (chosen.isEmpty()) return;
  bool cancelled = false;
  if (!OpenExam(ArvSideFileName(chosen), &cancelled) && !cancelled) ShowOpenFailure();
}

// A failed close is reported but does not stop the caller. The label hidden here is shown again by
// UpdateResultViews.
void TarvFrmMain::CloseExam() {
  ResultPages->ABIMessageLabel->hide();
  if (!FVI.CloseKVF_()) ShowDeviceState();
}

// Reads the library's state at the moment of the call, so it belongs directly after the call that
// failed, before another library call can change that state.
void TarvFrmMain::ShowDeviceState() { ShowErrorBox(DeviceStateText(GetCurrentWizardState())); }

void TarvFrmMain::ClearPatientData() {
  lvMeasList->clear();
  ResultPages->Clear();
  ResultPages->hide();
  PatientPanel->Clear();
  lbArmQuantumSatis_->clear();
  lbLegQuantumSatis_->clear();
  ReliabilityGroup->hide();
}

bool TarvFrmMain::LoadPatientData(int32_t h) {
  TContentView view;
  // Called for its effect on FMeasListContent, which Fill reads next. The local view is dropped;
  // UpdateResultViews fills FContentView later.
  FMeasListContent->FillView(view);
  lvMeasList->Fill(*FMeasListContent);
  lvMeasList->SelectRow(0);
  const bool ok = PatientPanel->LoadFromFile(h, FVI.ExamParser());
  // Comes after the panel is filled, so a change reported during loading does not leave a freshly
  // opened exam marked as unsaved.
  FVI.SetMustSave(false);
  return ok;
}

void TarvFrmMain::PatientDataChanged() {
  // A new exam has no measured data to save yet, so typing into it does not raise the save
  // question. Once MeasureBP has ended the new state, edits count.
  if (!FVI.NewExam()) FVI.SetMustSave(true);
  ResultPages->ShowVascularAge();
  UpdateActions();
}

// ---- Measuring ------------------------------------------------------------------------------------------------

bool TarvFrmMain::SelectInterface() {
  // The dialog works on copies. The members change after the library has accepted the choice, so a
  // cancel or a refusal keeps the previous interface.
  TPortDeviceType kind = FCurrentPortDeviceType;
  int16_t port = static_cast<int16_t>(FCurrentPortNumber);
  if (!ChooseInterface || !ChooseInterface(kind, port)) return false;
  const bool taken = ApplyInterface ? ApplyInterface(kind, port) : IsTrue(static_cast<bool16>(::SetInterfaceAndPort(kind, port)));
  if (!taken) {
    ShowDeviceState();
    return false;
  }
  FInterfaceSelected = true;
  FCurrentPortDeviceType = kind;
  FCurrentPortNumber = port;
  return true;
}

// Opens the file under its own handle and frees it before returning, so it must run before FVI
// opens the same file. A handle of 0 or less means failure, and one more attempt is made before
// giving up.
bool TarvFrmMain::PatientDataIntoKVF(const QString& file) {
  int32_t h = ::OpenKVFFile(ToLibPath(file).c_str());
  if (h <= 0) h = ::OpenKVFFile(ToLibPath(file).c_str());
  if (h <= 0) return false;
  TPatDataLib data;
  bool ok = IsTrue(::GetPatData(h, &data));
  if (ok) {
    // An institution or physician already in the file is kept; the user's settings fill just the
    // empty fields.
    if (FromLibText(data._LPU).isEmpty()) LibStrPCopy(data._LPU, ToLibText(UserInfo.LPU));
    if (FromLibText(data._Physician).isEmpty()) LibStrPCopy(data._Physician, ToLibText(UserInfo.Physician));
    ok = IsTrue(::SetPatData(h, &data));
  }
  TBPInfoLib info;
  // The periods of the recording come from the monitor's programming, the rest from the settings.
  if (ok && IsTrue(::GetMeasInfo(h, &info))) WriteAnalyseSettingsToFile(WithRecordingPeriods(UserOptions.Analyse, info), h);
  // Failing to read the measurement information skips the analysis settings but does not fail the
  // method. The file is updated when the patient data were read and written, and the handle is
  // freed either way.
  ok = ok && IsTrue(::UpdateKVFFile(h));
  ::FreeKVFFile(h);
  return ok;
}

// A new exam checks the patient data, programs the monitor with them and fills in the fresh file;
// a further measurement reuses the open exam. Both then open the work file and evaluate its last
// reading through TakeNewReading.
void TarvFrmMain::MeasureBP(TArvMeasMode mode) {
  const bool newExam = FVI.NewExam();
  if (newExam && !PatientPanel->CheckPatientData(true)) return;
  if (!FInterfaceSelected && !SelectInterface()) return;
  TBusyCursor busy;
  TBPInfoLib record;
  TArvMeasurementRequest request;
  request.WorkFile = FVI.WorkKVFFileName();
  request.PortType = FCurrentPortDeviceType;
  request.Port = FCurrentPortNumber;
  // After an arm reading, an ankle reading is requested with reset, and a second ankle reading
  // without it. FLastMeasMode changes after a successful measurement, so a failed ankle attempt is
  // repeated with reset.
  request.Reason = newExam || mode == FLastMeasMode ? mrUnconditional : mrUnconditionalWithReset;
  if (newExam) {
    if (!PatientPanel->CheckPatientData(false)) return;
    CloseExam();
    LibStrPCopy(record._PatName, ToLibText(PatientPanel->FamilyName().left(16)));
    record._PatAge = static_cast<uint8_t>(PatientPanel->Age());
    // Points to a local variable, so RunMeasurement must be finished with the record when it
    // returns. In a further measurement the pointer stays null and the monitor is not programmed
    // again.
    request.Record = &record;
  } else {
    // The monitor's memory is read into the work file, which the exam keeps open: it is let go meanwhile
    // and opened again afterwards, its measurements kept.
    FVI.CloseKVF_();
  }
  // Without a measurement dialog this counts as not measured.
  const bool measured = RunMeasurement && RunMeasurement(request);
  if (measured) FLastMeasMode = mode;
  // A failed first measurement leaves the exam new, so the next attempt programs the monitor
  // again. In an existing exam the code goes on, because the work file closed above must be
  // reopened.
  if (!measured && newExam) {
    UpdateActions();
    return;
  }
  if (newExam && !PatientDataIntoKVF(request.WorkFile)) {
    ShowDeviceState();
    return;
  }
  if (!FVI.OpenKVF_(request.WorkFile)) {
    ShowDeviceState();
    UpdateActions();
    return;
  }
  if (newExam) {
    if (!PatientPanel->WriteToFile(FVI.KVFFileHandler())) ShowDeviceState();
    // Reads back what was just written, so the panel shows the data as the file holds them.
    PatientPanel->LoadFromFile(FVI.KVFFileHandler(), FVI.ExamParser());
  }
  FVI.SetNewExam(false);
  if (measured) TakeNewReading(mode);
  UpdateActions();
}

void TarvFrmMain::TakeNewReading(TArvMeasMode mode) {
  const int32_t h = FVI.KVFFileHandler();
  // Records are numbered from 1, so the count is also the number of the newest: with 3 records,
  // record 3 is examined.
  const int n = ::GetMeasCount(h);
  TMeasRecLib rec;
  // The tests run from left to right, so an empty file is not queried, and rec holds data only
  // when the result is true. The error texts below depend on that.
  const bool reading = n > 0 && ::GetMeasType(h, n) == 1 && IsTrue(::GetMeasRec(h, n, &rec));
  if (!reading || rec._ERR != eiOK) {
    QString text = TranslateText("Unsuccessful reading") + u'!';
    if (reading)
      text += u'\n' + FromLibText(rec._ErrCodeStr) + QStringLiteral(": ") + TranslateText(FromLibText(rec._MonErrStrShrt));
    ShowErrorBox(text + QStringLiteral("\n\n") + TranslateText("Repeat measurement"));
    UpdateResultViews(mode, false);
    return;
  }
  FVI.AddMeas(std::make_unique<TArvMeas>(n, mode, vsUnknown));
  FVI.SetMustSave(true);
  // The length is stored in one byte. Without the clamp, 300 would wrap to 44; with it, 255 is
  // stored.
  FVI.SetAortaLen(static_cast<uint8_t>(std::clamp(PatientPanel->AortaLength(), 0, 255)));
  UpdateResultViews(mode, true);
  PageControl->setCurrentWidget(ResultsPage);
}

// ---- Views ----------------------------------------------------------------------------------------------------

void TarvFrmMain::UpdateResultViews(TArvMeasMode mode, bool afterMeasurement) {
  // Read before Fill rebuilds the rows, so the same row can be selected again if it still exists.
  // After a measurement the last row, the new one, is selected instead.
  const int selected = lvMeasList->SelectedRow();
  FMeasListContent->FillView(FContentView);
  lvMeasList->Fill(*FMeasListContent);
  lbArmQuantumSatis_->setText(FContentView.ArmStringInfo);
  lbLegQuantumSatis_->setText(FContentView.LegStringInfo);
  const int rows = lvMeasList->topLevelItemCount();
  if (afterMeasurement)
    lvMeasList->SelectRow(rows - 1);
  else if (selected >= 0 && selected < rows)
    lvMeasList->SelectRow(selected);
  ShowReliabilityCharts();
  ResultPages->ShowArmResults(vsUnknown);
  ResultPages->ShowAnkleResults(vsUnknown);
  ResultPages->BuildVascularAgePage(vsUnknown);
  ResultPages->ABIMessageLabel->show();
  // With an ankle measurement the ankle advice takes the upper label and the arm advice is
  // dropped. This must follow the page updates, which may still change the ankle text through
  // OnLegAdvice.
  if (FVI.GetIsLegMeas()) {
    lbArmQuantumSatis_->setText(lbLegQuantumSatis_->text());
    lbLegQuantumSatis_->clear();
  }
  if (FVI.GetIsArmMeas() && mode == vmArm) ResultPages->ShowStiffnessPage();
  UpdateActions();
}

void TarvFrmMain::ShowReliabilityCharts() {
  const int row = lvMeasList->SelectedRow();
  const bool visible = FVI.KVFFileHandler() > 0 && row >= 0 && FVI.Meas(row) != nullptr;
  ReliabilityGroup->setUpdatesEnabled(false);
  ReliabilityGroup->setVisible(visible);
  // The row is an index into the exam's measurements, while the curves are found by the record
  // number in the data file. The two can differ, so MeasNum is passed.
  if (visible) FillReadingCurves(FVI.KVFFileHandler(), FVI.Meas(row)->MeasNum(), PressureChart, CurveChart);
  ReliabilityGroup->setUpdatesEnabled(true);
  ReliabilityGroup->update();
}

void TarvFrmMain::SetMeasIncluded(int row, bool included) {
  TBusyCursor busy;
  TopPanel->setUpdatesEnabled(false);
  BottomPanel->setUpdatesEnabled(false);
  FVI.SetMeasEnabled(row, included);
  // Outside monitor mode the change affects the view but does not lead to a save question.
  if (FVI.MonitorMode()) FVI.SetMustSave(true);
  const TArvMeas* m = FVI.Meas(row);
  // UpdateResultViews keeps the selected row, so selecting here makes the charts follow a check
  // box clicked in another row.
  lvMeasList->SelectRow(row);
  UpdateResultViews(m != nullptr ? m->MeasMode() : vmArm, false);
  TopPanel->setUpdatesEnabled(true);
  BottomPanel->setUpdatesEnabled(true);
}

// Derives the states afresh from FVI and the selected row, so it can be called at any time after
// the exam, the unsaved flag or the selection has changed.
void TarvFrmMain::UpdateActions() {
  const bool arm = FVI.KVFFileHandler() > 0 && FVI.GetIsArmMeas();
  const bool leg = FVI.KVFFileHandler() > 0 && FVI.GetIsLegMeas();
  ActNewFile->setEnabled(!FVI.NewExam());
  ActFileSave->setEnabled(!FVI.NewExam() && FVI.KVFFileHandler() > 0 && FVI.MustSave());
  // Arm comes first: without readings only the arm can be measured, with an arm reading both can,
  // and once both exist only the ankle can be repeated.
  ActMeasure_Arm->setEnabled(FVI.MonitorMode() && !(arm && leg));
  ActMeasure_Leg->setEnabled(FVI.MonitorMode() && arm);
  ActPrint->setEnabled(arm);
  ActPreview->setEnabled(arm);
  // The interface can be chosen from the menu only before the exam has data; MeasureBP still asks
  // if none was taken yet.
  ActSelectInterface->setEnabled(FVI.NewExam());
  CDManager->setVisible(static_cast<bool>(OpenCDManager));
  ActExamSettings->setVisible(static_cast<bool>(OpenUserSettings));
  const int row = lvMeasList->SelectedRow();
  actInvertMeas->setEnabled(row >= 0);
  actInvertMeas->setText(row >= 0 && FVI.GetMeasEnabled(row) ? TranslateText("Disable measurement")
                                                             : TranslateText("Enable measurement"));
}

void TarvFrmMain::AortaButtonClick() {
  const int current = PatientPanel->AortaLength();
  std::optional<int> answer;
  // A length of 0 stands for not entered, so the dialog starts without a value. Without a dialog
  // there is no answer and nothing changes.
  if (AskAortaLength) answer = AskAortaLength(current == 0 ? std::nullopt : std::optional<int>(current));
  if (!answer) return;
  // Remembered before the panel and the exam are changed, so the test at the end sees the state
  // from before this edit.
  const bool hadChanges = FVI.MustSave();
  PatientPanel->SetAortaLength(*answer);
  if (FVI.KVFFileHandler() > 0) {
    FVI.SetAortaLen(static_cast<uint8_t>(std::clamp(*answer, 0, 255)));
    // Shows the length the exam now holds, which can differ from the answer after the clamp to
    // 0..255.
    PatientPanel->SetAortaLength(FVI.GetAortaLen());
    UpdateResultViews(FLastMeasMode, false);
  }
  if (!FVI.NewExam() || hadChanges) FVI.SetMustSave(true);
  UpdateActions();
}

// ---- Report ---------------------------------------------------------------------------------------------------

void TarvFrmMain::ReportExecute() {
  const int answer = ReportForm->Execute();
  // Any result besides printing and preview ends without a report and without an error.
  if (answer != QDialog::Accepted && answer != TarvFrmReport::kPreviewResult) return;
  if (!BuildReport(answer == TarvFrmReport::kPreviewResult)) ShowErrorBox(TranslateText("Report building failed"));
}

// Collects the data from three places: the open data file, the patient panel as it stands on
// screen, and the result pages. It returns false without an open file or its measurement
// information.
bool TarvFrmMain::BuildReport(bool preview) {
  const int32_t h = FVI.KVFFileHandler();
  TarvReportSetupData d;
  if (h <= 0 || !IsTrue(::GetMeasInfo(h, &d.BPInfo))) return false;
  // A separate content object and view are used, so building a report does not disturb the table
  // on screen.
  TMeasListContent content(&FVI);
  TContentView view;
  content.FillView(view);
  d.ArmStableControl = view.ArmStableControl;
  d.Organization = UserInfo.LPU;
  const TArvPatientPanel& p = *PatientPanel;
  d.PatNameFull = FormatPatientName(p.FamilyName(), p.FirstName(), p.MiddleName(), false);
  d.PatNameShrt = FormatPatientName(p.FamilyName(), p.FirstName(), p.MiddleName(), true);
  d.PatCardNo = p.CardNumber();
  d.PatAddress = p.Address();
  d.PatAge = p.AgeText();
  d.PatHeight = p.HeightText();
  d.PatWeight = p.WeightText();
  d.PatArmCircum = p.ArmCircumText();
  d.PatSex = p.SexText();
  d.PatArm = p.ArmText();
  d.PatMangeta = p.CuffText();
  d.PatAortaLen = p.AortaLength() == 0 ? QStringLiteral("-") : QString::number(p.AortaLength());
  d.Physician = p.Physician();
  d.Doctor = p.Doctor();
  d.Table1 = ReportTable1(FVI);
  d.Table2 = ReportTable2(FVI, d.LPIWarningVisible, d.LPIWarningCaption);
  CentralHemoTable(FVI, vmArm, vsUnknown, d.Table3);
  // The pictures are taken from the charts of the window, so the result pages must have been
  // filled by UpdateResultViews before.
  d.Chart1 = ChartPicture(*ResultPages->BrachialChart, QSize(352, 240));
  d.Chart2 = ChartPicture(*ResultPages->AortaChart, QSize(352, 240));
  FillReportPage3(FVI, d);
  d.Page3AVAValue = ResultPages->VascAgeCaption();
  d.MonVersion = FromLibText(::GetMonVersion(h, LanguageCode.toLatin1().constData()));
  return ReportForm->Print(preview, d);
}

void TarvFrmMain::closeEvent(QCloseEvent* event) {
  // Ignoring the event keeps the window open when the user cancels or the save does not succeed.
  if (!ConfirmSaveExam()) {
    event->ignore();
    return;
  }
  event->accept();
}

}  // namespace pulvo
