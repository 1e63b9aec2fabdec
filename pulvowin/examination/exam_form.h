// The examination window: the window of one open monitoring record, known only by its file handle. The
// main window creates it after a file opened, embeds it, and destroys it when the record is closed. It
// shows the record on four pages ("Patient data", "ABPM Data", "Analysis", "Regressions"), lets the user
// edit patient data, readings and events, keeps its own modified state beside the library's, writes every
// change back into the file on saving, and hosts the conclusion editor at its bottom (or floating).
//
// Pages built elsewhere (trends, analysis, regressions) are hosted in the window's sheets: a page
// registered with RegisterPage is made for every new window and placed in its sheet; it reaches the record
// through GetFileHandle and follows the window through the signals CurrentRowChanged and DataRefreshed. A
// sheet without a page stays empty with its caption. The graph pages of the raw records ("Signals",
// "Oscil. curve", "Pulse wave") are the window's own: it makes them after "Trends" for a record with raw
// records, and they are the sheets of their ids.
#pragma once

#include "examination/action_list.h"
#include "signal_pages/raw_record_pages.h"
#include "controls/signals/signal_panels.h"
#include "controls/signals/signals_select_form.h"

#include <QPointer>
#include <QScrollArea>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QPushButton;
class QTabWidget;

namespace pulvo {

class TBPCustomSpinEdit;
class TConclusionEditor;
class TExamParser;
class TExamStatusBar;
class TPatientDataPage;
class TReadingsTable;
class TScrollMan;

enum TControlPosition { tcpVertical = 0, tcpHorizontal = 1 };

class TExamForm : public QScrollArea {
  Q_OBJECT
 public:
  // The sheets a page of its own can be hosted in.
  enum TExamPageId { epTrends, epSignals, epOscilCurve, epPulseWave, epAnalysis, epRegressions };
  using TPageFactory = std::function<QWidget*(TExamForm& form)>;
  // Makes the page of a sheet for every window created from now on (an empty factory removes it).
  static void RegisterPage(TExamPageId sheet, TPageFactory factory);
  // Puts a page into a sheet of this window (the window takes it over; a page already there goes).
  void HostPage(TExamPageId sheet, QWidget* page);
  QWidget* Sheet(TExamPageId sheet) const;
  QWidget* HostedPage(TExamPageId sheet) const;

  // Takes over the file handle; the handle is freed when the window is destroyed. A record opened for
  // reading only is shown with a notice that it cannot be saved, and nothing is written into it.
  static TExamForm* CreateExamForm(QWidget* owner, TExamStatusBar* statusBar, int32_t fileHandle,
                                   bool readOnly = false);
  ~TExamForm() override;

  // Embeds the window in the parent (none: no parent) and lays it out.
  void Show(QWidget* parent);
  // Asks "Data has been changed! Save?" when shown and changed; true when the window may go.
  bool Close();

  int32_t GetFileHandle() const { return FFileHandle; }
  // The main window's status bar, which the window writes into; none in a window without one.
  TExamStatusBar* StatusBar() const { return ExamStatusBar; }
  bool IsDataModified() const { return FDataModified; }
  void SetModified(bool modified);
  // The window's changes or the library's: what closing asks about. A record opened for reading only has
  // only the window's.
  bool HasChanges() const;
  // ApplySpinEdits, CopyDataToExam, EvaluateExam and UpdateKVFFile; a failure is reported and keeps the
  // modified state. A record opened for reading only is not saved: an error box says so.
  bool SaveExam();
  bool ReadOnly() const { return FReadOnly; }
  // The notices above the pages: a record opened for reading only, pulse-wave values that could not be
  // stored in the file, and why the library left the record unevaluated; empty when there is none.
  QString NoticeText() const;
  // Patient data and conclusion into the open record; false (with its message) when the conclusion was
  // refused.
  bool CopyDataToExam();
  void ApplySpinEdits();
  // After a change of readings, events or analysis settings: 0 or less rebuilds the whole table, a row
  // refreshes that row and its neighbours.
  void RefreshData(int row);
  void StartExamWizard();

  // ---- The conclusion ----
  TConclusionEditor* ConclusionEditor() const;
  void ViewThisResume(bool view);
  QString GetResumeText() const { return ResumeMemoTextTemp; }
  void setResumeText(const QString& text);
  void LoadResumeTemplate(QObject* sender);
  void SaveResumeTemplate(QObject* sender);

  // ---- Keys and pages ----
  void DisableShortCutsAndActions();
  void EnableShortCutsAndActions();
  void FormResize();
  void ShowSignalsActionExecute();
  // These reach the hosted trends, analysis and regressions pages.
  void RefreshCorrButtonState();
  void ApplyTrendsOptions();
  void ChartsPanelResize();
  void SetControlPosition(TControlPosition position);
  void SetExamResultsColVisible(int column, bool visible);
  bool ExamResultsColVisible(int column) const;
  void SetChartVisible(int chart, bool visible);
  bool ChartVisible(int chart) const { return FChartVisible[static_cast<size_t>(chart)]; }
  void SetAllTimeLineVisible(bool visible);
  bool AllTimeLineVisible() const { return FAllTimeLineVisible; }
  // F6: the next visible signal panel becomes the active one; SetActGraph makes panel NewNum (from 1) active.
  void ActiveGraphActionExecute();
  void SetActGraph(int NewNum);
  // The hint of the "Signals" page (its pointer mode), given by the page hosted there.
  std::function<QString()> SignalsStatusHint;
  // The status-bar hint of the page shown.
  QString StatusHint() const;
  void RefreshStatusHint();

  // ---- Patient page ----
  void FillPatientData();
  void FillCalcMeasCounters();
  void UpdateAortaLengthInFile();
  QString GetPatFullName() const;
  void SetShowFlag(bool shown) { FShowFlag = shown; }
  bool ShowFlag() const { return FShowFlag; }
  void SetTimeSeqValidedMeasIdx(int index);
  // Why the library left the record unevaluated; empty while it is evaluated.
  QString UnevaluatedReason() const;

  // ---- Controls and state other windows read ----
  TScrollMan* ScrollMan = nullptr;
  // The graph pages of the raw records and the signal panels of "Signals"; none for a record without raw
  // records.
  TRawRecordPages* GraphPages = nullptr;
  TBPSignalPanels* BPSignalPanels = nullptr;
  QMainWindow* DockHost = nullptr;
  QLabel* NoticeLabel = nullptr;
  QTabWidget* MainPageControl = nullptr;
  QWidget* PatDataSheet = nullptr;
  QWidget* ExamSheet = nullptr;
  QWidget* AnalysysSheet = nullptr;
  QWidget* CorrSheet = nullptr;
  QTabWidget* GraphPageControl = nullptr;
  QWidget* SYSDIASheet = nullptr;
  QWidget* SignalSheet = nullptr;
  QWidget* DomeSheet = nullptr;
  QWidget* HemoGraphsSheet = nullptr;
  QWidget* GraphPanel = nullptr;  // the graph side beside (or above) the table
  TPatientDataPage* PatientPage = nullptr;
  TReadingsTable* Readings = nullptr;
  std::unique_ptr<TExamParser> ExamParser;

  // The patient controls, as the main window and the wizards use them.
  QLineEdit* FamilyNameEdit = nullptr;
  QComboBox* SexEdit = nullptr;
  QComboBox* ArmEdit = nullptr;
  QComboBox* MangetaEdit = nullptr;
  TBPCustomSpinEdit* AgeEdit = nullptr;
  QLineEdit* DateInitEdit = nullptr;
  QLineEdit* NumIstBolEdit = nullptr;
  QLineEdit* ExamCode = nullptr;
  QPushButton* Button1 = nullptr;  // "Play tag"

  TActionList* ExamActionList = nullptr;
  TActionList* DomeActionList = nullptr;
  TActionList* NavigActions = nullptr;
  TActionList* EventActionList = nullptr;
  TActionList* RegressionsActions = nullptr;
  QAction* ShowSignalsAction = nullptr;
  QAction* PrevGraphAction = nullptr;
  QAction* NextGraphAction = nullptr;
  QAction* ActiveGraphAction = nullptr;
  QAction* TrendNextMeasAction = nullptr;
  QAction* TrendPrevMeasAction = nullptr;

  bool FExamCorrected = false;
  bool FWavesPresent = false;
  int FCurMeasNum = 0;
  int FCurMeasType = 0;
  int FCurEvtType = 0;
  double FCursorPos = 0;
  QString FFileName;
  int FResumeMaxLines = 40;
  int FValidMeasCount_DAY = 0;
  int FValidMeasCount_Night = 0;
  int FValidMeasCount_ALL24 = 0;
  int FTimeSeqValidedMeasIdx = -1;
  int FAortaLengthInFile = 0;
  TControlPosition FControlPosition = tcpVertical;
  // The conclusion as read at creation, and as it stands now.
  QString ResumeMemoText;
  QString ResumeMemoTextTemp;

 signals:
  // The conclusion editor was closed with its close button.
  void closeEditConclFormEvent();
  // A page of the window was chosen; the main window's actions follow the page.
  void PageChanged();
  // The selected row of the readings table (1-based; 0 none).
  void CurrentRowChanged(int row);
  // The record changed and was evaluated again; hosted pages refill.
  void DataRefreshed();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TExamForm(QWidget* owner, TExamStatusBar* statusBar, int32_t fileHandle, bool readOnly);
  void BuildPages();
  void BuildActions();
  void PlaceConclusionEditor();
  void StoreConclusionPlacement();
  void ResumeTextChanged();
  void MainPageControlChanging();
  void MainPageControlChange();
  void GraphPageControlChange();
  void ScanRawRecords();
  void BuildGraphPages();
  void ShowReadingInGraphPages(int row);
  void ArrangeTableAndGraphs();
  void RefreshNotice();

  TExamStatusBar* ExamStatusBar;
  int32_t FFileHandle;
  bool FReadOnly = false;
  // The state of the library when the record's calculated pulse-wave values could not be written into it
  // (0 while they are stored or none were calculated).
  uint8_t FExtValuesNotStored = 0;
  bool FDataModified = false;
  bool FShowFlag = false;
  bool FClosed = false;
  bool FAllTimeLineVisible = true;
  std::array<bool, 14> FChartVisible{};
  std::array<QWidget*, 6> FSheets{};
  std::array<QPointer<QWidget>, 6> FHostedPages{};
  int FLastMainPage = 0;
};

}  // namespace pulvo
