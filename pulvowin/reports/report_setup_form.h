// The report set-up: the dialog in which the user chooses the sections of the printed report of the open
// record (an expert and a simple report), sees an estimate of the number of pages, and prints or
// previews. It is also the engine of the silent PDF export of the first two pages (ExportReportToPDF),
// which the links to information systems use. One instance lives as long as the program.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QGroupBox;

namespace pulvo {

class TFrxForm;
class TReportForm;
class TReportPreviewForm;
struct TParamParsedValue;

class TReportSetupForm : public QDialog {
  Q_OBJECT
 public:
  // Modal results: Print closes the dialog with 1, Preview with 6.
  static constexpr int mrPrint = 1;
  static constexpr int mrPreview = 6;

  explicit TReportSetupForm(QWidget* parent = nullptr);

  // The open record; -1 when none.
  void SetFileHandle(int32_t handle) { FFileHandle = handle; }
  int32_t FileHandle() const { return FFileHandle; }

  // Loads the saved selection and the record's facts into the boxes.
  void FillForm();
  // Builds the selected report and previews or prints it; the handle is -1 afterwards.
  void CreateReport(bool prevFlag);
  // The overview and interpretation pages as a PDF/A file, without any window; false when the report
  // could not be prepared or the file not written.
  bool ExportReportToPDF(int32_t fileHandle, const QString& resultFileName);
  // The selection of the active tab into a report form.
  void SetReportUnitContent(TReportForm& reportForm);
  // Only "Overview" and "Interpretation" of the expert tab.
  void FirstAndSecondPage();
  void UpdatePageCountInfo();
  void CheckAll(bool value);
  void CheckAllSimple(bool value);
  void SetDefaultRTPage();
  bool IsAnythingSelected() const;
  void SaveSelection();
  void UpdateMeasTableOptions();
  void UpdateSimpleMeasTableOptions();
  // The page estimate of the active tab and the text of status panel 0.
  int PageEstimate() const;
  QString PageCountText() const;

  // The program's preview window and export module unless set otherwise.
  TReportPreviewForm* PreviewForm = nullptr;
  TFrxForm* ExportModule = nullptr;
  // The display texts of the patient's base parameters of the examination window (none: empty).
  std::function<const std::array<TParamParsedValue, 8>*()> ParsedValuesSource;

  QTabWidget* pcReportType;
  QWidget* tsExpertReport;
  QWidget* tsSimpleReport;
  QCheckBox *cbPage1, *cbPage2, *cbPage3, *cbPage3d, *cbPage4, *cbPage4d, *cbPage5, *cbPage8, *cbPage12, *cbPage6,
      *ViewBadMeasCBox, *ShowNumCodesCBox, *cbPage7, *cbPage11, *cbPage11_Extended, *cbPage13, *cbPage9, *cbPage4_s,
      *cbPage5_s;
  QCheckBox *cb_simple_Page1, *cb_simple_Page2, *simpleViewBadMeasCBox, *simpleShowNumCodesCBox, *cb_simple_Page3,
      *cb_simple_Page4, *cb_simple_Page5, *cb_simple_Page6, *cb_simple_Page7;
  QCheckBox* AutoSaveReportSettingsCBox;
  QPushButton* btnReportOK;
  QPushButton* btnPrev;
  QPushButton* btnCancel;
  QStatusBar* sbRepInfo;
  QLabel* sbRepInfoPanel0;
  QLabel* sbRepInfoPanel1;
  QAction* actPrint;
  QAction* actPrev;

 private:
  struct TBox {
    QCheckBox* box;
    bool contents;  // Contents, else ContParams
    int position;
  };
  std::vector<TBox> Boxes() const;
  static bool Selected(const QCheckBox* box);
  int TablePages(bool viewBad, int perPage) const;
  void cbPage1Click();
  void cbPage6Click();
  void cb_simple_Page1Click();
  void cb_simple_Page2Click();
  void PrintOrPreviewClicked(int result);
  TFrxForm* Exports();

  int32_t FFileHandle = -1;
  float FSuccMeasCount = 0;
  int16_t FMeasCount = 0;
  bool FFilling = false;
};

}  // namespace pulvo
