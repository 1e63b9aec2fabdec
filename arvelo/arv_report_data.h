// What the vascular report prints, collected before it is prepared: the programming record of the data
// file, the patient's fields as the main window shows them, the three tables, the two pulse-wave charts as
// pictures, the ABI warning, the stability flag and the values behind the vascular age.
#pragma once

#include "arv_result_tables.h"
#include "records/lib_records.h"

#include <QPicture>
#include <QString>
#include <memory>

namespace pulvo {

class TPlotChart;

struct TarvReportSetupData {
  TBPInfoLib BPInfo;
  QString Organization;
  QString PatNameFull, PatNameShrt;
  QString PatCardNo, PatAddress;
  QString PatAge, PatHeight, PatWeight, PatArmCircum;
  QString PatSex, PatArm, PatMangeta;
  QString PatAortaLen;
  QString Physician, Doctor;
  QString MonVersion;
  TResultTable Table1, Table2, Table3;
  std::shared_ptr<const QPicture> Chart1, Chart2;
  QString RichInterpretation;  // none
  bool LPIWarningVisible = false;
  QString LPIWarningCaption;
  bool ArmStableControl = false;
  QString Page3SYSCaption, Page3SYSValue, Page3DIACaption, Page3DIAValue, Page3SYSaoCaption, Page3SYSaoValue,
      Page3DIAaoCaption, Page3DIAaoValue, Page3AIxCaption, Page3AIxValue, Page3PPACaption, Page3PPAValue;
  QString Page3AVAValue;
};

// The report's first table: the first stiffness table with the arm's and the ankle's SYS in its first two
// rows.
TResultTable ReportTable1(TArvInfo& arv);
// The report's second table: pulse pressure, PWVao, AIx75, BAI and ABI, with the report's rules for a weak
// ankle reading (which may set the warning).
TResultTable ReportTable2(TArvInfo& arv, bool& warningVisible, QString& warning);
// The values of the report's third page (its captions and texts, in the record's fields).
void FillReportPage3(TArvInfo& arv, TarvReportSetupData& data);
// A chart drawn as a picture of a size (the report scales it onto its picture object).
std::shared_ptr<const QPicture> ChartPicture(const TPlotChart& chart, const QSize& size);

}  // namespace pulvo
