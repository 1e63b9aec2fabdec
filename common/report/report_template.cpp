/*
 * Builds and searches the tree of a report template: the template owns its pages and data sets,
 * pages own bands and objects, and bands own their objects. They sit behind unique_ptr, so the raw
 * pointers answered by the Add and Find methods stay valid while the lists grow or pages change
 * places. Lookups by name are linear and answer the first match, so of two equal names the later
 * one is not found.
 */
#include "report/report_template.h"

#include <QHash>
#include <algorithm>

namespace pulvo::report {

// The keys are lower case because the family is lowered before the lookup: "Arial" and "ARIAL"
// both give Liberation Sans. A family without an entry comes back as it was given.
QString ResolveFontFamily(const QString& family) {
  static const QHash<QString, QString> standIns = {
      {QStringLiteral("courier new"), QStringLiteral("Liberation Mono")},
      {QStringLiteral("courier"), QStringLiteral("Liberation Mono")},
      {QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
      {QStringLiteral("tahoma"), QStringLiteral("Liberation Sans")},
      {QStringLiteral("trebuchet ms"), QStringLiteral("Liberation Sans")},
      {QStringLiteral("times new roman"), QStringLiteral("Liberation Serif")},
  };
  return standIns.value(family.toLower(), family);
}

QFont TFontSpec::ToQFont() const {
  QFont font(ResolveFontFamily(Family));
  // Rounds to whole pixels and keeps at least 1, since Qt refuses a pixel size of 0: 13.5 gives
  // 14, 0.3 gives 1.
  font.setPixelSize(std::max(1, static_cast<int>(Size + 0.5)));
  font.setBold(Bold);
  font.setItalic(Italic);
  font.setUnderline(Underline);
  // Outlines without hinting: the same advances on the screen, the printer and in a PDF, so that what
  // was measured when the page was laid out is what gets drawn.
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::PreferOutline);
  font.setKerning(false);
  return font;
}

TReportBand* TReportPage::AddBand(TBandKind kind, const QString& name, double height) {
  Bands.push_back(std::make_unique<TReportBand>(kind, name, height));
  return Bands.back().get();
}

TReportBand* TReportPage::PageHeader() const {
  for (const auto& band : Bands)
    if (band->Kind == TBandKind::PageHeader) return band.get();
  return nullptr;
}

TReportBand* TReportPage::PageFooter() const {
  for (const auto& band : Bands)
    if (band->Kind == TBandKind::PageFooter) return band.get();
  return nullptr;
}

TReportBand* TReportPage::FindBand(const QString& name) const {
  for (const auto& band : Bands)
    if (band->Name.compare(name, Qt::CaseInsensitive) == 0) return band.get();
  return nullptr;
}

QSizeF TReportPage::PaperSize() const {
  QSizeF mm = QPageSize(Paper).size(QPageSize::Millimeter);
  // QPageSize knows nothing of the orientation, so landscape swaps the sides.
  if (Orientation == QPageLayout::Landscape) mm.transpose();
  return {MmToUnits(mm.width()), MmToUnits(mm.height())};
}

// The margins come off after the paper has been turned: landscape A4 with the default margins
// leaves 277 x 190 mm, answered in units.
QSizeF TReportPage::BodySize() const {
  const QSizeF paper = PaperSize();
  return {paper.width() - MmToUnits(MarginsMm.left() + MarginsMm.right()),
          paper.height() - MmToUnits(MarginsMm.top() + MarginsMm.bottom())};
}

QPageLayout TReportPage::PageLayout() const {
  // The margins are the report's to draw in; the device gets a page without margins of its own.
  return QPageLayout(QPageSize(Paper), Orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

TReportPage* TReportTemplate::AddPage(const QString& name) {
  Pages.push_back(std::make_unique<TReportPage>(name));
  return Pages.back().get();
}

TReportDataSet* TReportTemplate::AddDataSet(const QString& name) {
  DataSets.push_back(std::make_unique<TReportDataSet>(name));
  return DataSets.back().get();
}

TReportPage* TReportTemplate::FindPage(const QString& name) const {
  for (const auto& page : Pages)
    if (page->Name.compare(name, Qt::CaseInsensitive) == 0) return page.get();
  return nullptr;
}

TReportDataSet* TReportTemplate::FindDataSet(const QString& name) const {
  for (const auto& set : DataSets)
    if (set->Name.compare(name, Qt::CaseInsensitive) == 0) return set.get();
  return nullptr;
}

namespace {

TReportObject* FindIn(const std::vector<std::unique_ptr<TReportObject>>& objects, const QString& name) {
  for (const auto& object : objects)
    if (object->Name.compare(name, Qt::CaseInsensitive) == 0) return object.get();
  return nullptr;
}

}  // namespace

// Goes page by page, and looks at a page's own objects before those of its bands.
TReportObject* TReportTemplate::FindObject(const QString& name) const {
  for (const auto& page : Pages) {
    if (TReportObject* found = FindIn(page->Objects, name)) return found;
    for (const auto& band : page->Bands)
      if (TReportObject* found = FindIn(band->Objects, name)) return found;
  }
  return nullptr;
}

TReportBand* TReportTemplate::FindBand(const QString& name) const {
  for (const auto& page : Pages)
    if (TReportBand* band = page->FindBand(name)) return band;
  return nullptr;
}

int TReportTemplate::PageIndex(const TReportPage* page) const {
  for (std::size_t i = 0; i < Pages.size(); ++i)
    if (Pages[i].get() == page) return static_cast<int>(i);
  return -1;
}

// The index counts places after the page has been taken out, which is why it is clamped against
// the shortened list: with pages A, B, C, moving A to 1 gives B, A, C and moving it to 9 gives B,
// C, A. A page that is not in this template is ignored.
void TReportTemplate::MovePage(TReportPage* page, int index) {
  const int from = PageIndex(page);
  if (from < 0) return;
  auto owned = std::move(Pages[from]);
  Pages.erase(Pages.begin() + from);
  index = std::clamp(index, 0, static_cast<int>(Pages.size()));
  Pages.insert(Pages.begin() + index, std::move(owned));
}

}  // namespace pulvo::report
