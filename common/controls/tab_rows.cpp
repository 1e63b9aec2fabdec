/*
 * Shows the tabs of a QTabWidget as wrapping rows of buttons, one button per page, with the index
 * as the only link between the two. Sync brings buttons, captions and visibility in line with the
 * pages, and Layout then places the shown ones from left to right. A click sets the page control's
 * current page, and its currentChanged signal checks the matching button. Height depends on width,
 * so a change in the number of rows is reported to the parent layout through updateGeometry.
 */
#include "controls/tab_rows.h"

#include <QPainter>
#include <QResizeEvent>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>

namespace pulvo {
namespace {

// The one description of a tab for both measuring and painting, so the size asked for fits what is
// drawn. Each tab counts as a middle one with no selected neighbour, because its neighbours change
// as rows wrap.
QStyleOptionTab TabOption(const TRowTab& tab) {
  QStyleOptionTab option;
  option.initFrom(&tab);
  option.shape = QTabBar::RoundedNorth;
  option.text = tab.text();
  option.position = QStyleOptionTab::Middle;
  option.selectedPosition = QStyleOptionTab::NotAdjacent;
  if (tab.isChecked()) option.state |= QStyle::State_Selected;
  if (tab.hasFocus()) option.state |= QStyle::State_HasFocus;
  return option;
}

}  // namespace

TRowTab::TRowTab(QWidget* parent) : QToolButton(parent) {
  setCheckable(true);
  // Among buttons of one parent, checking one unchecks the other, which keeps a single tab
  // selected.
  setAutoExclusive(true);
  setToolButtonStyle(Qt::ToolButtonTextOnly);
  setFocusPolicy(Qt::TabFocus);
}

QSize TRowTab::sizeHint() const {
  const QStyleOptionTab option = TabOption(*this);
  const QFontMetrics metrics = fontMetrics();
  const int space = style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &option, this);
  const int vspace = style()->pixelMetric(QStyle::PM_TabBarTabVSpace, &option, this);
  const QSize content(metrics.horizontalAdvance(text()) + space, std::max(metrics.height() + vspace, 0));
  return style()->sizeFromContents(QStyle::CT_TabBarTab, &option, content, this);
}

void TRowTab::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionTab option = TabOption(*this);
  option.rect = rect();
  painter.drawControl(QStyle::CE_TabBarTab, option);
}

TTabRows::TTabRows(QTabWidget* pages, QWidget* parent) : QWidget(parent), FPages(pages) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  pages->tabBar()->hide();
  // The index is -1 when no page is left, and a page can be added before Sync has made its button,
  // hence both bounds. setChecked does not emit clicked, so this cannot loop back.
  connect(pages, &QTabWidget::currentChanged, this, [this](int index) {
    if (index >= 0 && index < FTabs.size()) FTabs[index]->setChecked(true);
  });
  Sync();
}

void TTabRows::Sync() {
  const int count = FPages->count();
  while (FTabs.size() > count) delete FTabs.takeLast();
  while (FTabs.size() < count) {
    auto* tab = new TRowTab(this);
    connect(tab, &QToolButton::clicked, this,
            [this, tab] { FPages->setCurrentIndex(static_cast<int>(FTabs.indexOf(tab))); });
    FTabs.push_back(tab);
  }
  for (int i = 0; i < count; ++i) {
    TRowTab* tab = FTabs[i];
    tab->setText(FPages->tabText(i));
    tab->setObjectName(FPages->widget(i)->objectName() + QStringLiteral("Tab"));
    tab->setVisible(FPages->isTabVisible(i));
    // Qt ignores unchecking the checked button of an exclusive group; the old tab is released when
    // the current one is checked.
    tab->setChecked(i == FPages->currentIndex());
  }
  // Placed here because new captions or hidden tabs need not bring a resize event.
  FRows = Layout(width(), true);
  updateGeometry();
}

int TTabRows::TabHeight() const {
  int height = 0;
  for (const TRowTab* tab : FTabs) height = std::max(height, tab->sizeHint().height());
  return height;
}

// With three tabs of 200 in a width of 500, two stand at 0 and 200; the third would end at 600 and
// starts row 1, so the answer is 2. A tab wider than the whole width is cut to it.
int TTabRows::Layout(int width, bool place) {
  const int height = TabHeight();
  int x = 0, row = 0;
  bool any = false;
  for (int i = 0; i < FTabs.size(); ++i) {
    TRowTab* tab = FTabs[i];
    if (!FPages->isTabVisible(i)) continue;
    const int w = std::min(tab->sizeHint().width(), std::max(width, 1));
    // Without the check for an earlier tab, a width of 0 would leave the first row empty.
    if (any && x + w > width) {
      x = 0;
      ++row;
    }
    if (place) tab->setGeometry(x, row * height, w, height);
    x += w;
    any = true;
  }
  return row + 1;
}

// The cast is harmless: with place unset, Layout moves no button and changes no field.
int TTabRows::RowsFor(int width) const { return const_cast<TTabRows*>(this)->Layout(width, false); }

int TTabRows::heightForWidth(int width) const { return RowsFor(width) * TabHeight(); }

QSize TTabRows::sizeHint() const {
  // As wide as the widest tab: the pages decide the width, and the tabs take the rows they need in it.
  const QSize least = minimumSizeHint();
  return {least.width(), width() > 0 ? heightForWidth(width()) : least.height()};
}

QSize TTabRows::minimumSizeHint() const {
  int widest = 0;
  for (int i = 0; i < FTabs.size(); ++i)
    if (FPages->isTabVisible(i)) widest = std::max(widest, FTabs[i]->sizeHint().width());
  // Uses the present width if it is larger than the widest tab, so the least height covers the
  // rows really needed.
  const int atWidth = width() > 0 ? width() : widest;
  return {widest, heightForWidth(std::max(atWidth, widest))};
}

void TTabRows::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int rows = Layout(event->size().width(), true);
  // Another height is needed only when the number of rows changes; other resizes just move the
  // tabs.
  if (rows != FRows) {
    FRows = rows;
    updateGeometry();
  }
}

}  // namespace pulvo
