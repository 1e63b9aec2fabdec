// "Report" (TarvFrmReport): the vascular report's options dialog and its printing. The user ticks the
// pages ("Results of angiological screening", "Central aortic pressure", "Assessment Vascular Age") and
// chooses Print or Preview; the main window then collects the values (TarvReportSetupData) and hands them
// to Print, which fills the template, prepares it and shows it in the preview window or prints it.
#pragma once

#include "arv_report_data.h"
#include "report/report_engine.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QPushButton;
class QStatusBar;

namespace pulvo {

class TFrxForm;
class TReportPreviewForm;

class TarvFrmReport : public QDialog {
  Q_OBJECT
 public:
  // The dialog's answer for Preview (Print is QDialog::Accepted).
  static constexpr int kPreviewResult = 6;

  explicit TarvFrmReport(QWidget* parent = nullptr);
  ~TarvFrmReport() override;

  // Shows the dialog with the stored choice of pages; stores the choice when it closes. Accepted for Print,
  // kPreviewResult for Preview, Rejected for Cancel.
  int Execute();
  // Buttons and the status bar after the boxes.
  void SetState();

  // Fills the template from the data and prepares the report (no window); false when it cannot be prepared.
  bool Prepare(const TarvReportSetupData& data);
  // Prepare, then the preview window (modal) or the default printer.
  bool Print(bool isPreviewMode, const TarvReportSetupData& data);
  // The report's variable callback.
  void FastReportGetValue(const QString& name, QVariant& value);

  std::shared_ptr<const report::TPreparedReport> Prepared() const { return FEngine->Prepared(); }
  report::TReportTemplate& Template() { return FTemplate; }

  // The preview window and the export module the report uses (the program's).
  TReportPreviewForm* PreviewForm = nullptr;
  TFrxForm* ExportModule = nullptr;
  // Shows the dialog modally and answers its result; tests put their own here.
  std::function<int()> ShowModal;

  QCheckBox *chbAngiologicalScreening, *chbCentralAorticPressure, *chbAssessmentVascularAge;
  QStatusBar* sbRepInfo;
  QPushButton *btnPrint, *btnPreview, *btnReportCancel;

 private:
  void FillTemplate();
  void TableToMemos(const TResultTable& table, int firstRow, int lastMemoRow, const QString& prefix);

  report::TReportTemplate FTemplate;
  std::unique_ptr<report::TReportEngine> FEngine;
  const TarvReportSetupData* FData = nullptr;
  // The monitor memo's font size as the template draws it (a long text is set smaller).
  double FMonitorFontSize = 10;
};

}  // namespace pulvo
