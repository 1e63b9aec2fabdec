// The comparison report ("Print report"): page 1 with the five hourly charts and the smoothness indices,
// page 2 with the main parameters by day, night and 24 hours, each with both tests' values and its
// difference; previewed, printed or exported through the shared report services.
#pragma once

#include "report/report_engine.h"

#include <QDialog>
#include <QString>
#include <memory>

class QCheckBox;
class QPushButton;
class QStatusBar;

namespace pulvo::compare {

class TMainForm;

// One parameter row of page 2: its name, its difference and its dynamics.
struct TParamRec {
  QString ParamName;
  QString DiffValue;
  QString Dynamics;
};

class TFrmReport : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmReport(TMainForm* main, QWidget* parent = nullptr);
  ~TFrmReport() override;

  // Shows the dialog with the boxes as last chosen.
  void Execute();
  // The boxes' states into the page count, "Print" and "Preview".
  void UpdatePageCount();
  // Builds the report; false (with the warning shown) when it cannot be built.
  bool PrepareReport();
  void PreviewClick();
  void PrintClick();

  // The value of a report variable.
  QString ReportGetValue(const QString& name);
  // The parameter row of a variable name ("Par3", "Diff13", "Dyn21" ...); false for other names.
  bool ParamRowOf(const QString& name, TParamRec& row);

  report::TReportTemplate& Template() { return *FTemplate; }
  report::TReportEngine& Engine() { return *FEngine; }

  QCheckBox* CBGraph;      // "Graph of Average hourly value"
  QCheckBox* CBDynamics;   // "Dynamics of parameters"
  QStatusBar* StatusBar;
  QPushButton* PrintButton;
  QPushButton* PreviewButton;
  QPushButton* CancelButton;

 private:
  void BuildTemplate();
  void StoreBoxes();

  TMainForm* FMain;
  std::unique_ptr<report::TReportTemplate> FTemplate;
  std::unique_ptr<report::TReportEngine> FEngine;
};

}  // namespace pulvo::compare
