/*
 * Finds the texts in a window that have less room than they need, and returns one readable entry
 * for each. CutTexts paints the window first, so that sizes and cell places are up to date, then
 * hands each shown child widget to the first check that fits its class. A check works out the
 * pixels needed from font metrics, style measures or the widget's own hints, and compares them
 * with the pixels available. The checks share one TCollector, which decides what counts as shown
 * and gathers the entries. Widgets of other classes are passed over.
 */
#include "controls/text_fit.h"

#include "controls/bp_grid.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <algorithm>

namespace pulvo {
namespace {

// Removes each ampersand not followed by another, which leaves the text as drawn with its mnemonic
// marks: "&Open" becomes "Open", and "R&&D" becomes "R&D" because only the second of the pair
// goes.
QString Plain(QString text) {
  text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
  return text;
}

// Lines are measured separately because a line break starts the text again at the left; an empty
// text gives 0.
int WidestLine(const QFontMetrics& metrics, const QString& text) {
  int widest = 0;
  for (const QString& line : text.split(QLatin1Char('\n'))) widest = std::max(widest, metrics.horizontalAdvance(Plain(line)));
  return widest;
}

QString NameOf(const QObject* widget) {
  return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className()) : widget->objectName();
}

class TCollector {
 public:
  explicit TCollector(const QWidget* window) : FWindow(window) {}

  // Both numbers are widths, except for a word-wrapped label, where they are heights.
  void Add(const QObject* widget, const QString& text, int has, int needs) {
    FFound << QStringLiteral("%1 \"%2\" (%3 of %4 px)").arg(NameOf(widget), Plain(text)).arg(has).arg(needs);
  }
  // Shown in the window: not hidden (nor on a page behind another), and inside the window's area.
  bool Shown(const QWidget* widget) const {
    // Visibility is asked relative to the window, so the answer does not depend on the window
    // itself being on the screen.
    if (!widget->isVisibleTo(FWindow) || widget->width() <= 0 || widget->height() <= 0) return false;
    // Touching the window's area is enough; a widget partly outside is still checked.
    return QRect(widget->mapTo(FWindow, QPoint(0, 0)), widget->size()).intersects(FWindow->rect());
  }
  QStringList Found() const { return FFound; }

 private:
  // Not owned; the window must outlive the collector.
  const QWidget* FWindow;
  QStringList FFound;
};

void CheckLabel(TCollector& found, const QLabel& label) {
  if (label.text().isEmpty() || (label.pixmap().isNull() == false)) return;
  if (label.wordWrap()) {
    // A wrapped text adapts to the width by taking more lines, so a lack of room shows in the
    // height.
    const int needs = label.heightForWidth(label.width());
    if (needs > label.height()) found.Add(&label, label.text(), label.height(), needs);
    return;
  }
  const int needs = label.minimumSizeHint().width();
  if (label.width() < needs) found.Add(&label, label.text(), label.width(), needs);
}

void CheckButton(TCollector& found, const QAbstractButton& button) {
  if (button.text().isEmpty()) return;
  // The size hint is the upper limit: the branches below can only lower it, as a button may be
  // narrower than its hint and still show its whole text.
  int needs = button.sizeHint().width();
  if (qobject_cast<const QPushButton*>(&button)) {
    // Not the style's least width of a push button: its text, picture and a margin each side.
    const int picture = button.icon().isNull() ? 0 : button.iconSize().width() + 4;
    // With 60 px of text and no icon, 68 px are enough even if the style would like 80.
    needs = std::min(needs, WidestLine(button.fontMetrics(), button.text()) + picture + 8);
  } else if (auto* tool = qobject_cast<const QToolButton*>(&button); tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly) {
    // In this style the button draws its icon alone, so its text cannot be cut.
    return;
  } else if (const bool radio = qobject_cast<const QRadioButton*>(&button) != nullptr;
             radio || qobject_cast<const QCheckBox*>(&button)) {
    // Not the style's size hint, which keeps a margin after the text: the indicator, the space after it,
    // the picture and the text, as they are drawn.
    QStyleOptionButton option;
    // The style needs the widget's state and rectangle to say where the contents start. If that is
    // at 20 px and the text takes 50, then 70 px are needed.
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    const QRect contents = button.style()->subElementRect(
        radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, &button);
    const int picture = button.icon().isNull() ? 0 : button.iconSize().width() + 4;
    needs = std::min(needs, contents.left() + picture + WidestLine(button.fontMetrics(), button.text()));
  } else if (!qobject_cast<const QToolButton*>(&button)) {
    return;  // a button that draws itself
  }
  // A tool button that shows its text arrives here with its full size hint as the need.
  if (button.width() < needs) found.Add(&button, button.text(), button.width(), needs);
}

void CheckGroupBox(TCollector& found, const QGroupBox& box) {
  if (box.title().isEmpty()) return;
  const int needs = WidestLine(box.fontMetrics(), box.title()) + 16;
  if (box.width() < needs) found.Add(&box, box.title(), box.width(), needs);
}

void CheckTabs(TCollector& found, const QTabBar& tabs) {
  const int space = tabs.style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, &tabs);
  for (int i = 0; i < tabs.count(); ++i) {
    if (!tabs.isTabVisible(i)) continue;
    const int picture = tabs.tabIcon(i).isNull() ? 0 : tabs.iconSize().width() + 4;
    // Half of the style's horizontal tab space is counted, so a tab somewhat tighter than the
    // style prefers is not reported. With 40 px of text and a space of 24, the tab needs 52 px.
    const int needs = WidestLine(tabs.fontMetrics(), tabs.tabText(i)) + picture + space / 2;
    if (tabs.tabRect(i).width() < needs) found.Add(&tabs, tabs.tabText(i), tabs.tabRect(i).width(), needs);
  }
}

// The header belongs to a view whose contents the user can scroll sideways.
bool ScrollsSideways(const QHeaderView& header) {
  // The cast gives null for a header that stands outside an item view, and such a header counts as
  // not scrolling.
  const auto* view = qobject_cast<const QAbstractItemView*>(header.parentWidget());
  return view != nullptr && view->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff &&
         view->horizontalScrollBar()->maximum() > 0;
}

void CheckHeader(TCollector& found, const QHeaderView& header) {
  if (!header.model() || header.orientation() != Qt::Horizontal) return;
  const int margin = 2 * header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
  QFont font = header.font();
  for (int visual = 0; visual < header.count(); ++visual) {
    // Goes from the place on the screen to the model's column, which differ once the user has
    // moved sections.
    const int section = header.logicalIndex(visual);
    if (header.isSectionHidden(section) || header.sectionSize(section) <= 0) continue;
    const QString text = header.model()->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
    if (text.isEmpty()) continue;
    // The model may give a section its own font, and a bold caption, for example, needs more room
    // than the header's font suggests.
    const QVariant sectionFont = header.model()->headerData(section, Qt::Horizontal, Qt::FontRole);
    const QFontMetrics metrics(sectionFont.isValid() ? sectionFont.value<QFont>() : font);
    const int needs = WidestLine(metrics, text) + margin;
    // A section that runs past the view's edge shows only what is inside; in a view that scrolls
    // sideways the user scrolls to the rest of it.
    const int start = header.sectionViewportPosition(section);
    if (start >= header.viewport()->width()) continue;
    // A section 90 px wide that starts at 270 in a viewport of 315 shows 45 px. A negative start
    // counts as 0, so the part scrolled off to the left is not taken from the width.
    const int shown = std::min(header.sectionSize(section), header.viewport()->width() - std::max(start, 0));
    // Passes over just the sections cut by the edge. One that is wholly in view but too narrow for
    // its caption is still reported, whether or not the view scrolls.
    if (shown < header.sectionSize(section) && ScrollsSideways(header)) continue;
    if (shown < needs) found.Add(&header, text, shown, needs);
  }
}

void CheckTable(TCollector& found, const QTableView& table) {
  const QAbstractItemModel* model = table.model();
  if (!model) return;
  // The standard item delegate keeps the same margin, the focus frame's plus one pixel, on each
  // side of a cell's text.
  const int margin = 2 * (table.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &table) + 1);
  const QRect viewport = table.viewport()->rect();
  for (int row = 0; row < model->rowCount(); ++row) {
    if (table.isRowHidden(row)) continue;
    for (int column = 0; column < model->columnCount(); ++column) {
      if (table.isColumnHidden(column)) continue;
      const QModelIndex index = model->index(row, column);
      const QRect cell = table.visualRect(index);
      // A cell partly outside the viewport is skipped, so scrolling alone does not make its text
      // count as cut.
      if (!viewport.contains(cell)) continue;
      const QString text = index.data(Qt::DisplayRole).toString();
      if (text.isEmpty()) continue;
      const QVariant cellFont = index.data(Qt::FontRole);
      const QFontMetrics metrics(cellFont.isValid() ? cellFont.value<QFont>() : table.font());
      int needs = WidestLine(metrics, text) + margin;
      if (!index.data(Qt::DecorationRole).isNull()) needs += table.iconSize().isValid() ? table.iconSize().width() + 4 : 20;
      if (index.data(Qt::CheckStateRole).isValid()) needs += 20;
      // A cell that spans columns has the room of them all: three columns of 50 px give 150.
      const int span = table.columnSpan(row, column);
      int width = 0;
      for (int c = column; c < column + span; ++c) width += table.columnWidth(c);
      if (width < needs) found.Add(&table, text, width, needs);
    }
  }
}

void CheckGrid(TCollector& found, const TBPGridCtrl& grid) {
  const QRect viewport = grid.viewport()->rect();
  for (int col = 0; col < grid.ColCount(); ++col) {
    // A column's visibility is read from its first row and holds for the whole column.
    if (!grid.Cell(col, 0).IsVisible) continue;
    for (int row = 0; row < grid.RowCount(); ++row) {
      const TCellParam& cell = grid.Cell(col, row);
      // Cells with a picture or an image index are left out, as the comparison below is about text
      // alone.
      if (cell.Text.isEmpty() || !cell.Picture.isNull() || cell.ImageIndex >= 0) continue;
      if (cell.ClientRect.isEmpty() || !viewport.contains(cell.ClientRect)) continue;
      // The grid measures its own cells, so the need follows its way of drawing and not a margin
      // assumed here.
      const int needs = grid.TextWidthNeeded(col, row);
      if (cell.ClientRect.width() < needs) found.Add(&grid, cell.Text, cell.ClientRect.width(), needs);
    }
  }
}

}  // namespace

QStringList CutTexts(const QWidget* window) {
  TCollector found(window);
  // The cells' places are known once the window has been painted.
  const_cast<QWidget*>(window)->grab();
  for (const QWidget* widget : window->findChildren<const QWidget*>()) {
    if (!found.Shown(widget)) continue;
    // The first matching class wins and a widget gets one check at most. A table's header is a
    // child widget of its own, so captions and cells are checked separately.
    if (auto* label = qobject_cast<const QLabel*>(widget)) CheckLabel(found, *label);
    else if (auto* button = qobject_cast<const QAbstractButton*>(widget)) CheckButton(found, *button);
    else if (auto* box = qobject_cast<const QGroupBox*>(widget)) CheckGroupBox(found, *box);
    else if (auto* tabs = qobject_cast<const QTabBar*>(widget)) CheckTabs(found, *tabs);
    else if (auto* header = qobject_cast<const QHeaderView*>(widget)) CheckHeader(found, *header);
    else if (auto* table = qobject_cast<const QTableView*>(widget)) CheckTable(found, *table);
    else if (auto* grid = dynamic_cast<const TBPGridCtrl*>(widget)) CheckGrid(found, *grid);
  }
  return found.Found();
}

}  // namespace pulvo
