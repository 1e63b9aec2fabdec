// Gradient fills and the styled page tabs of the examination window and the dialogs.
#pragma once

#include <QColor>
#include <QList>
#include <QRect>
#include <QTabBar>

class QPainter;

namespace pulvo {

// The two colours of a styled tab, top and bottom.
inline const QList<QColor> TabGradientColors = {QColor(0xF2, 0xF2, 0xF2), QColor(0xC9, 0xC9, 0xC9)};

// Fills the rectangle with lines whose colour runs through the colours in equal segments, left to
// right (horizontal) or top to bottom. Fewer than two colours throw std::domain_error.
void DrawGradient(QPainter& painter, const QRect& rect, bool horizontal, const QList<QColor>& colors);

// The tab index counting visible tabs only, turned into the index of the tab bar's tab; -1 when there
// are not that many visible tabs.
int VisibleTabPageIndex(const QTabBar* bar, int visibleIndex);

// Draws one tab: the gradient (an inactive tab 3 pixels shorter at the bottom), its icon when it has one
// and the caption beside it, or the caption centred.
void DrawStyledTab(QPainter& painter, const QTabBar* bar, int tabIndex, const QRect& rect, bool active);

// A tab bar that draws its tabs with DrawStyledTab.
class TStyledTabBar : public QTabBar {
  Q_OBJECT
 public:
  explicit TStyledTabBar(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  QSize tabSizeHint(int index) const override;
};

}  // namespace pulvo
