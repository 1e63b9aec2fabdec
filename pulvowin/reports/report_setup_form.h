// The report set-up: the dialog in which the user chooses the sections of the printed report of the open
// record (an expert and a simple report), sees an estimate of the number of pages, and prints or
// previews. It is also the engine of the silent PDF export of the first two pages (ExportReportToPDF),
// which the links to information systems use. One instance lives as long as the program; its boxes are
// made when it is first shown or used.
#pragma once

#include "ui/deferred_contents.h"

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

class TReportSetupForm : public TDeferredContents<QDialog> {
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

  // The widgets, made on first show or by the members above.
  QTabWidget* pcReportType = nullptr;
  QWidget* tsExpertReport = nullptr;
  QWidget* tsSimpleReport = nullptr;
  QCheckBox *cbPage1 = nullptr, *cbPage2 = nullptr, *cbPage3 = nullptr, *cbPage3d = nullptr, *cbPage4 = nullptr,
      *cbPage4d = nullptr, *cbPage5 = nullptr, *cbPage8 = nullptr, *cbPage12 = nullptr, *cbPage6 = nullptr,
      *ViewBadMeasCBox = nullptr, *ShowNumCodesCBox = nullptr, *cbPage7 = nullptr, *cbPage11 = nullptr,
      *cbPage11_Extended = nullptr, *cbPage13 = nullptr, *cbPage9 = nullptr, *cbPage4_s = nullptr, *cbPage5_s = nullptr;
  QCheckBox *cb_simple_Page1 = nullptr, *cb_simple_Page2 = nullptr, *simpleViewBadMeasCBox = nullptr,
      *simpleShowNumCodesCBox = nullptr, *cb_simple_Page3 = nullptr, *cb_simple_Page4 = nullptr,
      *cb_simple_Page5 = nullptr, *cb_simple_Page6 = nullptr, *cb_simple_Page7 = nullptr;
  QCheckBox* AutoSaveReportSettingsCBox = nullptr;
  QPushButton* btnReportOK = nullptr;
  QPushButton* btnPrev = nullptr;
  QPushButton* btnCancel = nullptr;
  QStatusBar* sbRepInfo = nullptr;
  QLabel* sbRepInfoPanel0 = nullptr;
  QLabel* sbRepInfoPanel1 = nullptr;
  QAction* actPrint = nullptr;
  QAction* actPrev = nullptr;

 protected:
  void BuildContents() override;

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
