// "Print the signals": prints or previews the stored signals of the reading chosen in the examination
// window on one A4 page: a header naming the patient and the reading with its values, one picture per
// visible signal panel (pressure, ECG, tones) down the page, and a footer. The main window makes one for
// each request, lends it the examination window's signal panels and frees it afterwards; freeing it
// frees neither the panels nor the record.
#pragma once

#include "records/lib_records.h"
#include "report/report_engine.h"
#include "report/report_template.h"

#include <QDialog>
#include <QString>
#include <cstdint>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QPushButton;
class QStatusBar;

namespace pulvo {

class TBPSignalPanels;
class TFrxForm;
class TReportPreviewForm;

class TSignalsSetupForm : public QDialog {
  Q_OBJECT
 public:
  explicit TSignalsSetupForm(QWidget* parent = nullptr);
  ~TSignalsSetupForm() override;

  // The record and the reading (its row); the container of lent panels gets them too.
  void SetFileH(int32_t value);
  int32_t FileH() const { return FFileH; }
  void SetNumMeas(int value);
  int NumMeas() const { return FNumMeas; }

  // The panels to print: the examination window's, lent (not owned).
  std::unique_ptr<TBPSignalPanels> BPSignalPanels;

  // What showing the dialog does: "Show marks" from the settings, then the state of the actions.
  void FormShow();
  // Print and Preview are enabled when a visible panel holds samples.
  void SetState();
  bool SomethingToPrint() const;
  // Prints (true) or previews the page.
  void PrintOrPreview(bool print);
  // Builds the page: a band per visible panel.
  void FastReportManualBuild();
  // The header and footer values.
  void FastReportGetValue(const QString& name, QVariant& value);

  report::TReportTemplate& Report() { return FTemplate; }
  report::TReportEngine& Engine() { return *FEngine; }

  // The program's preview window and export module unless set otherwise.
  TReportPreviewForm* PreviewForm = nullptr;
  TFrxForm* ExportModule = nullptr;

  QCheckBox* cbShowMarks;
  QPushButton* btnPrint;
  QPushButton* btnPrev;
  QPushButton* btnReportCancel;
  QAction* actPrint;
  QAction* actPrev;
  QStatusBar* sbRepInfo;
  QLabel* sbRepInfoPanel0;
  QLabel* sbRepInfoPanel1;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildTemplate();
  void PrintOrPreviewClicked(bool print);
  void SetDrawMarks(bool draw);

  report::TReportTemplate FTemplate;
  std::unique_ptr<report::TReportEngine> FEngine;
  TBPInfoLib FBPInfo;
  int32_t FFileH = -1;
  int FNumMeas = 0;
  QString FFullPName;
  QString FShrtPName;
};

}  // namespace pulvo
