// The template of the vascular report: "Page1" (results of angiological screening: the header with the
// patient's data, the value table Pg1_Tab1, the ABI table Pg1_Tab2, the warning memo "LPIWarning", the
// stability remark, the interpretation "RichInterpretation" and the signature lines), "Page2" (central
// aortic pressure: the table Pg2_Tab1 and the pictures "Picture1" and "Picture2" of the pulse waves) and
// "Page3" (the values behind the vascular age). A table's memos are named by the table's prefix, "C" and
// the column, "R" and the row, both from 1 ("Pg1_Tab1_C2R5"). Bracketed names are the report's variables.
#pragma once

#include "report/report_template.h"

namespace pulvo {

// The rows of the three tables' memos.
inline constexpr int kTab1FirstRow = 2, kTab1LastRow = 16, kTab1Cols = 2;
inline constexpr int kTab2FirstRow = 1, kTab2LastRow = 6, kTab2Cols = 3;
inline constexpr int kPg2Tab1FirstRow = 2, kPg2Tab1LastRow = 9, kPg2Tab1Cols = 2;

// The memo of the monitor's name and firmware, two lines high.
inline constexpr char kMonitorMemo[] = "vrMonitorMemo";

void BuildArvReportTemplate(report::TReportTemplate& t);

}  // namespace pulvo
