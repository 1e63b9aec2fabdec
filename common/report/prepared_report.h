// A prepared report: its output pages as display lists in report units (1/96 inch) from the paper's
// top left corner. The same list is drawn on the preview, the printer, a PDF and images, and read by
// the export filters that write text documents and spreadsheets.
#pragma once

#include "report/report_objects.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPicture>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QPainter;
class QTextDocument;

namespace pulvo::report {

// One line of a text box: the text and its baseline origin on the paper.
struct TTextLine {
  QPointF Origin;
  QString Text;
};

struct TPreparedItem {
  enum class Kind { Text, Rich, Picture, Line };
  Kind kind = Kind::Text;
  QString Name;  // the template object it comes from
  QRectF Rect;   // on the paper
  TFrameSpec Frame;
  QColor Fill;

  // Text: the laid-out lines and the text they hold (lines joined by "\n").
  TFontSpec Font;
  THAlign HAlign = THAlign::Left;
  std::vector<TTextLine> Lines;
  QString Text;

  // Rich text: the document and the slice of it this item shows (document coordinates); Text holds
  // the slice's plain text. Bold holds whether the slice is all bold (for the text exports).
  std::shared_ptr<const QTextDocument> Document;
  double DocTop = 0;
  double DocHeight = 0;
  bool Bold = false;

  // Picture.
  std::shared_ptr<const QPicture> Picture;

  // Line: from P1 to P2.
  QPointF P1, P2;
  double LineWidth = 1;
  QColor LineColor = Qt::black;
};

struct TPreparedPage {
  QString TemplateName;  // the template page it was printed from
  QPageLayout Layout;    // paper and orientation; the report draws its own margins
  QSizeF Size;           // paper size in units
  QMarginsF Margins;     // the page body's margins in units
  std::vector<TPreparedItem> Items;
};

struct TPreparedReport {
  std::vector<TPreparedPage> Pages;

  int PageCount() const { return static_cast<int>(Pages.size()); }
  // The page numbers (from 1) on which the text occurs (case-insensitive), in order.
  std::vector<int> FindText(const QString& text) const;
  // The text of every item of a page, in order (tests and the text exports).
  QStringList PageTexts(int pageIndex) const;
};

// Draws a page with the painter's coordinates in report units (the caller scales the painter for its
// device: dots per inch / 96).
void DrawPage(QPainter& painter, const TPreparedPage& page);
// Draws a picture scaled onto a rectangle (its bounding rectangle onto the target).
void DrawPictureInto(QPainter& painter, const QPicture& picture, const QRectF& target);

}  // namespace pulvo::report
