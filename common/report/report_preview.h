// The preview control: the pages of a prepared report one under another on a grey background, with
// zoom (a factor, the page width or the whole page), page navigation, text search and printing.
#pragma once

#include "report/prepared_report.h"

#include <QScrollArea>
#include <memory>

class QPrinter;

namespace pulvo {

class TReportPreview : public QScrollArea {
  Q_OBJECT
 public:
  enum class TZoomMode { Factor, PageWidth, WholePage };

  explicit TReportPreview(QWidget* parent = nullptr);

  // The report shown; page 1 becomes current.
  void SetReport(std::shared_ptr<const report::TPreparedReport> report);
  const std::shared_ptr<const report::TPreparedReport>& Report() const { return FReport; }

  int PageCount() const { return FReport ? FReport->PageCount() : 0; }
  // The current page, from 1 (0 without pages): the page at the top of the view.
  int PageNo() const { return FPageNo; }
  // Shows a page (clamped to the pages there are).
  void SetPageNo(int page);
  void First() { SetPageNo(1); }
  void Prior() { SetPageNo(FPageNo - 1); }
  void Next() { SetPageNo(FPageNo + 1); }
  void Last() { SetPageNo(PageCount()); }

  // 1 is the paper's own size on the screen. Setting a factor leaves the page-width and whole-page
  // modes; in those modes Zoom answers the factor the mode gives.
  double Zoom() const { return FZoom; }
  void SetZoom(double zoom);
  TZoomMode ZoomMode() const { return FMode; }
  void SetZoomMode(TZoomMode mode);

  // Goes to the next page (after the current one, wrapping round) holding the text; false when no page
  // holds it.
  bool Find(const QString& text);
  // Draws every page on a printer whose page layout the pages set; false when painting failed.
  bool PrintTo(QPrinter& printer) const;
  // The print dialog, then printing; false when cancelled or failed.
  bool Print();

  // Hands a mouse wheel turn from anywhere in the window to the scrolling.
  void ScrollByWheel(QWheelEvent* event);

 signals:
  void PageChanged(int page);
  void PreviewMouseDown();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class TCanvas;
  friend class TCanvas;
  // Pixels of a unit at the current zoom.
  double Scale() const;
  void Relayout();
  void UpdatePageFromScroll();
  double PageTop(int index) const;

  std::shared_ptr<const report::TPreparedReport> FReport;
  TCanvas* FCanvas;
  double FZoom = 1;
  TZoomMode FMode = TZoomMode::Factor;
  int FPageNo = 0;
  bool FScrolling = false;
  int FFindFrom = 0;
};

}  // namespace pulvo
