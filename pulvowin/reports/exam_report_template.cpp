/*
 * Builds the report's pages through a table of named builders, arranges pages by name, and
 * supplies the memos, bands and page set-up that page builders share. The stored order alone
 * decides the sequence of building and sorting; the table only maps a name to its function. The
 * shared pieces place everything in report units against kBodyWidth, so page margins and box
 * widths depend on each other.
 */
#include "reports/exam_report_template.h"

#include "reports/report_analysis_pages.h"
#include "reports/report_form.h"
#include "reports/report_graph_pages.h"
#include "reports/report_head_pages.h"
#include "reports/report_hourly_pages.h"
#include "reports/report_simple_stat_page.h"
#include "reports/report_stat_pages.h"
#include "reports/report_table_page.h"

#include <algorithm>
#include <cstring>

namespace pulvo {

using namespace report;

namespace {

// Name must equal an entry of kStoredPageOrder, or the builder is never called.
struct TPageBuilder {
  const char* Name;
  void (*Build)(TReportForm&);
};

// The pages built so far; a page without a builder is not in the report.
constexpr TPageBuilder kPageBuilders[] = {
    {"Page1", TReportHeadPages::BuildPage1},   {"Page2", TReportHeadPages::BuildPage2},
    {"Page3", TReportStatPages::BuildPage3},   {"Page18", TReportStatPages::BuildPage18},
    {"Page4", TReportStatPages::BuildPage4},   {"Page7", TReportTablePage::BuildPage7},
    {"Page5", TReportGraphPages::BuildPage5},  {"Page6", TReportGraphPages::BuildPage6},
    {"Page12", TReportGraphPages::BuildPage12}, {"Page8", TReportGraphPages::BuildPage8},
    {"Page9", TReportGraphPages::BuildPage9},
    {"Page11", TReportAnalysisPages::BuildPage11}, {"Page13", TReportAnalysisPages::BuildPage13},
    {"Page10", TReportAnalysisPages::BuildPage10},
    {"Page14", TReportHeadPages::BuildPage14}, {"Page15", TReportSimpleStatPage::BuildPage15},
    {"Page16", TReportHourlyPages::BuildPage16}, {"Page17", TReportHourlyPages::BuildPage17},
    {"Page19", TReportHourlyPages::BuildPage19},
};

// An unknown name gets the index after the last stored one, 19, so such pages sort behind the
// known ones.
int StoredIndex(const QString& name) {
  for (int i = 0; i < static_cast<int>(std::size(kStoredPageOrder)); ++i)
    if (name == QLatin1String(kStoredPageOrder[i])) return i;
  return static_cast<int>(std::size(kStoredPageOrder));
}

}  // namespace

// The outer loop follows the stored order, so Page5 is built before Page7 although the table lists
// Page7 first.
void BuildReportTemplate(TReportForm& form) {
  for (const char* name : kStoredPageOrder)
    for (const TPageBuilder& builder : kPageBuilders)
      if (std::strcmp(builder.Name, name) == 0) builder.Build(form);
}

void SortPagesToStoredOrder(TReportTemplate& t) {
  // The stable sort keeps pages with unknown names, which share one index, in their present order
  // among themselves.
  std::stable_sort(t.Pages.begin(), t.Pages.end(),
                   [](const auto& a, const auto& b) { return StoredIndex(a->Name) < StoredIndex(b->Name); });
}

void MovePageAfter(TReportTemplate& t, const char* page, const char* after) {
  TReportPage* moved = t.FindPage(QLatin1String(page));
  TReportPage* anchor = t.FindPage(QLatin1String(after));
  if (!moved || !anchor) return;
  const int from = t.PageIndex(moved);
  const int to = t.PageIndex(anchor);
  // The target index is counted with the page already taken out. Moving page 2 after page 5 gives
  // 5, as the anchor slips to 4; moving page 5 after page 2 gives 3.
  t.MovePage(moved, from < to ? to : to + 1);
}

void MovePageToEnd(TReportTemplate& t, const char* page) {
  if (TReportPage* moved = t.FindPage(QLatin1String(page))) t.MovePage(moved, static_cast<int>(t.Pages.size()));
}

// Callers use the returned memo to set what the parameters do not cover, such as WordWrap, Frame
// or Stretch.
TMemoObject* AddMemo(TObjectList& objects, const QString& text, const QRectF& rect, bool bold, double size,
                     THAlign align, const QString& name) {
  auto* memo = AddObject<TMemoObject>(objects, name, rect, text);
  memo->Font.Bold = bold;
  memo->Font.Size = size;
  memo->HAlign = align;
  return memo;
}

void AddRunningHeader(TObjectList& objects, double y) {
  AddMemo(objects, QStringLiteral("[vrHeaderPatNameLab]"), QRectF(0, y, 340, kLineHeight), true)->WordWrap = false;
  // The right box starts at 718.1 - 378 = 340.1, just past the left one's end at 340, so long
  // texts on both sides need these widths changed together.
  AddMemo(objects, QStringLiteral("[vrHeaderDataLab]"), QRectF(kBodyWidth - 378, y, 378, kLineHeight), true, kNormal,
          THAlign::Right)
      ->WordWrap = false;
}

void AddFooterLine(TObjectList& objects, double y) {
  AddMemo(objects, QStringLiteral("[Page#]"), QRectF(0, y, 56.7, kLineHeight));
  AddMemo(objects, QStringLiteral("[vrFootterPulvoLab]"), QRectF(56.7, y, kBodyWidth - 56.7, kLineHeight), false, kNormal,
          THAlign::Right)
      ->WordWrap = false;
}

// The date line ends at 28 + 18.9 = 46.9 and the footer line starts at 79.4 - 18.9 = 60.5, so the
// two stay apart within the band.
void AddSignatureFooter(TReportPage& page, const QString& name) {
  TReportBand* footer = page.AddBand(TBandKind::PageFooter, name, 79.4);
  TObjectList& o = footer->Objects;
  AddMemo(o, QStringLiteral("[vrPhysicianLab]"), QRectF(0, 2, 120, kLineHeight))->FitWidthToText = true;
  AddMemo(o, QStringLiteral("[vrPhysician]"), QRectF(120, 2, 230, kLineHeight), true)->Frame.Bottom = true;
  AddMemo(o, QStringLiteral("[vrDoctorLab]"), QRectF(370, 2, 90, kLineHeight))->FitWidthToText = true;
  AddMemo(o, QStringLiteral("[vrDoctor]"), QRectF(460, 2, kBodyWidth - 460, kLineHeight), true)->Frame.Bottom = true;
  AddMemo(o, QStringLiteral("[vrDateLab]"), QRectF(0, 28, 120, kLineHeight))->FitWidthToText = true;
  AddMemo(o, QStringLiteral("[vrDate]"), QRectF(120, 28, 500, kLineHeight));
  AddFooterLine(o, 79.4 - kLineHeight);
}

TReportBand* AddRunningHeaderBand(TReportPage& page, const QString& name) {
  TReportBand* band = page.AddBand(TBandKind::PageHeader, name, kLineHeight + 4);
  AddRunningHeader(band->Objects, 0);
  return band;
}

TReportBand* AddFooterBand(TReportPage& page, const QString& name) {
  // The line starts at 2 and is 18.9 high, which fills the band exactly to its lower edge.
  TReportBand* band = page.AddBand(TBandKind::PageFooter, name, kLineHeight + 2);
  AddFooterLine(band->Objects, 2);
  return band;
}

TReportPage* AddA4Page(TReportTemplate& t, const char* name) {
  TReportPage* page = t.AddPage(QLatin1String(name));
  page->Paper = QPageSize::A4;
  page->Orientation = QPageLayout::Portrait;
  // A4 is 210 mm wide, so these margins leave 190 mm, or 190 / 25.4 * 96 = 718.1 units. Other
  // margins would no longer agree with kBodyWidth.
  page->MarginsMm = QMarginsF(10, 10, 10, 10);
  return page;
}

}  // namespace pulvo
