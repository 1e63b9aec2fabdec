// The main window of Pulvowin. With no exam open it shows the start page with five large buttons; with an
// exam open it embeds the examination window and shows the caption line, the tool bar and the exam status
// bar. Every command is an action, reached through the menu, the tool bar, the start page and short cuts.
// The window holds at most one exam at a time.
#pragma once

#include "new_files_import.h"
#include "open_file_thread.h"
#include "examination/exam_form.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;

namespace pulvo {

class TExamStatusBar;
class TExchDialogForm;
class TMicard;
class TNavPanelButton;

// What a program's build of the main window leaves out; set before the main window is made.
struct TFrameVariant {
  QString ProgramName = QStringLiteral("Pulvowin");
  // The viewer: no monitor, archive, import or GDT actions; records open through the open dialog.
  bool Viewer = false;
  // Another program started the viewer on one file: no other file can be opened, the patient's identity
  // cannot be edited, and closing the file ends the program.
  bool Embedded = false;
};
TFrameVariant& FrameVariant();

class TMainForm : public QMainWindow {
  Q_OBJECT
 public:
  // Builds the window hidden and runs its creation handler (FormCreate).
  explicit TMainForm(QWidget* parent = nullptr);
  ~TMainForm() override;

  // Called once by the start-up after every form exists: creates the web-socket MIS link.
  void Init();
  // Gives the integration-library link what it asks of the window (its actions, opening and closing
  // files, ending the program, the action dialog, the report as PDF).
  void ConnectMicard(TMicard& link);

  // ---- Files ------------------------------------------------------------------------------------
  bool OpenKvfFile(const QString& fileName);
  // Closes the open exam and starts the open-file worker; false when the exam refused to close.
  bool StartOpenFileThread(const QString& fileName, bool doStartExamWizard);
  // Closes the exam window when it agrees.
  bool CloseExam();
  TExamForm* ExamForm() const { return FExamForm; }
  TOpenFileThread* OpenFileThread() const { return FOpenFileThread; }
  // Toggles the screen cursor between the default cursor and the hourglass.
  void FileWaitCursorChange();
  // Shows the text of the library's status in an error box when it is not 0.
  void ShowWizardStateError();

  // ---- Import --------------------------------------------------------------------------------------
  TNameList& NewFilesList() { return FNewFilesList; }
  void LoadNewImpFilesFromLog();
  void ImportAllNewFiles();
  // Chooses the file of the one-file import; the default shows the open dialog. Tests put their own here.
  std::function<QString(const QString& filter, const QString& folder)> ChooseImportFile;
  // The viewer's open dialog: chooses a data file, starting in the folder; empty when cancelled.
  std::function<QString(const QString& folder)> ChooseKvfFile;
  // The viewer: opens the chosen file and keeps its folder for the next open dialog.
  void FileOpenKVFAccept(const QString& fileName);

  // ---- Monitor exchange, reports, GDT ----------------------------------------------------------------
  bool RunExchangeDialog(int mode);
  void EditAnaliseSettings();
  bool GDTImportRequest();
  int GDTExportAll();

  // ---- The MIS link's events ---------------------------------------------------------------------
  void BPConnectDoEvent(const QString& message);
  void BPConnectDoCommand();
  void BPConnectDoStart();
  void BPConnectDoStop();
  // True when the link may open the file: it lies inside the archive folder or the link's own folder.
  static bool IsFileViewableFromLink(const QString& fileName);

  // ---- Layout --------------------------------------------------------------------------------------
  // Where the start page stands in a window of the given size: |window - panel - (6, 50)| div 2.
  static QPoint StartPagePosition(QSize window, QSize panel);
  QString CaptionText() const;
  // Evaluates every action's enabling rule (the actions' update handlers).
  void UpdateActions();

  // ---- Actions --------------------------------------------------------------------------------------
  QAction* FileArchive;
  QAction* FileOpenKVF;
  QAction* FileSave;
  QAction* actBPConnectSaveKVF;
  QAction* FileCloseAct;
  QAction* FileImportData;
  QAction* FileSaveas;
  QAction* actHL7ReportExport;
  QAction* actDICOMReportExport;
  QAction* ActGDTImport;
  QAction* ActGDTExport;
  QAction* actBPConnectLog;
  QAction* FileExit;
  QAction* MonitorSetData;
  QAction* MonitorGetData;
  QAction* EditAnaliseSettingsAction;
  QAction* EditTestMeasSettings;
  QAction* ActWizardExam;
  QAction* ActWizardResume;
  QAction* PrintReport;
  QAction* PrintSignals;
  QAction* PrintDiary;
  QAction* PrintRegressionsAct;
  QAction* ViewResume;
  QAction* MeasTableSetupAct;
  QAction* TrendsAct;
  QAction* SignalSelectFormShow;
  QAction* TSOAct;
  QAction* actViewHorizontal;
  QAction* actViewVertical;
  QAction* ActResumeTemplateLoad;
  QAction* ActResumeTemplateSave;
  QAction* DoExamFormNextPage;
  QAction* DoExamFormPrevPage;
  QAction* ResumeFocusAction;
  QAction* CDManager;
  QAction* ExamSettings;
  QAction* OverallSettings;
  QAction* ShowHelp;
  QAction* ShowAbout;

  // ---- Components --------------------------------------------------------------------------------
  QMenu* HL71;
  QMenu* DICOM1;
  QToolBar* ToolBar1;
  QFrame* CaptionPanel;
  QLabel* CaptionLabel;
  QToolButton* SpeedButton1;
  QWidget* MainPanel;
  QWidget* ClientArea;
  QFrame* MenuPanel;
  QLabel* ArvLabel;
  QLabel* ArvImageSquare;
  TNavPanelButton* InfoPB;
  TNavPanelButton* ArchPB;
  TNavPanelButton* ProgPB;
  TNavPanelButton* ReadPB;
  TNavPanelButton* ExitPB;
  TExamStatusBar* ExamStatusBar = nullptr;  // made with the first record (ExamStatus)

 public slots:
  void FileArchiveExecute();
  void FileSaveExecute();
  void FileSaveasExecute();
  void FileCloseActExecute();
  void FileImportDataExecute();
  void FileExitExecute();
  void MonitorGetDataExecute();
  void MonitorSetDataExecute();
  void EditAnaliseSettingsActionExecute();
  // The analysis parameters of the open record (and its aorta length, focused on request).
  void EditExamAnalysis(bool focusAortaLength);
  void EditTestMeasSettingsExecute();
  void ActWizardExamExecute();
  void ActWizardResumeExecute();
  void PrintReportExecute();
  void MainMenuPrintSignalsClick();
  void PCurrentClick();
  void PrintRegressionsActExecute();
  void ViewResumeExecute();
  void MeasTableSetupActExecute();
  void TrendsMenuClick();
  void SignalSelectFormShowExecute();
  void TSOMenuClick();
  void actViewHorizontalExecute();
  void actViewVerticalExecute();
  void DoExamFormNextPageExecute();
  void DoExamFormPrevPageExecute();
  void CDManagerExecute();
  void ExamSettingsExecute();
  void OverallSettingsExecute();
  void ShowHelpExecute();
  void ShowAboutExecute();
  void actBPConnectSaveKVFExecute();
  void actBPConnectLogExecute();
  void ActGDTImportExecute();
  void ActGDTExportExecute();
  void actHL7ReportExportExecute();
  void actDICOMReportExportExecute();

  // The open-file worker has finished (on the main thread).
  void OpenFileDone();
  void ConclEditorClosed();
  void ViewResumeUpdate();

 signals:
  // An exam window was built (or the open failed) after an open-file worker ended.
  void OpenFileCompleted();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void FormCreate();
  // The viewer's variant of the window: what it hides and how its files open.
  void ApplyViewerVariant();
  void CreateActions();
  void CreateMenus();
  void CreateToolBar();
  void CreatePanels();
  TExamStatusBar* ExamStatus();
  bool FormCloseQuery();
  void FormClose();
  void FormResize();
  void SetViewActionState();
  void SetExamActions(bool open);
  void ResumeWizardChanged();
  void ResumeWizardResult(bool modified);
  void ReportAction(bool regressions);
  // The exchange wizard, made on first use with its two handlers.
  TExchDialogForm* ExchangeWizard();
  void ExchWritingFileOpened();
  QString ExchGetNewID();
  bool ExamOnPage(const QWidget* page) const;

  QMenu* FMonitorMenu = nullptr;
  QMenu* FGdtMenu = nullptr;
  QPointer<TExamForm> FExamForm;
  QPointer<TOpenFileThread> FOpenFileThread;
  TNameList FNewFilesList;
  bool FWaitCursor = false;
  bool FClosing = false;
  // False while a view task of the integration library lacks the monitor permission.
  bool FMonitorActionsAllowed = true;
};

}  // namespace pulvo
