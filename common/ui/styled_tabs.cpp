/*
 * Paints tabs by hand over the geometry that QTabBar computes. TStyledTabBar walks its visible
 * tabs and hands each one's running number and rectangle to DrawStyledTab, which finds the real
 * tab, fills it through DrawGradient and adds icon and caption. The bar then draws the frame on
 * top, so the order within a tab matters.
 */
#include "ui/styled_tabs.h"

#include <QPainter>
#include <cmath>
#include <stdexcept>

namespace pulvo {

void DrawGradient(QPainter& painter, const QRect& rect, bool horizontal, const QList<QColor>& colors) {
  if (colors.size() < 2) throw std::domain_error("Please specify at least two colors.");
  const int length = horizontal ? rect.width() : rect.height();
  const int segments = static_cast<int>(colors.size()) - 1;
  // Rounded with halves to the even neighbour (nearbyint in the default rounding mode).
  const int segment = static_cast<int>(std::nearbyint(static_cast<double>(length) / segments));
  const QPen saved = painter.pen();
  for (int i = 0; i < segments; ++i) {
    const int segmentLength = (i == segments - 1) ? length - (segments - 1) * segment - 1 : segment;
    const QColor& from = colors[i];
    const QColor& to = colors[i + 1];
    for (int j = 0; j <= segmentLength; ++j) {
      // A segment of length 0 still draws one line, in its first colour, without dividing by zero.
      const double t = segmentLength > 0 ? static_cast<double>(j) / segmentLength : 0.0;
      auto channel = [t](int a, int b) { return static_cast<int>(a + (b - a) * t); };
      painter.setPen(QPen(QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                                 channel(from.blue(), to.blue())),
                          1, Qt::SolidLine));
      const int at = i * segment + j;
      if (horizontal)
        painter.drawLine(rect.left() + at, rect.top(), rect.left() + at, rect.bottom());
      else
        painter.drawLine(rect.left(), rect.top() + at, rect.right(), rect.top() + at);
    }
  }
  painter.setPen(saved);
}

// With tabs 0, 1 and 2 and tab 1 hidden, visible index 1 gives tab 2.
int VisibleTabPageIndex(const QTabBar* bar, int visibleIndex) {
  int visible = -1;
  for (int i = 0; i < bar->count(); ++i) {
    if (!bar->isTabVisible(i)) continue;
    if (++visible == visibleIndex) return i;
  }
  return -1;
}

void DrawStyledTab(QPainter& painter, const QTabBar* bar, int tabIndex, const QRect& rect, bool active) {
  const int page = VisibleTabPageIndex(bar, tabIndex);
  if (page < 0) return;
  // Also covers the 3 rows that an inactive tab's gradient leaves free. A brush set by the caller
  // takes precedence over the bar's window colour.
  painter.fillRect(rect, painter.brush().style() == Qt::NoBrush ? bar->palette().window() : painter.brush());
  DrawGradient(painter, active ? rect : rect.adjusted(0, 0, 0, -3), false, TabGradientColors);
  const QString caption = bar->tabText(page);
  const QFontMetrics metrics(painter.font());
  const int textWidth = metrics.horizontalAdvance(caption);
  const int textHeight = metrics.height();
  const QIcon icon = bar->tabIcon(page);
  painter.setPen(bar->palette().color(QPalette::WindowText));
  if (!icon.isNull()) {
    const QSize imageSize = bar->iconSize();
    // Icon and caption are centred as a pair: for a tab 100 wide and a text of 40, the caption
    // starts at 50 + 7 - 20 = 37 and the icon at 20.
    const int x = rect.width() / 2 + 7 - textWidth / 2;
    const int y = rect.height() / 2 - textHeight / 2;
    painter.drawPixmap(rect.left() + x - 17, rect.top() + (rect.height() - imageSize.height()) / 2 + 2,
                       icon.pixmap(imageSize));
    painter.drawText(QRect(rect.left() + x, rect.top() + y + 2, textWidth + 1, textHeight), caption);
  } else {
    painter.drawText(QRect(rect.left() + (rect.width() - textWidth) / 2,
                           rect.top() + (rect.height() - textHeight) / 2 + 1, textWidth + 1, textHeight),
                     caption);
  }
}

TStyledTabBar::TStyledTabBar(QWidget* parent) : QTabBar(parent) { setDrawBase(false); }

QSize TStyledTabBar::tabSizeHint(int index) const {
  QSize size = QTabBar::tabSizeHint(index);
  if (!tabIcon(index).isNull()) size.rwidth() += 8;
  return size + QSize(12, 4);
}

void TStyledTabBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(font());
  int visible = 0;
  for (int i = 0; i < count(); ++i) {
    if (!isTabVisible(i)) continue;
    const bool active = i == currentIndex();
    QRect rect = tabRect(i);
    // Inactive tabs start 2 pixels lower, so the active one stands out.
    if (!active) rect.adjust(0, 2, 0, 0);
    DrawStyledTab(painter, this, visible, rect, active);
    // Set anew for each tab, because DrawStyledTab leaves its text colour in the pen.
    painter.setPen(QColor(0xa0, 0xa0, 0xa0));
    painter.setBrush(Qt::NoBrush);
    // drawRect reaches one pixel beyond the width and height given, hence the - 1. The active tab
    // keeps its full height, which puts its bottom line just below its rectangle.
    painter.drawRect(rect.adjusted(0, 0, -1, active ? 0 : -1));
    ++visible;
  }
}

}  // namespace pulvo
