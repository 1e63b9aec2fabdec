// The report template of the examination report: its pages in their stored order, which is the order
// in which the visible pages print, and the pieces several pages share (the running header line, the
// footer line, the signature lines). Report units are 1/96 inch; the page body of an A4 page with
// margins of 10 mm is 718.1 units wide.
#pragma once

#include "report/report_template.h"

namespace pulvo {

class TReportForm;

// The stored order of the nineteen pages.
inline constexpr const char* kStoredPageOrder[] = {
    "Page1",  "Page2",  "Page3",  "Page18", "Page4",  "Page5",  "Page6",  "Page12", "Page7",  "Page8",
    "Page9",  "Page11", "Page13", "Page10", "Page14", "Page15", "Page16", "Page17", "Page19"};

// Builds the form's template: every page that has a builder, in the stored order.
void BuildReportTemplate(TReportForm& form);
// Puts the pages back into the stored order.
void SortPagesToStoredOrder(report::TReportTemplate& t);
// Moves a page to follow another one directly / to the end of the report.
void MovePageAfter(report::TReportTemplate& t, const char* page, const char* after);
void MovePageToEnd(report::TReportTemplate& t, const char* page);

// ---- Pieces of the pages ----
inline constexpr double kBodyWidth = 718.1;
inline constexpr double kNormal = 13;  // 10 pt
inline constexpr double kLarge = 16;   // 12 pt
inline constexpr double kLineHeight = 18.9;

// A memo of the report font; labels normal, values bold.
report::TMemoObject* AddMemo(report::TObjectList& objects, const QString& text, const QRectF& rect, bool bold = false,
                             double size = kNormal, report::THAlign align = report::THAlign::Left,
                             const QString& name = QString());
// The running header line at a height: the patient and code on the left, the test start on the right.
void AddRunningHeader(report::TObjectList& objects, double y);
// The footer line at a height: the page number on the left, the maker's line on the right.
void AddFooterLine(report::TObjectList& objects, double y);
// The physician, doctor and date lines with the footer line below them (79.4 units).
void AddSignatureFooter(report::TReportPage& page, const QString& name);
// A page header or footer band holding only the running header line or the footer line.
report::TReportBand* AddRunningHeaderBand(report::TReportPage& page, const QString& name);
report::TReportBand* AddFooterBand(report::TReportPage& page, const QString& name);
// An A4 portrait page with margins of 10 mm.
report::TReportPage* AddA4Page(report::TReportTemplate& t, const char* name);

}  // namespace pulvo
