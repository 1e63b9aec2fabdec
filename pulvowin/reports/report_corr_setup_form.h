// "Print regressions": the dialog that prints or previews the regressions page of the report, a
// regression chart for every pair of value kinds the user ticks in a triangular check-box grid of the
// nineteen correlation values. The selection is kept in the settings store, one key per pair. A new
// dialog is made for every use.
#pragma once

#include <QDialog>
#include <cstdint>
#include <sfygox/sfygox_enums.h>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QStatusBar;

namespace pulvo {

class TBPCheckBoxGrid;
class TFrxForm;
class TReportPreviewForm;

class TReportCorrSetupForm : public QDialog {
  Q_OBJECT
 public:
  // Modal results: Print closes the dialog with 1, Preview with 6.
  static constexpr int mrPrint = 1;
  static constexpr int mrPreview = 6;

  explicit TReportCorrSetupForm(QWidget* parent = nullptr);

  // The open record; -1 when none.
  void SetFileHandle(int32_t handle) { FFileHandle = handle; }
  int32_t FileHandle() const { return FFileHandle; }

  // Loads the saved selection and what the record holds into the grid.
  void FillForm();
  // Builds the regressions report and previews (true) or prints it; the handle is -1 afterwards.
  void CreateReport(bool prevFlag);
  // Page estimate, status bar, and whether Print and Preview are enabled.
  void UpdatePageCountInfo();
  bool IsAnythingSelected() const;
  void UpdateCellsEnabled();
  // Whether the pair is ticked, in either order of the grid.
  bool IsPairChecked(TValue a, TValue b) const;
  void SaveSelection();

  // The program's preview window and export module unless set otherwise.
  TReportPreviewForm* PreviewForm = nullptr;
  TFrxForm* ExportModule = nullptr;

  QGroupBox* GroupBox2;
  TBPCheckBoxGrid* BPCheckBoxGrid1;
  QCheckBox* AutoSaveCorrReportSettingsCBox;
  QPushButton* btnSelectAll;
  QPushButton* btnDeselectAll;
  QPushButton* btnReportOK;
  QPushButton* btnPrev;
  QPushButton* btnReportCancel;
  QAction* actSelectAll;
  QAction* actDeselectAll;
  QAction* actPrint;
  QAction* actPrev;
  QStatusBar* sbRepInfo;
  QLabel* sbRepInfoPanel0;
  QLabel* sbRepInfoPanel1;

 private:
  void PrintOrPreviewClicked(int result);

  int32_t FFileHandle = -1;
};

}  // namespace pulvo
