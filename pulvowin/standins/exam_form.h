// Stand-in for the examination window of one data file (subsystem 4): the patient page and the
// "ABPM Data" page with the readings table beside (or above) the trend chart, with the interface the main
// window drives. It takes over the file handle and frees it when it is destroyed.
#pragma once

#include "controls/bp_spin_edit.h"
#include "signal_pages/raw_record_pages.h"
#include "standins/signal_forms.h"

#include <QScrollArea>
#include <cstdint>

class QChartView;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTableWidget;

namespace pulvo {

class TExamStatusBar;
class TScrollMan;

enum TControlPosition { tcpHorizontal = 0, tcpVertical = 1 };

class TExamForm : public QScrollArea {
  Q_OBJECT
 public:
  // Takes over the file handle; the handle is freed when the window is destroyed.
  static TExamForm* CreateExamForm(QWidget* owner, TExamStatusBar* statusBar, int32_t fileHandle);
  ~TExamForm() override;

  // Embeds the window in the parent and shows it.
  void Show(QWidget* parent);
  // Asks "Data has been changed! Save?" when shown and modified; true when the window may go.
  bool Close();

  int32_t GetFileHandle() const { return FFileHandle; }
  bool IsDataModified() const { return FModified; }
  void SetModified(bool modified);
  void SetShowFlag(bool shown) { FShown = shown; }
  void CopyDataToExam();
  // CopyDataToExam, EvaluateExam, UpdateKVFFile; a failure shows its status text and gives false.
  bool SaveExam();
  void FillPatientData();
  QString GetPatFullName() const;
  void StartExamWizard();
  void RefreshData(int row);
  // The graph pages' next page, wrapping around.
  void ShowSignalsActionExecute();
  void ViewThisResume(bool show);
  void FormResize();
  void RefreshCorrButtonState() {}
  void SetTimeSeqValidedMeasIdx(int index) { FTimeSeqValidedMeasIdx = index; }
  void UpdateAortaLengthInFile();
  void SetControlPosition(TControlPosition position);
  void ApplyTrendsOptions();
  QString GetResumeText() const { return FResumeText; }
  void setResumeText(const QString& text);
  void LoadResumeTemplate(QObject*) {}
  void SaveResumeTemplate(QObject*) {}

  TScrollMan* ScrollMan = nullptr;
  // The signal panels and the graph pages of the raw records; none for a record without raw records.
  TBPSignalPanels* BPSignalPanels = nullptr;
  TRawRecordPages* GraphPages = nullptr;
  QTabWidget* MainPageControl = nullptr;
  QWidget* PatDataSheet = nullptr;
  QWidget* ExamSheet = nullptr;
  QTabWidget* GraphPageControl = nullptr;
  QWidget* SYSDIASheet = nullptr;
  QWidget* SignalSheet = nullptr;
  QTableWidget* MeasTable = nullptr;
  QSplitter* DataSplitter = nullptr;
  QChartView* TrendChart = nullptr;

  bool FWavesPresent = false;
  bool FAortaLengthInFile = false;
  TControlPosition FControlPosition = tcpVertical;
  QString FFileName;
  QLineEdit* FamilyNameEdit = nullptr;
  QComboBox* SexEdit = nullptr;
  QComboBox* ArmEdit = nullptr;
  QComboBox* MangetaEdit = nullptr;
  TBPCustomSpinEdit* AgeEdit = nullptr;
  QLineEdit* DateInitEdit = nullptr;
  QLineEdit* NumIstBolEdit = nullptr;
  QLineEdit* ExamCode = nullptr;
  QPushButton* Button1 = nullptr;  // the voice notes
  int FCurMeasNum = 0;  // the selected row of the record
  int FTimeSeqValidedMeasIdx = 0;
  int FResumeMaxLines = 30;
  int FValidMeasCount_DAY = 0;
  int FValidMeasCount_Night = 0;
  int FValidMeasCount_ALL24 = 0;

 signals:
  // The conclusion editor was closed.
  void closeEditConclFormEvent();
  // A page of the window was chosen; the main window's actions follow the page.
  void PageChanged();

 private:
  TExamForm(QWidget* owner, TExamStatusBar* statusBar, int32_t fileHandle);
  void BuildPatientPage();
  void BuildExamPage();
  void FillReadings();
  void FillTrends();
  void BuildGraphPages();
  void CurrentRowChanged(int tableRow);

  TExamStatusBar* FStatusBar;
  int32_t FFileHandle;
  bool FModified = false;
  bool FShown = false;
  bool FClosed = false;
  QString FResumeText;
};

}  // namespace pulvo
