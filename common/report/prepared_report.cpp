/*
 * Searches the text of prepared pages and draws them. DrawPage goes through the items in list
 * order, so later items cover earlier ones, and paints for each the fill, then the content, then
 * the frame. The helpers that move the origin or clip restore the painter, so the next item starts
 * again in page coordinates.
 */
#include "report/prepared_report.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>

namespace pulvo::report {

std::vector<int> TPreparedReport::FindText(const QString& text) const {
  std::vector<int> pages;
  if (text.isEmpty()) return pages;
  for (int i = 0; i < PageCount(); ++i) {
    for (const TPreparedItem& item : Pages[i].Items) {
      // The text must lie within a single item; the first hit ends the page, so no page is listed
      // twice.
      if (item.Text.contains(text, Qt::CaseInsensitive)) {
        pages.push_back(i + 1);
        break;
      }
    }
  }
  return pages;
}

QStringList TPreparedReport::PageTexts(int pageIndex) const {
  QStringList texts;
  // The index counts from 0, unlike the page numbers FindText returns; one out of range gives an
  // empty list.
  if (pageIndex < 0 || pageIndex >= PageCount()) return texts;
  for (const TPreparedItem& item : Pages[pageIndex].Items)
    if (!item.Text.isEmpty()) texts << item.Text;
  return texts;
}

void DrawPictureInto(QPainter& painter, const QPicture& picture, const QRectF& target) {
  const QRect bounds = picture.boundingRect();
  // Also keeps the scale below from dividing by zero.
  if (bounds.isEmpty() || target.isEmpty()) return;
  painter.save();
  painter.setClipRect(target, Qt::IntersectClip);
  painter.translate(target.topLeft());
  painter.scale(target.width() / bounds.width(), target.height() / bounds.height());
  // Applied to points in reverse order: bounds corner to the origin, scale, then shift to the
  // target. With bounds at (10, 10) of 200 x 100 and a target at (50, 20) of 100 x 50, point (210,
  // 110) goes to (200, 100), (100, 50) and finally (150, 70).
  painter.translate(-bounds.topLeft());
  painter.drawPicture(0, 0, picture);
  painter.restore();
}

namespace {

void DrawFrame(QPainter& painter, const QRectF& r, const TFrameSpec& frame) {
  if (!frame.Any()) return;
  QPen pen(frame.Color);
  pen.setWidthF(frame.Width);
  // Square caps reach half the pen width past the ends, which closes the corners where two sides
  // meet.
  pen.setCapStyle(Qt::SquareCap);
  painter.setPen(pen);
  if (frame.Top) painter.drawLine(r.topLeft(), r.topRight());
  if (frame.Bottom) painter.drawLine(r.bottomLeft(), r.bottomRight());
  if (frame.Left) painter.drawLine(r.topLeft(), r.bottomLeft());
  if (frame.Right) painter.drawLine(r.topRight(), r.bottomRight());
}

void DrawText(QPainter& painter, const TPreparedItem& item) {
  if (item.Lines.empty()) return;
  painter.setFont(item.Font.ToQFont());
  painter.setPen(item.Font.Color);
  for (const TTextLine& line : item.Lines) painter.drawText(line.Origin, line.Text);
}

void DrawRich(QPainter& painter, const TPreparedItem& item) {
  if (!item.Document) return;
  painter.save();
  painter.setClipRect(item.Rect, Qt::IntersectClip);
  // Moves the slice's start to the top of the rectangle: with top 100 and DocTop 300 the shift is
  // -200, so document height 300 lands at 100. The clip hides the rest of the document.
  painter.translate(item.Rect.left(), item.Rect.top() - item.DocTop);
  QAbstractTextDocumentLayout::PaintContext context;
  context.clip = QRectF(0, item.DocTop, item.Rect.width(), item.DocHeight);
  // Reaches only text that has no colour of its own in the document.
  context.palette.setColor(QPalette::Text, item.Font.Color);
  item.Document->documentLayout()->draw(&painter, context);
  painter.restore();
}

}  // namespace

void DrawPage(QPainter& painter, const TPreparedPage& page) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  for (const TPreparedItem& item : page.Items) {
    if (item.Fill.isValid()) painter.fillRect(item.Rect, item.Fill);
    switch (item.kind) {
      case TPreparedItem::Kind::Text:
        DrawText(painter, item);
        break;
      case TPreparedItem::Kind::Rich:
        DrawRich(painter, item);
        break;
      case TPreparedItem::Kind::Picture:
        if (item.Picture) DrawPictureInto(painter, *item.Picture, item.Rect);
        break;
      case TPreparedItem::Kind::Line: {
        QPen pen(item.LineColor);
        pen.setWidthF(item.LineWidth);
        painter.setPen(pen);
        painter.drawLine(item.P1, item.P2);
        break;
      }
    }
    // Drawn last, so that neither fill nor content covers the border.
    DrawFrame(painter, item.Rect, item.Frame);
  }
  painter.restore();
}

}  // namespace pulvo::report
