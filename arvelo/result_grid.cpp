#include "result_grid.h"

#include <QPainter>

namespace pulvo {

TResultGrid::TResultGrid(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TResultGrid::SetTable(const TResultTable& table) {
  FTable = table;
  setFixedSize(FittedSize());
  update();
}

QSize TResultGrid::FittedSize() const {
  int width = kLineWidth, height = kLineWidth;
  for (int w : FTable.ColumnWidths()) width += w + kLineWidth;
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
      const int w = FTable.ColumnWidths()[static_cast<size_t>(c)];
      const QRect cell(x, y, w, kRowHeight);
      const TResultCell& content = FTable.Cell(c, r);
      p.fillRect(cell, content.Color);
      p.setPen(palette().color(QPalette::WindowText));
      p.setClipRect(cell);
      p.drawText(cell.left() + 2, cell.top() + 2 + fm.ascent(), content.Text);
      p.setClipping(false);
      x += w + kLineWidth;
    }
    y += kRowHeight + kLineWidth;
  }
}

}  // namespace pulvo
