/*
 * Shows the measurements as a flat tree of checkable rows and paints the cells through its own
 * delegate. BuildColumns sets up the columns, then Fill makes one item per row and keeps a pointer
 * to the contents. While painting, the delegate asks DisplayText and CellIsRed, which go back to
 * those contents, so they must stay alive as long as the list uses them. A tick by the user
 * travels through ItemChanged to OnCheckChanged, while FFilling and a signal blocker keep Fill's
 * own changes silent.
 */
#include "arv_meas_list_view.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace pulvo {
namespace {

const QColor kSelectedBack(125, 188, 240);
const QColor kExcludedBack(201, 201, 201);

// Draws the cells as the list's rules say.
class TMeasRowDelegate : public QStyledItemDelegate {
 public:
  explicit TMeasRowDelegate(TArvMeasListView* list) : QStyledItemDelegate(list), FList(list) {}

  // The base paint is not called, so background, check box, font and text are all drawn here. The
  // row indexes top-level items directly, which holds because Fill adds no child items.
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const int row = index.row(), column = index.column();
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    const QTreeWidgetItem* item = FList->topLevelItem(row);
    const bool included = item != nullptr && item->checkState(0) == Qt::Checked;
    // Selection wins over exclusion: a selected, unticked row is blue, yet still struck through.
    const QColor back = selected ? kSelectedBack : included ? option.palette.color(QPalette::Base) : kExcludedBack;
    p->save();
    p->fillRect(option.rect, back);
    QRect textRect = option.rect;
    if (column == 0) {
      // The check box, then the caption 2 pixels after it.
      QStyleOptionViewItem box = option;
      initStyleOption(&box, index);
      // The base delegate tests clicks against this same style rectangle, so a box drawn elsewhere
      // would not react where it is seen.
      const QRect check = FList->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &box, FList);
      QStyleOptionButton indicator;
      indicator.rect = check;
      indicator.state = (included ? QStyle::State_On : QStyle::State_Off) | QStyle::State_Enabled;
      FList->style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &indicator, p, FList);
      textRect.setLeft(check.right() + 2);
    } else {
      textRect.setLeft(textRect.left() + 6);
    }
    textRect.setTop(textRect.top() + 1);
    QFont font = option.font;
    font.setStrikeOut(!included);
    p->setFont(font);
    // Red comes before the selection's white, so a value marked red stays red on the blue row.
    const QColor text = FList->CellIsRed(row, column) ? QColor(Qt::red)
                        : selected                    ? QColor(Qt::white)
                                                      : option.palette.color(QPalette::WindowText);
    p->setPen(text);
    p->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, FList->DisplayText(row, column));
    p->restore();
  }

 private:
  TArvMeasListView* FList;
};

}  // namespace

TArvMeasListView::TArvMeasListView(QWidget* parent) : QTreeWidget(parent) {
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setAllColumnsShowFocus(true);
  header()->setSectionsClickable(false);
  header()->setSectionsMovable(false);
  header()->setStretchLastSection(false);
  setItemDelegate(new TMeasRowDelegate(this));
  connect(this, &QTreeWidget::itemChanged, this, &TArvMeasListView::ItemChanged);
}

void TArvMeasListView::BuildColumns(TMeasListColumns& columns) {
  QStringList captions;
  for (int c = 0; c < columns.Count(); ++c) captions << columns.Item(c).GetCaption();
  setColumnCount(columns.Count());
  setHeaderLabels(captions);
  for (int c = 0; c < columns.Count(); ++c) setColumnWidth(c, columns.Item(c).ColumnWidth());
}

void TArvMeasListView::Fill(const TMeasListContent& content) {
  FContent = &content;
  FFilling = true;
  const QSignalBlocker quiet(this);
  clear();
  for (int r = 0; r < static_cast<int>(content.Rows().size()); ++r) {
    auto* item = new QTreeWidgetItem(this);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(0, content.Rows()[static_cast<size_t>(r)].FEnabled ? Qt::Checked : Qt::Unchecked);
    for (int c = 0; c < columnCount(); ++c) {
      QString text = content.Cell(r, c).ResultStr;
      // A value such as "142 (+15)" is cut at the blank before the bracket and stored as "142".
      // Cells that are not values keep their brackets.
      const int bracket = text.indexOf(QStringLiteral(" ("));
      if (content.Cell(r, c).IsValue && bracket >= 0) text.truncate(bracket);
      item->setText(c, text.trimmed());
    }
  }
  FFilling = false;
  viewport()->update();
}

int TArvMeasListView::SelectedRow() const {
  const QList<QTreeWidgetItem*> items = selectedItems();
  return items.isEmpty() ? -1 : indexOfTopLevelItem(items.first());
}

void TArvMeasListView::SelectRow(int row) {
  if (row < 0 || row >= topLevelItemCount()) {
    clearSelection();
    setCurrentItem(nullptr);
    return;
  }
  setCurrentItem(topLevelItem(row));
  topLevelItem(row)->setSelected(true);
  scrollToItem(topLevelItem(row));
}

// Column 0 shows the item's own text. Elsewhere the contents' text wins when it is not empty and,
// once trimmed, differs from the item's: an item holding "142" is shown as "142 (+15)".
QString TArvMeasListView::DisplayText(int row, int column) const {
  const QTreeWidgetItem* item = topLevelItem(row);
  QString text = item != nullptr ? item->text(column) : QString();
  if (FContent != nullptr && column > 0) {
    const QString full = FContent->Cell(row, column).ResultStr;
    if (!full.isEmpty() && full.trimmed() != text) text = full;
  }
  return text;
}

bool TArvMeasListView::CellIsRed(int row, int column) const { return FContent != nullptr && FContent->CellIsRed(row, column); }

void TArvMeasListView::mousePressEvent(QMouseEvent* event) {
  QTreeWidget::mousePressEvent(event);
  // If the base handling leaves no row selected, the last one is taken: index 4 of five rows. An
  // empty list stays without a selection.
  if (SelectedRow() < 0 && topLevelItemCount() > 0) SelectRow(topLevelItemCount() - 1);
}

void TArvMeasListView::mouseDoubleClickEvent(QMouseEvent* event) {
  QTreeWidget::mouseDoubleClickEvent(event);
  if (SelectedRow() < 0 && topLevelItemCount() > 0) SelectRow(topLevelItemCount() - 1);
}

void TArvMeasListView::ItemChanged(QTreeWidgetItem* item, int column) {
  // Setting a cell's text also raises itemChanged, so only column 0, which holds the check state,
  // is passed on.
  if (FFilling || column != 0 || !OnCheckChanged) return;
  OnCheckChanged(indexOfTopLevelItem(item), item->checkState(0) == Qt::Checked);
}

}  // namespace pulvo
