/*
 * Draws a prepared report as one tall canvas inside a scroll area and keeps zoom, scroll position
 * and current page in step. Relayout turns the zoom mode into a factor and sizes the canvas;
 * painting, scrolling and paging then share the geometry of Scale and PageTop. The current page
 * changes in two ways: SetPageNo moves the scroll bar, and a scroll by the user makes
 * UpdatePageFromScroll pick the page. FScrolling keeps the first from setting off the second.
 * Printing skips the canvas and draws the same pages straight on the printer.
 */
#include "report/report_preview.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <algorithm>

namespace pulvo {

using report::TPreparedPage;

namespace {
constexpr int kGap = 12;  // pixels round and between the pages
constexpr double kMinZoom = 0.1;
constexpr double kMaxZoom = 10;
}  // namespace

class TReportPreview::TCanvas : public QWidget {
 public:
  explicit TCanvas(TReportPreview* preview) : QWidget(preview), FPreview(preview) {}

 protected:
  // Only pages touching the exposed area are drawn, so a long report costs no more per repaint
  // than the pages in view. The painter is moved to the paper's corner and scaled, which lets
  // DrawPage work in report units; restore brings back pixels for the current page's outline.
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    painter.fillRect(event->rect(), QColor(0xC9, 0xC9, 0xC9));
    if (!FPreview->FReport) return;
    const double scale = FPreview->Scale();
    for (int i = 0; i < FPreview->PageCount(); ++i) {
      const TPreparedPage& page = FPreview->FReport->Pages[i];
      const QRectF paper(PageLeft(page), FPreview->PageTop(i), page.Size.width() * scale, page.Size.height() * scale);
      if (!paper.intersects(event->rect())) continue;
      painter.fillRect(paper.translated(3, 3), QColor(0x80, 0x80, 0x80));
      painter.fillRect(paper, Qt::white);
      painter.save();
      painter.setClipRect(paper);
      painter.translate(paper.topLeft());
      painter.scale(scale, scale);
      report::DrawPage(painter, page);
      painter.restore();
      if (i + 1 == FPreview->FPageNo) {
        painter.setPen(QPen(QColor(0x00, 0x3D, 0x6E), 1));
        painter.drawRect(paper.adjusted(-1, -1, 0, 0));
      }
    }
  }
  void mousePressEvent(QMouseEvent* event) override {
    emit FPreview->PreviewMouseDown();
    QWidget::mousePressEvent(event);
  }

 private:
  // Centres a page in the canvas but keeps the gap at its left when the page is wider than the
  // view.
  double PageLeft(const TPreparedPage& page) const {
    return std::max<double>(kGap, (width() - page.Size.width() * FPreview->Scale()) / 2);
  }
  TReportPreview* FPreview;
};

// The canvas must not be resized by the scroll area, because Relayout gives it its size.
TReportPreview::TReportPreview(QWidget* parent) : QScrollArea(parent), FCanvas(new TCanvas(this)) {
  setWidget(FCanvas);
  setWidgetResizable(false);
  setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  setBackgroundRole(QPalette::Dark);
  setFocusPolicy(Qt::StrongFocus);
  FCanvas->installEventFilter(this);
}

// PageChanged is emitted even when the number stays 1, since the page count may differ and
// listeners show both.
void TReportPreview::SetReport(std::shared_ptr<const report::TPreparedReport> report) {
  FReport = std::move(report);
  FPageNo = PageCount() > 0 ? 1 : 0;
  FFindFrom = 0;
  Relayout();
  verticalScrollBar()->setValue(0);
  emit PageChanged(FPageNo);
}

// At 96 dpi and zoom 1 a unit is one pixel; at 144 dpi and zoom 2 it is 3 pixels.
double TReportPreview::Scale() const { return FZoom * logicalDpiX() / report::kUnitsPerInch; }

// An index equal to the page count gives the full canvas height, last gap included. Two pages 1000
// units high at scale 1 start at 12 and 1024, and the height is 2036.
double TReportPreview::PageTop(int index) const {
  double top = kGap;
  for (int i = 0; i < index && i < PageCount(); ++i) top += FReport->Pages[i].Size.height() * Scale() + kGap;
  return top;
}

void TReportPreview::Relayout() {
  if (FMode != TZoomMode::Factor && PageCount() > 0) {
    // The fit modes measure the current page, so reports with mixed paper sizes fit the page being
    // read. A view 824 pixels wide and a page of 800 units at 96 dpi give (824 - 24) / 800 = 1.
    const QSizeF page = FReport->Pages[std::max(0, FPageNo - 1)].Size;
    const double dpi = logicalDpiX() / report::kUnitsPerInch;
    const double byWidth = (viewport()->width() - 2.0 * kGap) / (page.width() * dpi);
    const double byHeight = (viewport()->height() - 2.0 * kGap) / (page.height() * dpi);
    FZoom = std::clamp(FMode == TZoomMode::PageWidth ? byWidth : std::min(byWidth, byHeight), kMinZoom, kMaxZoom);
  }
  double width = 0;
  for (int i = 0; i < PageCount(); ++i) width = std::max(width, FReport->Pages[i].Size.width() * Scale());
  FCanvas->resize(std::max(viewport()->width(), qRound(width) + 2 * kGap), qRound(PageTop(PageCount())));
  FCanvas->update();
}

void TReportPreview::SetZoom(double zoom) {
  // Relayout resizes the canvas, which can scroll the view and change FPageNo on the way; the page
  // is remembered first and shown again afterwards.
  const int page = FPageNo;
  FMode = TZoomMode::Factor;
  FZoom = std::clamp(zoom, kMinZoom, kMaxZoom);
  Relayout();
  SetPageNo(page);
}

void TReportPreview::SetZoomMode(TZoomMode mode) {
  const int page = FPageNo;
  FMode = mode;
  Relayout();
  SetPageNo(page);
}

void TReportPreview::SetPageNo(int page) {
  if (PageCount() == 0) return;
  page = std::clamp(page, 1, PageCount());
  // The scroll bar may stop short of a page near the end, where the page found from the scroll
  // position would be another one. The flag makes the requested page win.
  FScrolling = true;
  verticalScrollBar()->setValue(qRound(PageTop(page - 1)) - kGap / 2);
  FScrolling = false;
  if (page != FPageNo) {
    FPageNo = page;
    FCanvas->update();
    emit PageChanged(FPageNo);
  }
}

void TReportPreview::UpdatePageFromScroll() {
  if (FScrolling || PageCount() == 0) return;
  // The page that holds the line a third down the view.
  const double probe = verticalScrollBar()->value() + viewport()->height() / 3.0;
  int page = 1;
  // The gap above a page counts as part of it. With pages 1000 pixels high, a view of 600 and a
  // scroll value of 820, the probe is 1020; page 2 counts from 1012, so it becomes current.
  for (int i = 0; i < PageCount(); ++i)
    if (PageTop(i) - kGap <= probe) page = i + 1;
  if (page != FPageNo) {
    FPageNo = page;
    FCanvas->update();
    emit PageChanged(FPageNo);
  }
}

void TReportPreview::scrollContentsBy(int dx, int dy) {
  QScrollArea::scrollContentsBy(dx, dy);
  UpdatePageFromScroll();
}

void TReportPreview::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  const int page = FPageNo;
  Relayout();
  if (FMode != TZoomMode::Factor) SetPageNo(page);
}

// Runs before the canvas handles the press, so a listener to PreviewMouseDown can still move the
// focus elsewhere.
bool TReportPreview::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FCanvas && event->type() == QEvent::MouseButtonPress) setFocus();
  return QScrollArea::eventFilter(watched, event);
}

void TReportPreview::ScrollByWheel(QWheelEvent* event) { QScrollArea::wheelEvent(event); }

bool TReportPreview::Find(const QString& text) {
  if (!FReport || text.isEmpty()) return false;
  const std::vector<int> pages = FReport->FindText(text);
  if (pages.empty()) return false;
  // The next page after the one last found (or the current one), wrapping round.
  const int from = FFindFrom > 0 ? FFindFrom : FPageNo - 1;
  auto it = std::upper_bound(pages.begin(), pages.end(), from);
  const int page = it != pages.end() ? *it : pages.front();
  FFindFrom = page;
  SetPageNo(page);
  return true;
}

bool TReportPreview::PrintTo(QPrinter& printer) const {
  if (PageCount() == 0) return false;
  printer.setFullPage(true);
  printer.setPageLayout(FReport->Pages.front().Layout);
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const QPageRanges ranges = printer.pageRanges();
  bool first = true;
  for (int i = 0; i < PageCount(); ++i) {
    if (!ranges.isEmpty() && !ranges.contains(i + 1)) continue;
    const TPreparedPage& page = FReport->Pages[i];
    // The painter opens with a page already started, so newPage comes only before later ones. The
    // layout must be set before newPage to apply to that page.
    if (!first) {
      printer.setPageLayout(page.Layout);
      if (!printer.newPage()) return false;
    }
    first = false;
    painter.save();
    // DrawPage works in report units, so a 600 dpi printer gets 600 / 96 = 6.25 dots per unit.
    const double scale = printer.resolution() / report::kUnitsPerInch;
    painter.scale(scale, scale);
    report::DrawPage(painter, page);
    painter.restore();
  }
  return painter.end();
}

bool TReportPreview::Print() {
  if (PageCount() == 0) return false;
  QPrinter printer(QPrinter::HighResolution);
  printer.setFullPage(true);
  // Set before the dialog opens so that it starts with the report's paper; PrintTo sets the
  // layouts again and reads the chosen page range from the printer.
  printer.setPageLayout(FReport->Pages.front().Layout);
  QPrintDialog dialog(&printer, this);
  dialog.setMinMax(1, PageCount());
  if (dialog.exec() != QDialog::Accepted) return false;
  return PrintTo(printer);
}

}  // namespace pulvo
