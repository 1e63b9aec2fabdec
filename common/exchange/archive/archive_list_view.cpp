#include "exchange/archive/archive_list_view.h"

#include "exchange/archive/archive_list_model.h"

#include <QApplication>
#include <QKeyEvent>
#include <algorithm>

namespace pulvo {

TTypeAhead::TStep TTypeAhead::Feed(const QString& typed, uint64_t when, int interval) {
  const bool goesOn =
      FLast.has_value() && when >= *FLast && when - *FLast <= static_cast<uint64_t>(std::max(0, interval));
  FLast = when;
  if (!goesOn || FText.isEmpty()) {
    FText = typed;
    return {FText, true};
  }
  FText += typed;
  // One key typed again and again steps to the next row that starts with it.
  if (FText.count(FText.back()) == FText.size()) return {FText.left(1), true};
  return {FText, false};
}

TArcListView::TArcListView(QWidget* parent) : QTreeView(parent) { FClock.start(); }

void TArcListView::setModel(QAbstractItemModel* model) {
  QTreeView::setModel(model);
  FArcModel = qobject_cast<TArcListModel*>(model);
  FTypeAhead.Reset();
}

void TArcListView::keyPressEvent(QKeyEvent* event) {
  if (event->timestamp() != 0) FKeyTime = event->timestamp();
  QTreeView::keyPressEvent(event);
  FKeyTime.reset();
  // Enter on a row activates it; the view passes the key on all the same, and the dialog would press its
  // default button with it: the row's command would run twice (a refusal shown twice).
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && currentIndex().isValid()) event->accept();
}

void TArcListView::keyboardSearch(const QString& search) {
  if (FArcModel == nullptr) {
    QTreeView::keyboardSearch(search);
    return;
  }
  if (search.isEmpty()) {
    FTypeAhead.Reset();
    return;
  }
  const uint64_t when = FKeyTime.value_or(static_cast<uint64_t>(FClock.elapsed()));
  const TTypeAhead::TStep step = FTypeAhead.Feed(search, when, QApplication::keyboardInputInterval());
  const QModelIndex current = currentIndex();
  // The column of the current cell when the user sees it, else the code.
  int column = current.isValid() ? current.column() : acCode;
  if (column == acParent || isColumnHidden(column)) column = acCode;
  const int currentRow = current.isValid() ? current.row() : -1;
  const int from = step.FromNext ? currentRow + 1 : std::max(currentRow, 0);
  const int row = FArcModel->FindRow(step.Text, column, from);
  if (row >= 0) setCurrentIndex(FArcModel->index(row, column));
}

}  // namespace pulvo
