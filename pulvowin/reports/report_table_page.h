// The readings table of the report (Page7), in the full and the simple report: the verification
// readings with the test correction above the list, then one row per reading and event. Which columns
// print depends on what the record holds and on the report options (excluded readings listed, cause and
// body position as numbers); fewer than 17 columns fit a portrait page, more take a landscape one, and on
// a page too narrow for the comment column the comments move to a second line of their row.
#pragma once

#include "records/lib_records.h"
#include "reports/report_form.h"

#include <QString>
#include <QVariant>
#include <array>
#include <vector>

namespace pulvo {

// What FrxSetupPage7 decides before the report is prepared.
struct TPage7SetupRec {
  std::array<bool, 28> Columns{};  // by readings-table column 0..27: printed
  std::vector<int32_t> RepMeasNums;  // the rows printed, 1-based, in order
  bool IsTab1Printed = false;
  bool IsPageVertical = false;
};

class TReportTablePage final : public TReportPageModule {
 public:
  explicit TReportTablePage(TReportForm& form);

  static void BuildPage7(TReportForm& form);

  void BeforePrepare() override { FrxSetupPage7(); }
  void FrxSetupPage7();
  void FrxFillPage7(const QString& name, QVariant& value);

  const TPage7SetupRec& SetupRec() const { return Page7SetupRec; }

 private:
  QString VerificationTitle();
  QString ColumnHeaders();
  QString FillRow();
  // The text of one printed column of a row (r: the row's record).
  QString CellText(int column, int32_t idx, const TMeasRecLib& r, bool isReading);

  TReportForm& F;
  TPage7SetupRec Page7SetupRec;
  bool Pg7MoveComment = false;
  double Pg7StrHeight = 0;
  double Pg7Width = 0;
};

}  // namespace pulvo
