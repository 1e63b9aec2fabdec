/*
 * Draws a result table as a fixed-size grid of coloured cells. SetTable copies the table, works
 * out the column widths and fixes the widget's size; paintEvent later draws from that stored copy
 * and those widths.
 */
#include "result_grid.h"

#include <QPainter>
#include <algorithm>

namespace pulvo {

TResultGrid::TResultGrid(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TResultGrid::SetTable(const TResultTable& table) {
  FTable = table;
  FWidths = table.ColumnWidths();
  const QFontMetrics fm(font());
  for (int r = 0; r < table.RowCount(); ++r)
    for (int c = 0; c < table.ColCount(); ++c) {
      // Widths only grow: a 57-pixel text needs 61, so a column of 50 becomes 61 and one of 70
      // stays.
      int& width = FWidths[static_cast<size_t>(c)];
      width = std::max(width, fm.horizontalAdvance(table.Text(c, r)) + 2 * kTextInset);
    }
  setFixedSize(FittedSize());
  update();
}

QSize TResultGrid::FittedSize() const {
  int width = kLineWidth, height = kLineWidth;
  // Columns of 50 and 30 give 1 + 51 + 31 = 83.
  for (int w : FWidths) width += w + kLineWidth;
  height += FTable.RowCount() * (kRowHeight + kLineWidth);
  return {width, height};
}

void TResultGrid::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(160, 160, 160));  // the grid lines
  const QFontMetrics fm(font());
  int y = kLineWidth;
  for (int r = 0; r < FTable.RowCount(); ++r) {
    int x = kLineWidth;
    for (int c = 0; c < FTable.ColCount(); ++c) {
      const int w = FWidths[static_cast<size_t>(c)];
      const QRect cell(x, y, w, kRowHeight);
      const TResultCell& content = FTable.Cell(c, r);
      p.fillRect(cell, content.Color);
      p.setPen(palette().color(QPalette::WindowText));
      p.setClipRect(cell);
      // drawText takes the baseline, hence the added ascent.
      p.drawText(cell.left() + kTextInset, cell.top() + kTextInset + fm.ascent(), content.Text);
      p.setClipping(false);
      x += w + kLineWidth;
    }
    y += kRowHeight + kLineWidth;
  }
}

}  // namespace pulvo
