/*
 * Builds and runs the main window: its actions, menus, tool bar and start page, and the handlers
 * that open, save, import, export and print one examination at a time. A file opens in two halves:
 * StartOpenFileThread closes the current record and starts a worker thread, and OpenFileDone takes
 * over the worker's file handle and fills a new FExamForm. CloseExam is the way back to the start
 * page and may be refused by the open record. UpdateActions works out most enabled states afresh
 * from FExamForm, the link objects and FrameVariant, on a timer and after changes. The form and
 * link objects shared between handlers are kept in Forms(), and many are made on first use, so
 * handlers test them for null.
 */
#include "main_form.h"

#include "exam/exam_parser.h"
#include "exam_library.h"
#include "exam_status_bar.h"
#include "exch_dialog_form.h"
#include "gdt_io.h"
#include "open_file_thread.h"
#include "options_form.h"
#include "exampages/charts_setup_form.h"
#include "preparation/edit_analise_form.h"
#include "preparation/test_meas_form.h"
#include "program_forms.h"
#include "settings/bp_config.h"
#include "settings/library_settings.h"
#include "settings/settings_batch.h"
#include "exchange/archive/archive_browser.h"
#include "exchange/archive/cd_manager_form.h"
#include "controls/bp_spin_edit.h"
#include "examination/exam_form.h"
#include "examination/patient_page.h"
#include "integrations/bpconnect.h"
#include "integrations/bpconnect_monitor_form.h"
#include "integrations/hl7_link.h"
#include "integrations/hl7_report_export_form.h"
#include "integrations/json_utils.h"
#include "integrations/micard.h"
#include "integrations/micard_action_dialog.h"
#include "conclusion/conclusion_editor.h"
#include "conclusion/resume_wizard.h"
#include "report/frx_form.h"
#include "report/report_preview_form.h"
#include "reports/patient_diary_form.h"
#include "reports/report_corr_setup_form.h"
#include "reports/report_setup_form.h"
#include "reports/signals_setup_form.h"
#include "controls/signals/signal_panels.h"
#include "controls/signals/signals_select_form.h"
#include "ui/about_prog_form.h"
#include "ui/deferred_contents.h"
#include "ui/design.h"
#include "ui/drawn_icons.h"
#include "ui/ext_interface.h"
#include "ui/file_open_wait_form.h"
#include "ui/message_box.h"
#include "ui/nav_panel_button.h"
#include "ui/progress_form.h"
#include "ui/scroll_man.h"
#include "ui/system_settings_form.h"
#include "ui/window_shortcuts.h"
#include "util/codepage.h"
#include "util/exam_id.h"
#include "util/folders.h"
#include "util/file_use.h"
#include "util/library_texts.h"
#include "util/translate.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace pulvo {
namespace {

// The start page.
constexpr QSize kMenuPanelSize(614, 433);

QString ArchiveFolder() { return IncludeBackslash(SystemOptions.ArcPath.trimmed()); }

// The default archive of the program folder is made when first needed; a folder the user chose is not.
bool ArchiveExists() {
  // A blank path is ruled out before QDir sees it, because QDir reads an empty path as the current
  // directory, which exists, and the archive would seem to be there.
  const QString folder = SystemOptions.ArcPath.trimmed();
  return !folder.isEmpty() && (QDir(folder).exists() || MakeWorkFolderWhenMissing(folder));
}

TMicard* Micard() { return Forms().Micard.get(); }
TBPConnect* BPConnect() { return Forms().BPConnect.get(); }

// The link object exists only between FormCreate and FormClose, so null has to be tested before
// GetReady is asked.
bool MicardReady() { return Micard() != nullptr && Micard()->GetReady(); }

// Whether the first path lies inside the folder (after following links and "..").
bool IsInsideFolder(const QString& file, const QString& folder) {
  // A blank folder answers false here, so an unset archive path admits no file instead of being
  // resolved to some folder.
  if (folder.trimmed().isEmpty()) return false;
  const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
  const QString canonicalFile = QFileInfo(file).canonicalFilePath();
  // canonicalFilePath gives an empty string for a path that does not exist, so a missing file or
  // folder counts as outside.
  if (canonicalFolder.isEmpty() || canonicalFile.isEmpty()) return false;
  // The folder is compared with its closing separator: without it "/data/arc2/x.kvf" would pass
  // for the folder "/data/arc", as the text begins the same. Both sides are canonical by now, so
  // "/data/arc/../x.kvf" has already become "/data/x.kvf" and fails.
  return canonicalFile.startsWith(IncludeBackslash(canonicalFolder));
}

}  // namespace

// One object for the whole program, made at the first call. The window's constructor reads its
// ProgramName and FormCreate its Viewer and Embedded flags, so whoever starts the program as a
// viewer has to fill it in before the window is constructed.
TFrameVariant& FrameVariant() {
  static TFrameVariant variant;
  return variant;
}

// ---- Construction ---------------------------------------------------------------------------------

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(FrameVariant().ProgramName);
  setWindowIcon(TdmExtInterface::Instance().MainActionIcon(25));
  setMinimumSize(640, 480);
  setFont(DesignFont(QStringLiteral("Tahoma"), 11));
  // The actions come first because the menus, the tool bar and the start page's buttons are built
  // from their pointers. FormCreate follows after all four, since it hides and disables what they
  // made.
  CreateActions();
  CreateMenus();
  CreateToolBar();
  CreatePanels();
  // The file choice is held in a function member, which the import handler calls. It gives an
  // empty string when the user cancels, and the handler takes that as "do nothing".
  ChooseImportFile = [this](const QString& filter, const QString& folder) {
    QFileDialog dialog(this, TranslateText("Data import"), folder, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                   : QString();
  };
  ChooseKvfFile = [this](const QString& folder) {
    QFileDialog dialog(this, TranslateText("Open file"), folder, QStringLiteral("kvf files (*.kvf)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                   : QString();
  };
  FormCreate();
  // Much of what UpdateActions looks at, such as the shown graph page or the link's readiness,
  // changes without a signal reaching this window. Asking four times a second keeps menus, tool
  // bar and start page at most about 250 ms behind.
  auto* updater = new QTimer(this);
  connect(updater, &QTimer::timeout, this, &TMainForm::UpdateActions);
  updater->start(250);
}

TMainForm::~TMainForm() = default;

void TMainForm::CreateActions() {
  // One row of the action table. The member pointer says which QAction field of the window
  // receives the new action, so that the loop below can fill the fields without a line for each of
  // them.
  struct Def {
    QAction* TMainForm::*member;
    const char* name;
    const char* caption;
    const char* shortcut;
    int image;
    const char* hint;
    void (TMainForm::*handler)();
  };
  // An image of -1 means no icon, an empty shortcut no key, and a null caption or hint leaves that
  // text unset. A null handler means the loop connects nothing: the two template actions are
  // connected further down and FileOpenKVF in ApplyViewerVariant. N_ stands at the texts here and
  // TranslateText fetches the translation when the action is made.
  const Def defs[] = {
      {&TMainForm::FileArchive, "FileArchive", N_("Archive..."), "F3", 0, N_("Show archive window"),
       &TMainForm::FileArchiveExecute},
      {&TMainForm::FileOpenKVF, "FileOpenKVF", N_("Open..."), "Ctrl+O", 9, N_("Open ABPM test file..."), nullptr},
      {&TMainForm::FileSave, "FileSave", N_("Save"), "Ctrl+S", 1, N_("Save|Save changes in file"),
       &TMainForm::FileSaveExecute},
      {&TMainForm::actBPConnectSaveKVF, "actBPConnectSaveKVF", N_("Save from BPConnect"), "", -1, nullptr,
       &TMainForm::actBPConnectSaveKVFExecute},
      {&TMainForm::FileCloseAct, "FileCloseAct", N_("Close File"), "Ctrl+F4", -1, N_("Close File"),
       &TMainForm::FileCloseActExecute},
      {&TMainForm::FileImportData, "FileImportData", N_("Import..."), "Ctrl+I", 10,
       N_("Import data from another format"), &TMainForm::FileImportDataExecute},
      {&TMainForm::FileSaveas, "FileSaveas", N_("Export..."), "Ctrl+E", 2, nullptr, &TMainForm::FileSaveasExecute},
      {&TMainForm::actHL7ReportExport, "actHL7ReportExport", N_("Report Export"), "", -1, nullptr,
       &TMainForm::actHL7ReportExportExecute},
      {&TMainForm::actDICOMReportExport, "actDICOMReportExport", N_("Report Export"), "", -1, nullptr,
       &TMainForm::actDICOMReportExportExecute},
      {&TMainForm::ActGDTImport, "ActGDTImport", N_("GDT Import"), "", -1, nullptr, &TMainForm::ActGDTImportExecute},
      {&TMainForm::ActGDTExport, "ActGDTExport", N_("GDT Export"), "", -1, nullptr, &TMainForm::ActGDTExportExecute},
      {&TMainForm::actBPConnectLog, "actBPConnectLog", N_("BPConnect Monitor"), "", -1, nullptr,
       &TMainForm::actBPConnectLogExecute},
      {&TMainForm::FileExit, "FileExit", N_("Exit"), "Alt+X", 3, N_("Exit|Close the program"),
       &TMainForm::FileExitExecute},
      {&TMainForm::MonitorSetData, "MonitorSetData", N_("Upload..."), "F7", 6, N_("Program the monitor"),
       &TMainForm::MonitorSetDataExecute},
      {&TMainForm::MonitorGetData, "MonitorGetData", N_("Download..."), "F8", 5, N_("Read data from the monitor"),
       &TMainForm::MonitorGetDataExecute},
      {&TMainForm::EditAnaliseSettingsAction, "EditAnaliseSettingsAction", N_("Analysis parameters"), "F2", 14,
       N_("Edit analysis parameters"), &TMainForm::EditAnaliseSettingsActionExecute},
      {&TMainForm::EditTestMeasSettings, "EditTestMeasSettings", N_("Verification readings"), "Ctrl+F2", 15,
       N_("Verification readings"), &TMainForm::EditTestMeasSettingsExecute},
      {&TMainForm::ActWizardExam, "ActWizardExam", N_("Data Preparation Wizard"), "Ctrl+F8", 16,
       N_("Data Preparation Wizard"), &TMainForm::ActWizardExamExecute},
      {&TMainForm::ActWizardResume, "ActWizardResume", N_("Interpretation Creation Wizard"), "F9", 17,
       N_("Interpretation Creation Wizard"), &TMainForm::ActWizardResumeExecute},
      {&TMainForm::PrintReport, "PrintReport", N_("Report..."), "Ctrl+P", 4, N_("Print report"),
       &TMainForm::PrintReportExecute},
      {&TMainForm::PrintSignals, "PrintSignals", N_("Signals"), "Ctrl+W", -1, N_("Print signals"),
       &TMainForm::MainMenuPrintSignalsClick},
      {&TMainForm::PrintDiary, "PrintDiary", N_("Patient`s history"), "Ctrl+D", -1, nullptr,
       &TMainForm::PCurrentClick},
      {&TMainForm::PrintRegressionsAct, "PrintRegressionsAct", N_("Regressions"), "", -1, nullptr,
       &TMainForm::PrintRegressionsActExecute},
      {&TMainForm::ViewResume, "ViewResume", N_("Interpretation"), "F5", 13, N_("Show interpretation window"),
       &TMainForm::ViewResumeExecute},
      {&TMainForm::MeasTableSetupAct, "MeasTableSetupAct", N_("Measure table setup"), "Ctrl+T", 21,
       N_("Table setup"), &TMainForm::MeasTableSetupActExecute},
      {&TMainForm::TrendsAct, "TrendsAct", N_("Trends setup"), "Ctrl+F5", 11, N_("Trends setup"),
       &TMainForm::TrendsMenuClick},
      {&TMainForm::SignalSelectFormShow, "SignalSelectFormShow", N_("Signal setup"), "Ctrl+F7", 12,
       N_("Signal setup"), &TMainForm::SignalSelectFormShowExecute},
      {&TMainForm::TSOAct, "TSOAct", N_("Trends-Signals-Osc. curve"), "F4", -1, nullptr, &TMainForm::TSOMenuClick},
      {&TMainForm::actViewHorizontal, "actViewHorizontal", N_("Horizontal view"), "", 23, N_("Horizontal view"),
       &TMainForm::actViewHorizontalExecute},
      {&TMainForm::actViewVertical, "actViewVertical", N_("Vertical view"), "", 24, N_("Vertical view"),
       &TMainForm::actViewVerticalExecute},
      {&TMainForm::ActResumeTemplateLoad, "ActResumeTemplateLoad", N_("Load interpretation template"), "Alt+L", 20,
       N_("Load interpretation template"), nullptr},
      {&TMainForm::ActResumeTemplateSave, "ActResumeTemplateSave", N_("Save interpretation template"), "Alt+S", 19,
       N_("Save interpretation template"), nullptr},
      {&TMainForm::DoExamFormNextPage, "DoExamFormNextPage", nullptr, "Ctrl+Tab", -1, nullptr,
       &TMainForm::DoExamFormNextPageExecute},
      {&TMainForm::DoExamFormPrevPage, "DoExamFormPrevPage", nullptr, "Ctrl+Shift+Tab", -1, nullptr,
       &TMainForm::DoExamFormPrevPageExecute},
      {&TMainForm::ResumeFocusAction, "ResumeFocusAction", N_("ResumeFocusAction"), "Shift+F5", -1, nullptr,
       nullptr},
      {&TMainForm::CDManager, "CDManager", N_("CD/DVD Manager"), "", 18, nullptr, &TMainForm::CDManagerExecute},
      {&TMainForm::ExamSettings, "ExamSettings", N_("User settings..."), "", -1, nullptr,
       &TMainForm::ExamSettingsExecute},
      {&TMainForm::OverallSettings, "OverallSettings", N_("System settings"), "", -1, nullptr,
       &TMainForm::OverallSettingsExecute},
      {&TMainForm::ShowHelp, "ShowHelp", N_("Help"), "F1", 7, nullptr, &TMainForm::ShowHelpExecute},
      {&TMainForm::ShowAbout, "ShowAbout", N_("About..."), "", -1, nullptr, &TMainForm::ShowAboutExecute},
  };
  const TdmExtInterface& images = TdmExtInterface::Instance();
  for (const Def& def : defs) {
    auto* action = new QAction(this);
    action->setObjectName(QString::fromLatin1(def.name));
    if (def.caption != nullptr) action->setText(TranslateText(def.caption));
    if (*def.shortcut != '\0') action->setShortcut(QKeySequence(QString::fromLatin1(def.shortcut)));
    if (def.image >= 0) action->setIcon(images.MainActionIcon(def.image));
    if (def.hint != nullptr) {
      // A hint "short|long": the short part is the tool tip, the long one the status text.
      const QStringList parts = TranslateText(def.hint).split(u'|');
      // For "Exit|Close the program" the tool tip is "Exit" and the status text "Close the
      // program". A hint without a bar splits into one part, which is then both first and last.
      action->setToolTip(parts.first());
      action->setStatusTip(parts.last());
    }
    if (def.handler != nullptr) connect(action, &QAction::triggered, this, def.handler);
    // Adding the action to the window makes its key work even when no menu or tool bar holds it,
    // as with Ctrl+Tab for the next page. It also puts the action into actions(), which the
    // shortcut loop below goes through.
    addAction(action);
    this->*(def.member) = action;
  }
  // The examination window's "Signals" answers F4 while the keyboard is in it; two actions on one key
  // would leave the key to neither, so the menu's action takes it only from the main window itself.
  TSOAct->setShortcutContext(Qt::WidgetShortcut);
  // The menu's keys are the window's wherever the keyboard is: the patient's name field, which has the
  // keyboard as a record opens, would otherwise keep Ctrl+E (Export) as its end of line.
  QList<QAction*> windowKeys;
  // This has to run after TSOAct got its widget context above: the test on the context is what
  // leaves F4 out of the window-wide keys. Actions without a key are left out as well.
  for (QAction* action : actions())
    if (!action->shortcut().isEmpty() && action->shortcutContext() != Qt::WidgetShortcut) windowKeys << action;
  KeepShortcutsOverTextFields(this, windowKeys);
  // A checkable action flips its mark before triggered is sent, so ViewResumeExecute reads the new
  // state. Setting the mark from code sends no triggered signal, so code that wants the handler's
  // effect has to call the handler itself, as ResumeWizardResult does.
  ViewResume->setCheckable(true);
  actViewHorizontal->setCheckable(true);
  actViewVertical->setCheckable(true);
  // FExamForm is looked up when the action is triggered, not when it is connected, so this one
  // connection serves each record opened later and does nothing while none is open.
  connect(ActResumeTemplateLoad, &QAction::triggered, this, [this] {
    if (FExamForm) FExamForm->LoadResumeTemplate(this);
  });
  connect(ActResumeTemplateSave, &QAction::triggered, this, [this] {
    if (FExamForm) FExamForm->SaveResumeTemplate(this);
  });
}

void TMainForm::CreateMenus() {
  // Each title has its mnemonic (Alt+F opens File); the catalogues give the translated titles theirs.
  QMenuBar* bar = menuBar();
  QMenu* file = bar->addMenu(TranslateText("&File"));
  file->addActions({FileArchive, CDManager, FileOpenKVF, FileSave, actBPConnectSaveKVF});
  file->addSeparator();
  file->addAction(FileCloseAct);
  file->addSeparator();
  file->addActions({FileImportData, FileSaveas});
  file->addSeparator();
  // The HL7, DICOM, GDT and Monitor menus are kept in members because they are switched as a whole
  // later: the first two by SetExamActions with the record, the other two by ApplyViewerVariant.
  HL71 = file->addMenu(QStringLiteral("HL7"));
  HL71->setObjectName(QStringLiteral("HL71"));
  HL71->addAction(actHL7ReportExport);
  file->addSeparator();
  DICOM1 = file->addMenu(QStringLiteral("DICOM"));
  DICOM1->setObjectName(QStringLiteral("DICOM1"));
  DICOM1->addAction(actDICOMReportExport);
  file->addSeparator();
  FGdtMenu = file->addMenu(QStringLiteral("GDT"));
  FGdtMenu->addActions({ActGDTImport, ActGDTExport});
  file->addSeparator();
  QMenu* link = file->addMenu(QStringLiteral("BPConnect"));
  link->addAction(actBPConnectLog);
  file->addSeparator();
  file->addAction(FileExit);

  FMonitorMenu = bar->addMenu(TranslateText("&Monitor"));
  FMonitorMenu->addActions({MonitorSetData, MonitorGetData});

  QMenu* analysis = bar->addMenu(TranslateText("&Analysis"));
  analysis->addActions({EditAnaliseSettingsAction, EditTestMeasSettings});
  analysis->addSeparator();
  analysis->addActions({ActWizardExam, ActWizardResume});

  QMenu* print = bar->addMenu(TranslateText("&Print"));
  print->addActions({PrintReport, PrintSignals, PrintDiary, PrintRegressionsAct});

  QMenu* view = bar->addMenu(TranslateText("&View"));
  view->addAction(ViewResume);
  view->addSeparator();
  view->addActions({MeasTableSetupAct, TrendsAct});
  view->addSeparator();
  view->addAction(SignalSelectFormShow);
  view->addSeparator();
  view->addAction(TSOAct);
  view->addSeparator();
  view->addActions({actViewHorizontal, actViewVertical});

  QMenu* settings = bar->addMenu(TranslateText("&Settings"));
  settings->addAction(ExamSettings);
  settings->addSeparator();
  // The menu shows the system settings as "System...".
  QAction* system = settings->addAction(TranslateText("System..."));
  // The entry is a second action with its own text, so it passes its click on to OverallSettings
  // and copies that action's enabled state whenever it changes. Adding OverallSettings itself
  // would show its longer caption.
  connect(system, &QAction::triggered, OverallSettings, &QAction::trigger);
  connect(OverallSettings, &QAction::changed, system, [system, this] { system->setEnabled(OverallSettings->isEnabled()); });

  QMenu* help = bar->addMenu(TranslateText("&Help"));
  help->addActions({ShowHelp, ShowAbout});
}

void TMainForm::CreateToolBar() {
  // The tool bar shows only with a record open; its buttons are made when it first shows.
  ToolBar1 = new TDeferredBuild<QToolBar>(
      [this](QToolBar& bar) {
        // This function runs later than CreateToolBar, when the bar is first shown, so it reads
        // the action members at that time. The actions live as long as the window, which is also
        // the bar's parent.
        bar.addActions({FileArchive, FileOpenKVF});
        bar.addSeparator();
        bar.addActions({MonitorSetData, MonitorGetData});
        bar.addSeparator();
        bar.addActions({EditAnaliseSettingsAction, EditTestMeasSettings, ActWizardExam, ActWizardResume});
        bar.addSeparator();
        bar.addActions({ViewResume, MeasTableSetupAct, TrendsAct, SignalSelectFormShow, actViewHorizontal});
        bar.addSeparator();
        bar.addAction(actViewVertical);
        bar.addSeparator();
        bar.addAction(PrintReport);
        // Buttons of 39 x 38 pixels.
        for (QAction* action : bar.actions())
          if (QWidget* button = bar.widgetForAction(action); button != nullptr && !action->isSeparator())
            button->setFixedSize(39, 38);
      },
      this);
  // These properties are set at once and not in the deferred function, so the bar has its name,
  // icon size and height of 40 pixels before it has any buttons.
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setMovable(false);
  ToolBar1->setFloatable(false);
  ToolBar1->setIconSize(QSize(32, 32));
  ToolBar1->setFixedHeight(40);
  addToolBar(Qt::TopToolBarArea, ToolBar1);
}

// The main panel stacks the caption strip, then the client area, which takes all spare height.
// ExamStatus later appends the status bar to the same layout, which is why that bar ends up at the
// bottom. The client area holds the start page and the record's window, and opening or closing a
// record shows one and hides the other.
void TMainForm::CreatePanels() {
  MainPanel = new QWidget(this);
  MainPanel->setObjectName(QStringLiteral("MainPanel"));
  auto* layout = new QVBoxLayout(MainPanel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  CaptionPanel = new QFrame(MainPanel);
  CaptionPanel->setObjectName(QStringLiteral("CaptionPanel"));
  CaptionPanel->setFixedHeight(22);
  CaptionPanel->setFrameShape(QFrame::StyledPanel);
  CaptionLabel = new QLabel(CaptionPanel);
  CaptionLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  CaptionLabel->setFont(DesignFont(QStringLiteral("Tahoma"), 12, true));
  SpeedButton1 = new QToolButton(CaptionPanel);
  SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
  SpeedButton1->setFixedSize(16, 16);
  SpeedButton1->setAutoRaise(true);
  SpeedButton1->setIcon(QIcon(DrawReportViewIcon(9, 16)));
  SpeedButton1->setToolTip(TranslateText("Close File"));
  // The cross goes through FileCloseAct instead of calling the handler, so it does nothing while
  // that action is disabled.
  connect(SpeedButton1, &QToolButton::clicked, FileCloseAct, &QAction::trigger);
  auto* captionLayout = new QHBoxLayout(CaptionPanel);
  captionLayout->setContentsMargins(4, 0, 2, 0);
  captionLayout->addWidget(CaptionLabel, 1);
  captionLayout->addWidget(SpeedButton1);
  layout->addWidget(CaptionPanel);

  ClientArea = new QWidget(MainPanel);
  ClientArea->setObjectName(QStringLiteral("ClientArea"));
  auto* clientLayout = new QVBoxLayout(ClientArea);
  clientLayout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(ClientArea, 1);

  // The start page stands at absolute coordinates inside the client area (FormResize).
  MenuPanel = new QFrame(ClientArea);
  MenuPanel->setObjectName(QStringLiteral("MenuPanel"));
  MenuPanel->setFixedSize(kMenuPanelSize);
  MakeWhitePanel(MenuPanel);
  auto* logo = new QLabel(MenuPanel);
  logo->setPixmap(DrawLogo(QSize(210, 64)));
  auto* title = new QLabel(TranslateText("Ambulatory blood pressure") + u'\n' + TranslateText("monitoring system"),
                           MenuPanel);
  title->setFont(DesignFont(QStringLiteral("Trebuchet MS"), 18, true));
  title->setWordWrap(true);
  SetTextColor(title, QColor(0x00, 0x3c, 0x6e));
  auto* copyright = new QLabel(CopyrightText(), MenuPanel);
  copyright->setObjectName(QStringLiteral("Label8"));
  SetTextColor(copyright, Qt::gray);
  ArvLabel = new QLabel(MenuPanel);
  ArvImageSquare = new QLabel(MenuPanel);
  auto* titleText = new QVBoxLayout;
  titleText->addWidget(title);
  titleText->addWidget(copyright);
  titleText->addWidget(ArvLabel);
  auto* header = new QHBoxLayout;
  header->addWidget(logo);
  header->addSpacing(16);
  header->addLayout(titleText, 1);
  header->addWidget(ArvImageSquare);
  auto* pageLayout = new QVBoxLayout(MenuPanel);
  pageLayout->setContentsMargins(33, 18, 33, 18);
  pageLayout->setSpacing(6);
  pageLayout->addLayout(header);
  pageLayout->addStretch(1);
  const TdmExtInterface& images = TdmExtInterface::Instance();
  // Makes one start page button that mirrors an action: its text and enabled state follow the
  // action, and a click triggers it. The button is handed back through the reference, so the
  // member is set before the lambdas below copy the pointer; they must copy it, as the reference
  // itself ends with this call.
  auto navButton = [&](TNavPanelButton*& button, const char* name, QAction* action, int image) {
    button = new TNavPanelButton(MenuPanel);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedSize(548, 47);
    button->setIcon(QIcon(images.GetMainActionBitmap32(image)));
    auto follow = [button, action] {
      button->setText(action->text());
      button->setEnabled(action->isEnabled());
    };
    // The changed signal reports only later changes, so the button takes the action's present text
    // and state by one direct call.
    follow();
    // The button is the receiver of this connection. That ends the connection with the button, and
    // it lets ApplyViewerVariant cut the archive button loose from FileArchive by naming the two
    // objects.
    connect(action, &QAction::changed, button, follow);
    connect(button, &QAbstractButton::clicked, action, &QAction::trigger);
    pageLayout->addWidget(button);
  };
  navButton(InfoPB, "InfoPB", ShowAbout, 8);
  navButton(ArchPB, "ArchPB", FileArchive, 0);
  navButton(ProgPB, "ProgPB", MonitorSetData, 6);
  navButton(ReadPB, "ReadPB", MonitorGetData, 5);
  navButton(ExitPB, "ExitPB", FileExit, 3);

  setCentralWidget(MainPanel);
}

// The status bar under an open record, made when the first record opens: the start page has none.
TExamStatusBar* TMainForm::ExamStatus() {
  // The bar is made hidden, and OpenFileDone shows it once the record's window stands. CloseExam
  // looks at the member directly instead of calling this, so closing without a record does not
  // create the bar.
  if (ExamStatusBar == nullptr) {
    ExamStatusBar = new TExamStatusBar(MainPanel);
    ExamStatusBar->hide();
    MainPanel->layout()->addWidget(ExamStatusBar);
  }
  return ExamStatusBar;
}

// ---- Creation, start and close ----------------------------------------------------------------------

void TMainForm::FormCreate() {
  ArvLabel->hide();
  ArvImageSquare->hide();
  // The size given here is what the window falls back to when the user leaves the maximized state,
  // which is set right after. Without a screen the step is skipped.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(QRect(QPoint(1, 1), screen->size()));
  setWindowState(Qt::WindowMaximized);
  FExamForm = nullptr;
  FNewFilesList.Clear();
  // Only the mark is set from the saved setting; no handler runs, as no record is open to show an
  // interpretation for.
  ViewResume->setChecked(InterfaceSettings.resumeview);
  if (FrameVariant().Viewer) {
    ApplyViewerVariant();
  } else {
    // Files are opened through the archive browser; the open dialog stays out of reach.
    FileOpenKVF->setEnabled(false);
    FileOpenKVF->setVisible(false);
  }
  ToolBar1->hide();
  CaptionPanel->hide();
  HL71->setEnabled(false);
  DICOM1->setEnabled(false);
  SetExamActions(false);
  // Sending to the information system waits for a monitor read (MonitorGetDataExecute); hiding and
  // showing the menu entry with the link leaves it disabled until then.
  actBPConnectSaveKVF->setEnabled(false);
  // The template actions follow the shown interpretation (ViewResumeExecute); none is shown yet.
  ActResumeTemplateLoad->setEnabled(false);
  ActResumeTemplateSave->setEnabled(false);

  Forms().Micard = std::make_unique<TMicard>();
  // The link's host functions are set before Init and Start run, so that whatever the link asks of
  // the window from then on finds them in place.
  ConnectMicard(*Micard());
  Micard()->Init(QCoreApplication::arguments());
  if (Micard()->GetReady()) {
    Micard()->Start();
    // no
    for (QAction* action : {FileArchive, CDManager, FileOpenKVF, FileImportData, MonitorSetData, MonitorGetData})
      action->setEnabled(false);
  }
  Forms().HL7 = std::make_unique<THL7>();
  Forms().HL7->Init();
  // The last step works out the enabled states from the finished set-up, with the link already
  // known. What UpdateActions does not touch, such as the HL7 and DICOM menus, keeps the state set
  // above.
  UpdateActions();
}

void TMainForm::ApplyViewerVariant() {
  // Nothing here talks to a monitor, manages the archive or imports foreign files.
  for (QAction* action : {MonitorGetData, MonitorSetData, ActGDTImport, ActGDTExport, FileArchive, CDManager,
                          FileImportData}) {
    // Disabling matters beside hiding, because it also stops the action's key. UpdateActions
    // repeats the disabling for this variant on each run, but visibility is set only here and in
    // FormCreate.
    action->setEnabled(false);
    action->setVisible(false);
  }
  for (QMenu* menu : {FMonitorMenu, FGdtMenu}) {
    menu->setEnabled(false);
    // A menu's entry in the bar belongs to its menuAction, so that is what has to be hidden;
    // hiding the QMenu itself would only close its pop-up.
    menu->menuAction()->setVisible(false);
  }
  ProgPB->hide();
  ReadPB->hide();
  FileOpenKVF->setVisible(true);
  // An embedded viewer stays with the one file it was started on, so it cannot open another.
  // UpdateActions applies the same rule later and both places have to agree.
  FileOpenKVF->setEnabled(!FrameVariant().Embedded);
  connect(FileOpenKVF, &QAction::triggered, this, [this] {
    const QString file = ChooseKvfFile(SystemOptions.DialogDir);
    if (!file.isEmpty()) FileOpenKVFAccept(file);
  });
  // The start page's archive button opens a file instead.
  disconnect(FileArchive, nullptr, ArchPB, nullptr);
  // The button's old click would still trigger the archive action, so it is dropped before the new
  // connections are made. The line before does the same for the other direction; otherwise the
  // next change of FileArchive would write its text and disabled state over the button.
  disconnect(ArchPB, nullptr, nullptr, nullptr);
  // Only the enabled state follows the open action here. The text is set once below, because the
  // button's wording differs from the action's own "Open...".
  const auto follow = [this] { ArchPB->setEnabled(FileOpenKVF->isEnabled()); };
  ArchPB->setText(TranslateText("Open ABPM test file..."));
  ArchPB->setIcon(QIcon(TdmExtInterface::Instance().GetMainActionBitmap32(9)));
  follow();
  connect(FileOpenKVF, &QAction::changed, ArchPB, follow);
  connect(ArchPB, &QAbstractButton::clicked, FileOpenKVF, &QAction::trigger);
  if (FrameVariant().Embedded) ArchPB->SetStyle(psmPassive());
}

void TMainForm::FileOpenKVFAccept(const QString& fileName) {
  OpenKvfFile(fileName);
  // The folder is remembered whatever the opening comes to: the file is read on a worker thread,
  // and its result is not known yet when this line runs.
  SystemOptions.DialogDir = IncludeBackslash(QFileInfo(fileName).absolutePath());
  SaveArchiveSettings();
}

void TMainForm::ConnectMicard(TMicard& link) {
  TMicard::THost& host = link.Host;
  host.ProgramMonitor = [this] { MonitorSetDataExecute(); };
  host.ReadMonitor = [this] { MonitorGetDataExecute(); };
  host.OpenFile = [this](const QString& file) { StartOpenFileThread(file, false); };
  host.CloseFile = [this] { FileCloseActExecute(); };
  // The zero timer puts the closing off until control is back in the event loop. Closing leads to
  // FormClose, which destroys the link, and that must not happen while the link is still inside
  // the call that asked for it.
  host.Quit = [this] {
    // The program ends as after "Exit"; an exam with changes is closed first (FileCloseAct asked).
    QTimer::singleShot(0, this, [this] { close(); });
  };
  // The permission is only stored here. UpdateActions combines it with the link's readiness and
  // the viewer variant, so allowing the actions does not by itself enable them.
  host.EnableMonitorActions = [this](bool enabled) {
    FMonitorActionsAllowed = enabled;
    UpdateActions();
  };
  host.ChooseAction = [this] {
    TMicardActionDialog1 dialog(this);
    return dialog.Execute();
  };
  // Answers false when no record is open or the report form is missing. Changes still in the
  // window's fields are copied to the exam first, since the report is made from the file handle
  // and would otherwise show the older values.
  host.ExportOpenReport = [this](const QString& pdf) {
    if (!FExamForm || Forms().ReportSetupForm.isNull()) return false;
    if (FExamForm->IsDataModified()) FExamForm->CopyDataToExam();
    return Forms().ReportSetupForm->ExportReportToPDF(FExamForm->GetFileHandle(), pdf);
  };
}

// Made apart from the constructor, so between the two BPConnect() is null and the handlers test
// for that. The four callbacks are set before Init and SetEnabled, so that an event, command or
// start reported by those calls reaches the window.
void TMainForm::Init() {
  Forms().BPConnect = std::make_unique<TBPConnect>();
  TBPConnect* link = BPConnect();
  link->SetOnEventLog([this](const QString& message) { BPConnectDoEvent(message); });
  link->SetOnCommand([this] { BPConnectDoCommand(); });
  link->SetOnStart([this] { BPConnectDoStart(); });
  link->SetOnStop([this] { BPConnectDoStop(); });
  link->Init();
  link->SetEnabled(BPConnectSettings.Enabled);
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // FClosing is set only after the open record agreed to close, so a refusal leaves the window
  // usable and a later attempt asks again. Once it is set, a second close request that arrives
  // while FormClose runs is ignored.
  if (FClosing || !FormCloseQuery()) {
    event->ignore();
    return;
  }
  FClosing = true;
  FormClose();
  event->accept();
}

bool TMainForm::FormCloseQuery() { return CloseExam(); }

void TMainForm::FormClose() {
  // Whatever the closing windows save goes to each settings file in one write.
  TSettingsBatch batch;
  // CloseExam has normally deleted the record's window and cleared the pointer by now, and
  // deleting null does nothing. The links are dropped next, while this window still exists,
  // because their callbacks hold a pointer to it.
  delete FExamForm.data();
  FExamForm = nullptr;
  Forms().Micard.reset();
  Forms().HL7.reset();
  Forms().BPConnect.reset();
  ExamLib().CloseBTLib();
  ExamLib().CloseHIDLib();
  FNewFilesList.Clear();
  // Only an empty work folder goes; one that still holds files stays. The viewer keeps it.
  if (!FrameVariant().Viewer) QDir().rmdir(ProgramFolder() + QStringLiteral("TEMP"));
}

// ---- Layout ---------------------------------------------------------------------------------------

QPoint TMainForm::StartPagePosition(QSize window, QSize panel) {
  // Centres the panel with 6 pixels of width and 50 of height set aside. For a window of 1280 x
  // 1024 and the panel of 614 x 433 this gives x = (1280 - 614 - 6) / 2 = 330 and y = (1024 - 433
  // - 50) / 2 = 270. The absolute value keeps the corner inside a window that is too small: at 640
  // x 480 the height gives -3, and so y = 1.
  return QPoint(std::abs(window.width() - panel.width() - 6) / 2, std::abs(window.height() - panel.height() - 50) / 2);
}

void TMainForm::FormResize() {
  MenuPanel->move(StartPagePosition(frameGeometry().size(), MenuPanel->size()));
  // no
  if (FExamForm) FExamForm->ScrollMan->UpdateScrolls();
}

void TMainForm::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  FormResize();
}

// The position is worked out again here because frameGeometry includes the window's frame, whose
// size is not known before the window is shown.
void TMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  FormResize();
}

QString TMainForm::CaptionText() const { return CaptionLabel->text(); }

void TMainForm::FileWaitCursorChange() {
  // Each call flips between the busy and the normal cursor, so calls have to come in pairs on each
  // path; one left out turns the meaning of all later ones round. Qt keeps override cursors on a
  // stack, and the flag keeps this function's share of it at one entry at most.
  FWaitCursor = !FWaitCursor;
  if (FWaitCursor)
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  else
    QApplication::restoreOverrideCursor();
  // Lets the new cursor appear before the caller's long work starts. Other waiting events are
  // handled here too, so callers must be ready for handlers to run during this call.
  QCoreApplication::processEvents();
}

void TMainForm::ShowWizardStateError() {
  // A state of 0 means there is nothing to tell, so this can be called after a library call
  // without first testing whether it failed.
  const uint8_t state = ExamLib().GetCurrentWizardState();
  if (state != 0) ShowErrorBox(TranslateText(DeviceResultText(state)));
}

// ---- Enabling rules -------------------------------------------------------------------------------

bool TMainForm::ExamOnPage(const QWidget* page) const {
  return FExamForm && FExamForm->MainPageControl->currentWidget() == page;
}

void TMainForm::SetExamActions(bool open) {
  // UpdateActions does not touch these actions, so they keep what is set here. OpenFileDone and
  // CloseExam therefore both have to call this.
  for (QAction* action : {ViewResume, FileSave, FileSaveas, actHL7ReportExport, actDICOMReportExport})
    action->setEnabled(open);
  HL71->setEnabled(open);
  DICOM1->setEnabled(open);
}

void TMainForm::SetViewActionState() {
  // The two view actions are not an exclusive group, so clicking the one already chosen would
  // clear its mark. The click handlers end by calling this, which sets both marks again from the
  // record's real layout. Without a record both are unmarked and disabled.
  const bool onData = FExamForm && ExamOnPage(FExamForm->ExamSheet);
  actViewHorizontal->setEnabled(onData);
  actViewVertical->setEnabled(onData);
  actViewHorizontal->setChecked(FExamForm && FExamForm->FControlPosition == tcpHorizontal);
  actViewVertical->setChecked(FExamForm && FExamForm->FControlPosition == tcpVertical);
}

void TMainForm::UpdateActions() {
  // This runs four times a second and after many steps, so it has to stay cheap and free of side
  // effects. An action listed here that is enabled or disabled elsewhere is overruled at the next
  // run, so a new condition for it belongs in this method.
  const bool exam = !FExamForm.isNull();
  for (QAction* action : {PrintReport, FileCloseAct, PrintRegressionsAct, EditAnaliseSettingsAction,
                          EditTestMeasSettings, ActWizardExam, DoExamFormNextPage, DoExamFormPrevPage})
    action->setEnabled(exam);

  const bool russian = LanguageCode == u"ru";
  // The wizard needs an open record and the Russian language, and the tool tip tells which of the
  // two rules applies to the program as a whole.
  ActWizardResume->setEnabled(exam && russian);
  ActWizardResume->setToolTip(
      russian ? TranslateText("Interpretation Creation Wizard")
              : TranslateText("In this version, the interpretation creation Wizard supports Russian language only."));

  const bool onData = exam && ExamOnPage(FExamForm->ExamSheet);
  // The graph pages lie inside the data page. The tests below therefore ask for the data page
  // first, as the current graph page stays set even while another main page is in front.
  const QWidget* graphPage = exam ? FExamForm->GraphPageControl->currentWidget() : nullptr;
  PrintSignals->setEnabled(onData && graphPage == FExamForm->SignalSheet);
  TrendsAct->setEnabled(onData && graphPage == FExamForm->SYSDIASheet);
  TSOAct->setEnabled(onData && FExamForm->FWavesPresent);
  MeasTableSetupAct->setEnabled(onData);
  SignalSelectFormShow->setEnabled(exam && FExamForm->GraphPageControl->currentIndex() == 1);
  SetViewActionState();

  // The integration-library link keeps the archive, import and monitor actions to itself; a view task
  // without the monitor permission keeps even its own monitor actions off.
  const bool free = !MicardReady();
  const bool viewer = FrameVariant().Viewer;
  // With the link ready, free is false and all three are off; in the viewer they are off as well.
  // The monitor actions need a third condition, the link's permission.
  for (QAction* action : {FileArchive, CDManager, FileImportData}) action->setEnabled(free && !viewer);
  for (QAction* action : {MonitorSetData, MonitorGetData})
    action->setEnabled(free && FMonitorActionsAllowed && !viewer);
  for (QAction* action : {ActGDTImport, ActGDTExport}) action->setEnabled(!viewer);
  // Outside the viewer FileOpenKVF is left alone, so it stays disabled and hidden as FormCreate
  // set it.
  if (viewer) FileOpenKVF->setEnabled(free && !FrameVariant().Embedded);
  for (QAction* action : {actBPConnectLog, FileExit, PrintDiary, ResumeFocusAction, ExamSettings, OverallSettings,
                          ShowHelp, ShowAbout})
    action->setEnabled(true);
}

// ---- Files ----------------------------------------------------------------------------------------

bool TMainForm::OpenKvfFile(const QString& fileName) { return StartOpenFileThread(fileName, false); }

// The answer tells only whether the worker was started, not whether the file could be opened; that
// comes later through OpenFileDone and the OpenFileCompleted signal. It is false when the open
// record refuses to close, and then nothing has changed.
bool TMainForm::StartOpenFileThread(const QString& fileName, bool doStartExamWizard) {
  FileWaitCursorChange();
  bool started = false;
  if (!FExamForm || CloseExam()) {
    // The window stays disabled while the worker reads, so the user cannot start a second opening
    // or change anything meanwhile. OpenFileDone enables it again.
    setEnabled(false);
    if (Forms().FileOpenWaitForm.isNull()) Forms().FileOpenWaitForm = new TFileOpenWaitForm;
    Forms().FileOpenWaitForm->show();
    QCoreApplication::processEvents();
    auto* worker = new TOpenFileThread(fileName, doStartExamWizard);
    // The connection is made before the worker starts, so even a very short run is not missed.
    // Queued delivery runs OpenFileDone on the window's own thread, where widgets may be touched.
    connect(worker, &QThread::finished, this, &TMainForm::OpenFileDone, Qt::QueuedConnection);
    FOpenFileThread = worker;
    worker->start();
    started = true;
  }
  if (Forms().FileOpenWaitForm) Forms().FileOpenWaitForm->hide();
  FileWaitCursorChange();
  return started;
}

void TMainForm::OpenFileDone() {
  TOpenFileThread* worker = FOpenFileThread;
  FOpenFileThread = nullptr;
  // The member is taken and cleared at once, so a further call finds null and leaves without
  // touching a worker that has been dealt with.
  if (worker == nullptr) return;
  // The worker is deleted only when control returns to the event loop that called this method. Its
  // fields therefore stay readable to the end, also past the processEvents calls and modal boxes
  // below.
  worker->deleteLater();
  FileWaitCursorChange();
  setEnabled(true);
  const int32_t fh = worker->fh;
  const QString fileName = worker->FileName;
  TExamLibrary& lib = ExamLib();

  // Each way out of this method has to call this. It takes back the busy cursor set above,
  // refreshes the actions and sends OpenFileCompleted, which therefore comes after a failed
  // opening too.
  auto finish = [this] {
    FileWaitCursorChange();
    UpdateActions();
    emit OpenFileCompleted();
  };

  if (fh == -1) {
    // Every message of a failed open names the file.
    ShowErrorBox(OpenFailureText(fileName, worker->FailureState));
    finish();
    return;
  }

  if (Micard() != nullptr && Micard()->Task == mtView) Micard()->ViewResult(fh);

  {
    TPatDataLib data;
    TBPInfoLib info;
    // The reads are joined so that the date is looked at only after GetMeasInfo has filled it. A
    // record whose start date is no calendar date, such as 31 February, is treated as unreadable.
    const bool read = lib.GetPatData(fh, data) && lib.GetMeasInfo(fh, info) &&
                      QDate::isValid(info._DateInit._Year, info._DateInit._Month, info._DateInit._Day);
    if (!read) {
      // The file stays unopened for the user; its handle goes back to the library.
      lib.FreeKVFFile(fh);
      ShowErrorBox(TranslateText("File reading error"));
      finish();
      return;
    }
  }

  const QString namePart = QFileInfo(fileName).fileName();
  // The list of new files holds plain names without folders. Remove answers whether the name was
  // in it, so the list is saved and the browser's mark cleared only for a file that was still new.
  if (!FrameVariant().Viewer && FNewFilesList.Remove(namePart)) {
    SaveNewFilesList(FNewFilesList);
    if (Forms().SelectFileFromArcForm) Forms().SelectFileFromArcForm->UnCheckNew(namePart);
  }

  QCoreApplication::processEvents();
  // Painting is held back until the window is completely filled, so the user does not see it being
  // put together. No path between here and the matching call with true may return early, or the
  // client area would stay frozen.
  ClientArea->setUpdatesEnabled(false);
  FExamForm = TExamForm::CreateExamForm(this, ExamStatus(), fh, worker->ReadOnly);
  connect(FExamForm.data(), &TExamForm::closeEditConclFormEvent, this, &TMainForm::ConclEditorClosed);
  // Enabled states depend on the page in front, so a page change refreshes them at once instead of
  // at the next timer tick.
  connect(FExamForm.data(), &TExamForm::PageChanged, this, &TMainForm::UpdateActions);
  FExamForm->Show(ClientArea);
  ClientArea->layout()->addWidget(FExamForm);

  MenuPanel->hide();
  CaptionPanel->show();
  SetExamActions(true);
  ToolBar1->show();
  ExamStatus()->show();
  ViewResumeUpdate();
  FExamForm->SetShowFlag(true);

  // The two set-up windows outlive a record, so one that exists is moved to the new file handle
  // and reloaded. Otherwise it would go on working with the handle of the record closed before.
  for (TChartsSetupForm* setup : {Forms().ChartsSetupForm.data(), Forms().TableSetupForm.data()}) {
    if (setup == nullptr) continue;
    setup->SetFH(fh);
    setup->LoadView();
  }

  FExamForm->MainPageControl->setCurrentWidget(FExamForm->PatDataSheet);
  FExamForm->FFileName = fileName;
  if (Forms().FrmExport) Forms().FrmExport->ExpFileName = fileName;
  FExamForm->FillPatientData();
  // Started on one file by another program: the patient's identity stays as that program gave it.
  if (FrameVariant().Embedded)
    for (QWidget* field : std::initializer_list<QWidget*>{FExamForm->FamilyNameEdit,
                                                          FExamForm->PatientPage->FirstNameEdit,
                                                          FExamForm->PatientPage->MiddleNameEdit, FExamForm->SexEdit,
                                                          FExamForm->AgeEdit})
      field->setEnabled(false);
  // The caption is put together from the window's own fields, so it has to come after
  // FillPatientData.
  CaptionLabel->setText(ExamCaptionText(FExamForm->GetPatFullName(), FExamForm->ExamCode->text(),
                                        FExamForm->DateInitEdit->text()));
  // A disabled name field, as in the embedded viewer, gets no focus. In the other case the
  // selection is dropped and the cursor put at the end, so that a key typed by chance does not
  // replace the whole name.
  if (FExamForm->FamilyNameEdit->isEnabled()) {
    FExamForm->FamilyNameEdit->setFocus();
    FExamForm->FamilyNameEdit->deselect();
    FExamForm->FamilyNameEdit->end(false);
  }

  FExamForm->Button1->setVisible(FindVoiceNote(fileName).Exists);

  QCoreApplication::processEvents();
  FExamForm->SetTimeSeqValidedMeasIdx(lib.GetTimeSeqValidedMeasIdx(fh));
  if (worker->DoStartExamWizard) {
    // The busy cursor has been on since the start of this method. This call turns it off while the
    // user works in the wizard, and the one after turns it on again for the rest.
    FileWaitCursorChange();
    FExamForm->StartExamWizard();
    FileWaitCursorChange();
  }
  if (FExamForm->FTimeSeqValidedMeasIdx > 0) ShowErrorBox(TimeSequenceErrorText(FExamForm->FTimeSeqValidedMeasIdx));
  // The field is read from the file just before it is tested, as the wizard above may have changed
  // the record. A length of 0 counts as not given.
  FExamForm->UpdateAortaLengthInFile();
  if (SystemOptions.DoAortaLengthWarning && FExamForm->FWavesPresent && !FExamForm->FAortaLengthInFile) {
    ShowWarningBox(TranslateText("The value of the length of aorta for calculating PWVao is not specified") +
                   u'.');
    // The length is entered in the analysis parameters, below the settings.
    EditExamAnalysis(true);
  }
  FExamForm->SetControlPosition(static_cast<TControlPosition>(InterfaceSettings.ControlPosition));
  FormResize();
  ClientArea->setUpdatesEnabled(true);
  ClientArea->update();
  QCoreApplication::processEvents();
  // The events handled just before let the layout settle, so the scroll bars are reset against
  // their final ranges.
  TScrollMan::ResetScroll(FExamForm->verticalScrollBar());
  TScrollMan::ResetScroll(FExamForm->horizontalScrollBar());
  if (Forms().FileOpenWaitForm) Forms().FileOpenWaitForm->hide();
  update();
  finish();
}

bool TMainForm::CloseExam() {
  // The record's window may refuse, and then nothing here has been changed. Without a record the
  // rest still runs and the answer is true, so callers can use this simply to make sure that none
  // is open.
  if (FExamForm && !FExamForm->Close()) return false;
  SetExamActions(false);
  CaptionPanel->hide();
  ViewResume->setChecked(false);
  actBPConnectSaveKVF->setEnabled(false);
  MenuPanel->show();
  // The member is cleared before the window is deleted, so a handler that runs during the deletion
  // finds no record instead of a half-destroyed one.
  TExamForm* exam = FExamForm;
  FExamForm = nullptr;
  delete exam;
  ToolBar1->hide();
  if (ExamStatusBar != nullptr) ExamStatusBar->hide();
  // The wizard writes its text into the record's window, so it closes along with it.
  if (Forms().ResumeWizard) Forms().ResumeWizard->close();
  UpdateActions();
  return true;
}

void TMainForm::FileCloseActExecute() {
  // The embedded viewer lives for its one file.
  if (FrameVariant().Embedded) {
    close();
    return;
  }
  if (CloseExam()) CaptionLabel->clear();
  if (Forms().SelectFileFromArcForm) Forms().SelectFileFromArcForm->LastOpenedFile.clear();
}

void TMainForm::FileArchiveExecute() {
  if (FrameVariant().Viewer) return;
  if (!ArchiveExists()) {
    ShowErrorBox(TranslateText("Archive path does not exist"));
    QApplication::restoreOverrideCursor();
    return;
  }
  // Looking for new files and importing them is left out for an archive on a CD drive; the browser
  // itself still opens.
  if (IsNotCDDrive(SystemOptions.ArcPath)) {
    LoadNewImpFilesFromLog();
    if (ImpExOptions.AutoImport) ImportAllNewFiles();
  }
  if (Forms().CDManagerForm) Forms().CDManagerForm->VerifyAltArcPath();
  TSelectFileFromArcForm* browser = Forms().SelectFileFromArcForm;
  if (browser != nullptr) {
    browser->LastOpenedFile = FExamForm ? FExamForm->FFileName : QString();
    browser->NewFileTest = [this](const QString& name) { return FNewFilesList.Contains(name); };
    browser->SetExportForm(Forms().FrmExport);
    browser->SetPackForm(Forms().FrmPack);
    // A result of 1 means a file was chosen. Any other leaves the current record open, since
    // closing it is part of StartOpenFileThread.
    if (browser->ShowModal() == 1) StartOpenFileThread(browser->FileName(), false);
  }
}

void TMainForm::FileSaveExecute() {
  // There are two places for unsaved changes: the fields of the window and the data the library
  // holds for the file. Either one is reason enough to save.
  if (FExamForm && (FExamForm->IsDataModified() || ExamLib().KVFDataChanged(FExamForm->GetFileHandle())))
    FExamForm->SaveExam();
}

void TMainForm::FileSaveasExecute() {
  if (!FExamForm) return;
  TExamLibrary& lib = ExamLib();
  const int32_t fh = FExamForm->GetFileHandle();
  // The calculated values go into the file first, unless the file is open for reading only.
  if (lib.ExtParamsCalculated(fh) && !FExamForm->ReadOnly()) {
    lib.UpdateKVFFile(fh);
    // A failed update is reported, but the export goes on with the values the library holds.
    ShowWizardStateError();
  }
  if (TFrmExport* exporter = Forms().FrmExport) {
    exporter->AFileHandle = fh;
    PlaceFormAtCursor(exporter, true, 0, 0, true);
  }
}

void TMainForm::FileExitExecute() { close(); }

// ---- Import ---------------------------------------------------------------------------------------

void TMainForm::LoadNewImpFilesFromLog() { pulvo::LoadNewImpFilesFromLog(FNewFilesList); }

void TMainForm::ImportAllNewFiles() {
  TProgressForm* window = Forms().ProgressForm;
  TImportProgress progress;
  // Begin and End each flip the busy cursor, so the import has to call them as a pair. They do
  // this even without a progress window, whose parts are touched only when it exists.
  progress.Begin = [this, window](int count) {
    FileWaitCursorChange();
    if (window == nullptr) return;
    // The window's label and bar are used right below, so its contents must have been made first.
    window->EnsureContents();
    window->Label1->hide();
    window->PrBar->setRange(0, count);
    window->PrBar->setValue(0);
    window->PrBar->show();
    // For a single file the busy cursor is enough; the progress window appears from two files on.
    if (count > 1) window->show();
    window->repaint();
  };
  progress.Step = [window](int position) {
    if (window == nullptr) return;
    window->PrBar->setValue(position);
    // The import keeps this thread busy, so the bar is painted at once with repaint; an ordinary
    // update would wait for the event loop.
    window->PrBar->repaint();
  };
  progress.End = [this, window] {
    if (window != nullptr) {
      window->hide();
      window->Label1->show();
      window->PrBar->hide();
    }
    FileWaitCursorChange();
  };
  // The namespace is written out because the method has the same name: without it the call would
  // find the method itself, which takes no arguments.
  pulvo::ImportAllNewFiles(FNewFilesList, progress);
}

void TMainForm::FileImportDataExecute() {
  if (FrameVariant().Viewer) return;
  const QString filter =
      TranslateText("Import all files") + QStringLiteral(" (*.rpt; *.xla, *.bpr, *.awp)|*.rpt; *.xla; *.bpr; *.awp|") +
      TranslateText("RPT files of other monitors, SpaceLabs and earlier Pulvo monitors") +
      QStringLiteral(" (*.rpt)|*.rpt|Vendal files (*.sig)|*.sig|Schiller BR-102 (*.xla)|*.xla|"
                     "Schiller BR-102+ (*.bpr)|*.bpr|Oscar, Accutracker (*.awp)|*.awp");
  // The dialog's filter entries are "text|pattern" pairs.
  QStringList entries;
  const QStringList parts = filter.split(u'|');
  // Each pair becomes one entry of the Qt dialog, whose patterns are separated by blanks: the
  // pattern "*.rpt; *.xla" ends up in brackets with its semicolons turned into blanks. The entries
  // are then joined with ";;". The bound i + 1 leaves out a last part without a partner.
  for (int i = 0; i + 1 < parts.size(); i += 2)
    entries << parts[i] + QStringLiteral(" (") + QString(parts[i + 1]).replace(u';', u' ') + u')';
  const QString chosen = ChooseImportFile(entries.join(QStringLiteral(";;")), ImpExOptions.ImportPath);
  if (chosen.isEmpty()) return;
  if (!IsNotCDDrive(SystemOptions.ArcPath)) {
    ShowErrorBox(TranslateText("Cannot create a log-file in the import directory"));
    return;
  }
  const QFileInfo file(chosen);
  static const QStringList kExtensions = {QStringLiteral(".rpt"), QStringLiteral(".xla"), QStringLiteral(".awp"),
                                          QStringLiteral(".bpr"), QStringLiteral(".sig")};
  // The place in the list is the log type handed to GetImpLogFileName, so the order of the
  // extensions must not change. A file "A.BPR" is put in lower case and gives 3; an extension not
  // in the list gives -1, which is raised to 0.
  const int logType = std::max<qsizetype>(0, kExtensions.indexOf(u'.' + file.suffix().toLower()));
  const QString folder = file.absolutePath();
  // The folder is saved before the import is tried, so the next dialog starts there even if this
  // file cannot be imported.
  ImpExOptions.ImportPath = folder;
  SaveArchiveSettings();

  TImportRec request;
  LibStrPCopy(request.TargetDir, ToLibPath(ArchiveFolder()));
  request.ImportIDRule = static_cast<TImportIDRule>(ImpExOptions.ImportIDRule);
  LibStrPCopy(request.FileName, ToLibPath(file.absoluteFilePath()));
  if (!NormImportData(request)) {
    // The import itself tells only that it failed; the reason is asked from the library. The
    // states listed here have messages of their own, and for a file imported before the message
    // also gives the test ID from the request.
    switch (ExamLib().GetCurrentWizardState()) {
      case 16: ShowErrorBox(TranslateText("File damaged!")); break;
      case 27: ShowErrorBox(TranslateText("Unrecognized file format")); break;
      case 31: ShowErrorBox(TranslateText("File not found")); break;
      case 32: ShowErrorBox(TranslateText("File reading error! File might be used by other software.")); break;
      case 33:
        ShowErrorBox(TranslateText("File has been imported") + QStringLiteral(". ") + TranslateText("Test ID") +
                     QStringLiteral(": ") + FromLibText(request.ID));
        break;
      case 55: ShowErrorBox(TranslateText("Error of loading library!")); break;
      default: ShowWizardStateError(); break;
    }
    return;
  }
  const QString logName = GetImpLogFileName(logType);
  if (!logName.isEmpty()) {
    TImportScan scan;
    scan.ImpScanSetLogName(logName);
    scan.ImpScanSetLogDir(folder);
    // At this point the import has succeeded. A log that cannot be prepared is reported, but the
    // new file is still opened below.
    if (scan.ImpScanPrepareLog() == -102) {
      ShowErrorBox(TranslateText("Cannot create a log-file in the import directory"));
    } else {
      // The existing log is loaded before the name is added and the list is written back, so the
      // earlier entries are kept. The name goes in without its folder and in upper case.
      scan.ImpScanLoadLog();
      scan.ImportLogList.Add(file.fileName().toUpper());
      scan.ImpScanWriteLog();
    }
  }
  const QString newName = FromLibPath(request.NewName);
  // The defaults are filled in before the opening starts, so the worker thread reads a file that
  // already has them.
  FillNewFileDefaults(newName);
  ShowInformationBox(TranslateText("Files imported successfully") + u'!');
  StartOpenFileThread(newName, false);
}

// ---- Monitor exchange -------------------------------------------------------------------------------

bool TMainForm::RunExchangeDialog(int mode) {
  // Mode 1 reads a monitor and mode 2 programs one, as the two callers use it; any other answers
  // false without showing the dialog. The dialog is kept between runs, so its flag, folder and
  // mode are set anew each time.
  if (mode != 1 && mode != 2) return false;
  TExchDialogForm* exchange = ExchangeWizard();
  exchange->SetCloseFlag(false);
  exchange->SetFilePath(SystemOptions.ArcPath);
  exchange->SetExchangeMode(mode);
  exchange->BeginMess();
  exchange->ShowModal();
  return exchange->ExchangeResult();
}

TExchDialogForm* TMainForm::ExchangeWizard() {
  // The dialog is made at first use and its two callbacks are set just then, so all ways into an
  // exchange share one dialog. Callers that use Forms().ExchDialogForm directly rely on this
  // having run.
  if (Forms().ExchDialogForm.isNull()) {
    Forms().ExchDialogForm = new TExchDialogForm;
    Forms().ExchDialogForm->SetOnWritingFileOpened([this] { ExchWritingFileOpened(); });
    Forms().ExchDialogForm->SetOnGetNewID([this](QString& id) { id = ExchGetNewID(); });
  }
  return Forms().ExchDialogForm;
}

void TMainForm::ExchWritingFileOpened() {
  if (!FExamForm) return;
  Forms().ExchDialogForm->SetCloseFlag(false);
  // The flag is cleared first and set only when the open record refuses to close, which tells the
  // dialog how the request ended.
  if (!CloseExam()) Forms().ExchDialogForm->SetCloseFlag(true);
}

QString TMainForm::ExchGetNewID() {
  // The settings are read afresh before the ID is made and saved directly after, so the next ID
  // starts from what this one left behind.
  LoadAllSettings();
  const QString id = NewExamFileId(ArchiveFolder());
  SaveArchiveSettings();
  return id;
}

void TMainForm::MonitorGetDataExecute() {
  if (FrameVariant().Viewer) return;
  if (!ArchiveExists()) {
    ShowErrorBox(TranslateText("Archive path does not exist"));
    return;
  }
  if (MicardReady()) Micard()->Task = mtResult;
  if (RunExchangeDialog(1)) {
    const QString file = Forms().ExchDialogForm->GetFileName();
    FillNewFileDefaults(file);
    // With the link asking for a result the file goes back to it and is not opened here. The task
    // was set before the dialog ran and is read again now, so the same value decides after success
    // and after a cancel.
    if (Micard() != nullptr && Micard()->Task == mtResult) {
      Micard()->SendResult(file);
    } else {
      StartOpenFileThread(file, Forms().ExchDialogForm->CB_ABPM_Wizard->isChecked());
      // This must come after StartOpenFileThread, because closing the previous record on the way
      // switches the action off. It is the only place that enables sending for a newly read file.
      if (BPConnect() != nullptr && BPConnect()->Ready) actBPConnectSaveKVF->setEnabled(true);
    }
  } else if (Micard() != nullptr && Micard()->Task == mtResult) {
    if (ShowMessageBox(TranslateText("Operation canceled. Close the Pulvowin programm?"), TranslateText("Information"),
                       MB_YESNO | MB_ICONINFORMATION) == IDYES)
      QCoreApplication::exit(0);
  }
}

void TMainForm::MonitorSetDataExecute() {
  if (FrameVariant().Viewer) return;
  if (MicardReady()) Micard()->Task = mtExam;
  const bool done = RunExchangeDialog(2);
  if (Micard() != nullptr && Micard()->Task == mtExam) {
    // The question is asked after success and after a cancel, with different words, because in
    // both cases the task the link started the program for is over.
    const char* question = done ? N_("Operation successfully completed. Close the Pulvowin programm?")
                                : N_("Operation canceled. Close the Pulvowin programm?");
    if (ShowMessageBox(TranslateText(question), TranslateText("Information"), MB_YESNO | MB_ICONINFORMATION) == IDYES)
      QCoreApplication::exit(0);
  }
  update();
}

// ---- Analysis ---------------------------------------------------------------------------------------

void TMainForm::EditAnaliseSettingsActionExecute() { EditExamAnalysis(false); }

void TMainForm::EditExamAnalysis(bool focusAortaLength) {
  TEditAnaliseForm* analysis = Forms().EditAnaliseForm;
  if (!FExamForm || analysis == nullptr) return;
  analysis->PrepareFormData(FExamForm->GetFileHandle());
  if (focusAortaLength) analysis->FocusAortaLength();
  // When the dialog is left without accepting, nothing is refreshed. The form gets its data before
  // the focus is set, since PrepareFormData fills the fields for this record.
  if (!analysis->EditAnalyse()) return;
  // The dialog may have stored another aorta length: the window's field shows what the record holds,
  // so that saving the window writes that length back, not the one shown before.
  FExamForm->UpdateAortaLengthInFile();
  FExamForm->PatientPage->AortaEdit->setText(QString::number(FExamForm->FAortaLengthInFile));
  EditAnaliseSettings();
}

void TMainForm::EditAnaliseSettings() {
  if (!FExamForm) return;
  // The record's window takes in the new parameters first; the set-up windows, signal panels and
  // button states that depend on it are refreshed after that.
  FExamForm->RefreshData(0);
  for (TChartsSetupForm* setup : {Forms().ChartsSetupForm.data(), Forms().TableSetupForm.data()})
    if (setup != nullptr && setup->isVisible()) setup->LoadView();
  if (FExamForm->BPSignalPanels) FExamForm->BPSignalPanels->UpdatePanels();
  FExamForm->RefreshCorrButtonState();
  if (Forms().SignalsSelectForm) Forms().SignalsSelectForm->UpdateState();
}

void TMainForm::EditTestMeasSettingsExecute() {
  if (!FExamForm || Forms().TestMeasForm.isNull()) return;
  // The verification form outlives the record's window and keeps these two functions. The guarded
  // pointer turns null when that window is deleted, so a late call does nothing.
  const QPointer<TExamForm> exam = FExamForm;
  Forms().TestMeasForm->SetModified = [exam](bool modified) {
    if (exam) exam->SetModified(modified);
  };
  Forms().TestMeasForm->RefreshData = [exam](int row) {
    if (exam) exam->RefreshData(row);
  };
  Forms().TestMeasForm->PrepareFormData(FExamForm->GetFileHandle());
  Forms().TestMeasForm->Execute();
}

void TMainForm::ActWizardExamExecute() {
  if (FExamForm) FExamForm->StartExamWizard();
}

void TMainForm::ActWizardResumeExecute() {
  if (!FExamForm) return;
  TExamForm* exam = FExamForm;
  // Entry 0 of both lists counts as "not given", and so does a blank text. Both the arm and the
  // cuff have to be known for the interpretation to use them.
  bool withArmAndCuff = exam->ArmEdit->currentIndex() != 0 && exam->MangetaEdit->currentIndex() != 0 &&
                        !exam->ArmEdit->currentText().trimmed().isEmpty() &&
                        !exam->MangetaEdit->currentText().trimmed().isEmpty();
  if (!withArmAndCuff) {
    const int answer = ShowMessageBox(
        TranslateText("Not enough data to create the interpretation. Do you want to run the Data Preparation Wizard?"),
        TranslateText("Warning"), MB_YESNOCANCEL | MB_ICONWARNING);
    if (answer == IDYES) {
      exam->StartExamWizard();
      return;
    }
    // Yes leads to the preparation wizard and ends here, No goes on without arm and cuff, and
    // Cancel or closing the box stops.
    if (answer != IDNO) return;
  }
  // The age is rounded to whole years before the test, so 17.6 counts as 18 and brings no warning,
  // while 17.4 does.
  const int age = qRound(exam->AgeEdit->GetValue());
  if (age < 18)
    ShowWarningBox(TranslateText("The interpretation will be created with criteria for 18 year old patients or younger") +
                   u'.');
  if (!exam->GetResumeText().trimmed().isEmpty() &&
      ShowMessageBox(TranslateText("Interpretation Wizard replaced existing interpretation text. Continue?"),
                     TranslateText("Warning"), MB_YESNO | MB_ICONWARNING) != IDYES)
    return;

  TResumeWizardSetupData data;
  data.PatAge = age;
  data.PatIsMale = exam->SexEdit->currentIndex() == 1;
  data.Arm = withArmAndCuff ? exam->ArmEdit->currentText() : QString();
  data.Mangeta = withArmAndCuff ? exam->MangetaEdit->currentText() : QString();
  data.Lines = exam->GetResumeText().split(u'\n');
  data.FileHandle = exam->GetFileHandle();
  data.ResumeMaxLinesCount = exam->FResumeMaxLines;
  data.ValidMeasCount_DAY = exam->FValidMeasCount_DAY;
  data.ValidMeasCount_Night = exam->FValidMeasCount_Night;
  data.ValidMeasCount_ALL24 = exam->FValidMeasCount_ALL24;
  data.UserData = this;
  data.SetWizardResult = [this](bool modified) { ResumeWizardResult(modified); };

  // Only one wizard exists at a time: an older one is deleted before the new one takes its place.
  // The new one is not deleted when it closes, so that its text can still be read through Forms().
  delete Forms().ResumeWizard.data();
  Forms().ResumeWizard = new TResumeWizard;
  Forms().ResumeWizard->setAttribute(Qt::WA_DeleteOnClose, false);
  Forms().ResumeWizard->SetupResumeWizard(data);
  connect(Forms().ResumeWizard.data(), &TResumeWizard::changeResumeEvent, this, &TMainForm::ResumeWizardChanged);
  // While the wizard has the keyboard, the examination window's keys rest.
  connect(Forms().ResumeWizard.data(), &TResumeWizard::ActiveChanged, this, [this](bool active) {
    if (!FExamForm) return;
    if (active)
      FExamForm->DisableShortCutsAndActions();
    else
      FExamForm->EnableShortCutsAndActions();
  });
  Forms().ResumeWizard->show();
}

void TMainForm::ResumeWizardChanged() {
  // The text is copied on each change the wizard reports, so the record's window follows while the
  // wizard is still open.
  if (FExamForm && Forms().ResumeWizard) FExamForm->setResumeText(Forms().ResumeWizard->getResumeText());
}

void TMainForm::ResumeWizardResult(bool modified) {
  if (!FExamForm) return;
  FExamForm->SetModified(modified);
  if (modified) {
    // Setting the mark does not run the action's handler, so it is called directly to show the
    // interpretation and enable the template actions.
    ViewResume->setChecked(true);
    ViewResumeExecute();
  }
}

// ---- Reports ----------------------------------------------------------------------------------------

namespace {

// The display texts of the patient's base parameters that the examination window shows, which the
// report prints; none while the window holds no parser of them.
template <typename Form>
const TParamsParsedValue* ExamParsedValues(Form* form) {
  // The test is made at compile time: for a window class without such a parser the branch is
  // dropped and the answer is null. That works only because this is a template. The pointer leads
  // into the window's own parser, so it must not be kept beyond the window.
  if constexpr (requires(Form& f) { f.ExamParser->ParamsParsedValue; }) {
    if (form && form->ExamParser) return &form->ExamParser->ParamsParsedValue;
  }
  return nullptr;
}

}  // namespace

void TMainForm::ReportAction(bool regressions) {
  if (!FExamForm) {
    ShowErrorBox(TranslateText("Test window should be opened!"));
    return;
  }
  TExamLibrary& lib = ExamLib();
  const int32_t fh = FExamForm->GetFileHandle();
  // The order matters: the extended values first, then the window's unsaved fields, and the
  // evaluation last, so that it is asked for after the latest data has reached the exam.
  if (!lib.ExtParamsCalculated(fh)) lib.CalcExtParams(fh);
  if (FExamForm->IsDataModified()) FExamForm->CopyDataToExam();
  if (!lib.ExamEvaluated(fh)) lib.EvaluateExam(fh);

  // Called only after the user chose print or preview, so a cancelled dialog neither minimizes an
  // open preview nor shows the progress window.
  const auto showProgress = [] {
    // An open preview of an earlier report makes way for the new one.
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window->isVisible() && window->windowTitle() == TranslateText("Print Preview")) window->showMinimized();
    TProgressForm* progress = Forms().ProgressForm;
    if (progress != nullptr) {
      progress->show();
      progress->repaint();
    }
    return progress;
  };
  int result = 0;
  TProgressForm* progress = nullptr;
  if (regressions) {
    TReportCorrSetupForm corr;
    corr.SetFileHandle(fh);
    corr.FillForm();
    result = corr.exec();
    if (result != TReportSetupForm::mrPrint && result != TReportSetupForm::mrPreview) return;
    progress = showProgress();
    corr.CreateReport(result == TReportSetupForm::mrPreview);
  } else {
    TReportSetupForm* setup = Forms().ReportSetupForm;
    if (setup == nullptr) return;
    setup->SetFileHandle(fh);
    // The report form is kept after this call, so it gets a function and not a pointer. The
    // function looks up the current record each time and answers null when none is open.
    setup->ParsedValuesSource = [this] { return ExamParsedValues(FExamForm.data()); };
    setup->FillForm();
    result = setup->exec();
    if (result != TReportSetupForm::mrPrint && result != TReportSetupForm::mrPreview) return;
    progress = showProgress();
    setup->CreateReport(result == TReportSetupForm::mrPreview);
  }
  if (progress != nullptr) progress->hide();
}

void TMainForm::PrintReportExecute() { ReportAction(false); }

void TMainForm::PrintRegressionsActExecute() { ReportAction(true); }

void TMainForm::MainMenuPrintSignalsClick() {
  if (!FExamForm) return;
  TSignalsSetupForm form;
  if (FExamForm->BPSignalPanels)
    for (TBPSignalPanel* panel : FExamForm->BPSignalPanels->Panels()) form.BPSignalPanels->Add(panel);
  form.SetFileH(FExamForm->GetFileHandle());
  form.SetNumMeas(FExamForm->FCurMeasNum);
  PlaceFormAtCursor(&form, true, 0, 0, true);
}

void TMainForm::PCurrentClick() {
  TFrmPDiary diary;
  // Unlike the other prints this one works without a record; the form then opens with its fields
  // not filled in.
  if (FExamForm) {
    diary.SetPatName(FExamForm->GetPatFullName());
    diary.SetStartDate(FExamForm->DateInitEdit->text());
    diary.SetRepNum(FExamForm->NumIstBolEdit->text());
    diary.SetTestID(FExamForm->ExamCode->text());
  }
  PlaceFormAtCursor(&diary, true, 0, 0, true);
}

// ---- Views ------------------------------------------------------------------------------------------

void TMainForm::TrendsMenuClick() {
  if (!FExamForm) return;
  // The charts and the table set-up are two objects of one class, told apart by the type given
  // once when they are made. The file handle is given on each call, since another record may have
  // been opened since.
  if (Forms().ChartsSetupForm.isNull()) {
    Forms().ChartsSetupForm = new TChartsSetupForm;
    Forms().ChartsSetupForm->SetTypeSetupForm(tsfCharts);
  }
  Forms().ChartsSetupForm->SetFH(FExamForm->GetFileHandle());
  Forms().ChartsSetupForm->show();
}

void TMainForm::MeasTableSetupActExecute() {
  if (!FExamForm) return;
  if (Forms().TableSetupForm.isNull()) {
    Forms().TableSetupForm = new TChartsSetupForm;
    Forms().TableSetupForm->SetTypeSetupForm(tsfTable);
  }
  Forms().TableSetupForm->SetFH(FExamForm->GetFileHandle());
  Forms().TableSetupForm->show();
}

void TMainForm::SignalSelectFormShowExecute() {
  if (!FExamForm || Forms().SignalsSelectForm.isNull()) return;
  if (FExamForm->BPSignalPanels) FExamForm->BPSignalPanels->UpdatePanels();
  FExamForm->RefreshCorrButtonState();
  PlaceFormAtCursor(Forms().SignalsSelectForm, false, 0, 10, false);
  // The selection form works on the panels of the record's window itself, so the pointer is
  // renewed before each run.
  Forms().SignalsSelectForm->BPSignalPanels = FExamForm->BPSignalPanels;
  Forms().SignalsSelectForm->Execute();
}

void TMainForm::TSOMenuClick() {
  if (FExamForm) FExamForm->ShowSignalsActionExecute();
}

void TMainForm::actViewHorizontalExecute() {
  if (FExamForm && FExamForm->FControlPosition != tcpHorizontal) {
    FExamForm->SetControlPosition(tcpHorizontal);
    // The choice is also kept in the interface settings, from which OpenFileDone lays out the next
    // record. The closing call runs even if nothing changed, to put back the mark the click has
    // cleared.
    InterfaceSettings.ControlPosition = tcpHorizontal;
  }
  SetViewActionState();
}

void TMainForm::actViewVerticalExecute() {
  if (FExamForm && FExamForm->FControlPosition != tcpVertical) {
    FExamForm->SetControlPosition(tcpVertical);
    InterfaceSettings.ControlPosition = tcpVertical;
  }
  SetViewActionState();
}

void TMainForm::ViewResumeExecute() {
  if (!FExamForm) return;
  // The action's mark is the wish and the window is brought in line with it. The template actions
  // follow the same value, as they work on the interpretation shown.
  const bool checked = ViewResume->isChecked();
  FExamForm->ViewThisResume(checked);
  FExamForm->FormResize();
  ActResumeTemplateLoad->setEnabled(checked);
  ActResumeTemplateSave->setEnabled(checked);
}

void TMainForm::ViewResumeUpdate() {
  // This can only set the mark. It is cleared by CloseExam and by ConclEditorClosed.
  if (Forms().ConclusionEditor && Forms().ConclusionEditor->isVisible()) ViewResume->setChecked(true);
}

void TMainForm::ConclEditorClosed() {
  // The editor was closed from its own side, so the handler need not run again; the mark and the
  // two template actions are just brought into step.
  ViewResume->setChecked(false);
  ActResumeTemplateLoad->setEnabled(false);
  ActResumeTemplateSave->setEnabled(false);
}

void TMainForm::DoExamFormNextPageExecute() {
  if (!FExamForm) return;
  QTabWidget* pages = FExamForm->MainPageControl;
  pages->setCurrentIndex((pages->currentIndex() + 1) % pages->count());
}

void TMainForm::DoExamFormPrevPageExecute() {
  if (!FExamForm) return;
  QTabWidget* pages = FExamForm->MainPageControl;
  // The count is added before taking the remainder, because in C++ the remainder of -1 is
  // negative. With four pages the first one gives (0 + 4 - 1) % 4 = 3, the last page.
  pages->setCurrentIndex((pages->currentIndex() + pages->count() - 1) % pages->count());
}

// ---- Settings, help -----------------------------------------------------------------------------------

void TMainForm::CDManagerExecute() {
  if (Forms().CDManagerForm.isNull()) return;
  Forms().CDManagerForm->VerifyAltArcPath();
  Forms().CDManagerForm->Execute();
}

void TMainForm::ExamSettingsExecute() {
  TOptionsForm* options = Forms().OptionsForm;
  if (options == nullptr) return;
  if (options->exec() != QDialog::Accepted) return;
  options->SaveOptions();
  if (FExamForm) FExamForm->ApplyTrendsOptions();
}

void TMainForm::OverallSettingsExecute() { ShowSystemSettings(smStandard); }

// The file name goes through the translation, so a catalogue can name the manual of its own
// language.
void TMainForm::ShowHelpExecute() { TAboutProgForm::OpenPDFHelp(ExeDir() + TranslateText("Pulvo_UG_En.pdf")); }

void TMainForm::ShowAboutExecute() {
  if (Forms().AboutProgForm.isNull()) Forms().AboutProgForm = new TAboutProgForm;
  Forms().AboutProgForm->exec();
}

// ---- GDT, HL7, DICOM ------------------------------------------------------------------------------

bool TMainForm::GDTImportRequest() {
  TGDTFileInfoList& requests = TGDTFileInfoList::Instance();
  requests.Update();
  int index = -1;
  // With no matching request the method tells the user and ends before the monitor dialog is
  // opened.
  TGDTFileInfo* request = requests.FindLastForSetType(QStringLiteral("6301"), index);
  if (request == nullptr) {
    ShowInformationBox(TranslateText("New GDT root information not found"));
    return false;
  }
  // ExchangeWizard makes the dialog if there is none yet, so it exists when the pointer is taken
  // back below.
  ExchangeWizard()->SetInitGDTInfo(request);
  const bool done = RunExchangeDialog(2);
  // Only a finished programming uses up the request. After a cancel it stays in the list and is
  // found again next time. It is marked before its file is deleted and not touched afterwards.
  if (done) {
    request->SetUsed(true);
    requests.DeleteFile(index);
  }
  // The dialog lives on after this call, so it must not keep a pointer to a request that may be
  // gone.
  Forms().ExchDialogForm->SetInitGDTInfo(nullptr);
  update();
  return done;
}

int TMainForm::GDTExportAll() {
  TGDTFileInfoList& requests = TGDTFileInfoList::Instance();
  requests.Update();
  // The archive is read only when an examination request waits; a request that could not be read is
  // told in any case.
  const TGDTExportResult result = requests.ExportArchive(ArchiveFolder(), ProgramFolder());
  const QString exported = QString::number(result.Answered) + u' ' + TranslateText("files exported");
  if (result.Unanswered.isEmpty())
    ShowInformationBox(exported);
  else
    ShowWarningBox(exported + QStringLiteral("\n\n") + TranslateText("Requests not answered:") + u'\n' +
                   result.Unanswered.join(u'\n'));
  return result.Answered;
}

void TMainForm::ActGDTImportExecute() {
  if (!FrameVariant().Viewer) GDTImportRequest();
}

void TMainForm::ActGDTExportExecute() {
  if (!FrameVariant().Viewer) GDTExportAll();
}

void TMainForm::actHL7ReportExportExecute() {
  // The same form serves both exports; the last argument is false for HL7 and true for DICOM.
  if (FExamForm && Forms().HL7ReportExportForm) Forms().HL7ReportExportForm->Execute(FExamForm->GetFileHandle(), false);
}

void TMainForm::actDICOMReportExportExecute() {
  if (FExamForm && Forms().HL7ReportExportForm) Forms().HL7ReportExportForm->Execute(FExamForm->GetFileHandle(), true);
}

// ---- The MIS link -------------------------------------------------------------------------------------

void TMainForm::BPConnectDoEvent(const QString& message) {
  if (Forms().BPConnectMonitorForm) Forms().BPConnectMonitorForm->Log(message);
}

// Only the visibility follows the link. Whether the action is enabled depends on a monitor read,
// so showing it does not yet allow sending.
void TMainForm::BPConnectDoStart() { actBPConnectSaveKVF->setVisible(BPConnect() != nullptr && BPConnect()->Enabled); }

void TMainForm::BPConnectDoStop() { actBPConnectSaveKVF->setVisible(BPConnect() != nullptr && BPConnect()->Enabled); }

bool TMainForm::IsFileViewableFromLink(const QString& fileName) {
  return IsInsideFolder(fileName, SystemOptions.ArcPath) || IsInsideFolder(fileName, TBPConnect::TempFolder());
}

void TMainForm::BPConnectDoCommand() {
  TBPConnect* link = BPConnect();
  if (link == nullptr) return;
  if (link->Command == cmMonSetup) {
    MonitorSetDataExecute();
    return;
  }
  if (link->Command != cmKVFView) return;
  // The information system names the file; only files of the archive or of the link's own folder open,
  // and an open exam with changes is saved only when the user says so.
  const QString file = JsonGetStr(link->CommParams, QStringLiteral("KVFFile"));
  // The path is checked before the open record is closed, so a refused file leaves the user's work
  // as it was. An empty path resolves to nothing and is refused as well.
  if (!IsFileViewableFromLink(file)) {
    ShowErrorBox(TranslateText("The file lies outside the archive folder and cannot be opened") +
                 QStringLiteral(": ") + file);
    return;
  }
  if (FExamForm && !CloseExam()) return;
  StartOpenFileThread(file, false);
}

void TMainForm::actBPConnectSaveKVFExecute() {
  TBPConnect* link = BPConnect();
  if (!FExamForm || link == nullptr) return;
  TExamLibrary& lib = ExamLib();
  TBPInfoLib info;
  lib.GetMeasInfo(FExamForm->GetFileHandle(), info);
  // A monitor programmed for the link carries the service request as its patient name.
  QJsonObject params;
  // The service request travels as the patient name in the file's measurement data. It serves
  // twice: as the event the file is sent under, and as the key for fetching the real person's
  // data.
  JsonSetStr(params, QStringLiteral("EventId"), FromLibText(info._PatName));
  link->GetPersonData(FromLibText(info._PatName));
  auto initial = [](const QString& name) { return name.isEmpty() ? QString() : name.left(1).toUpper(); };
  // The name is put together as family name and two initials: "Smith", "john" and "adam" give
  // "Smith J.A.". An empty first or second name adds no letter.
  FExamForm->FamilyNameEdit->setText(link->PatFamilyName + u' ' + initial(link->PatPersonalName) + u'.' +
                                     initial(link->PatPatronymicName) + u'.');
  // Sex 1 and 2 become the entries of the same number, and any other value becomes entry 0.
  FExamForm->SexEdit->setCurrentIndex(link->PatSex == 1 ? 1 : link->PatSex == 2 ? 2 : 0);
  // The record is saved before sending, because SaveKVF is given the file's name and the new name
  // and sex must be in that file by then.
  FExamForm->SaveExam();
  // The action is off while the file is being sent and stays off after success, so the same
  // reading is not sent twice by a second click. A failure enables it again for another try.
  actBPConnectSaveKVF->setEnabled(false);
  if (link->SaveKVF(FExamForm->FFileName, params)) {
    link->Command = cmMonRead;
    if (Forms().ConclusionEditor) Forms().ConclusionEditor->setResumeText(QString());
    ShowInformationBox(TranslateText("Data successfully sent"));
  } else {
    actBPConnectSaveKVF->setEnabled(true);
    ShowErrorBox(TranslateText("Sending data error"));
  }
}

void TMainForm::actBPConnectLogExecute() {
  if (Forms().BPConnectMonitorForm) Forms().BPConnectMonitorForm->exec();
}

}  // namespace pulvo
