/*
 * Keeps the archive rows and, beside them, a cache of their cell texts that is filled as the view
 * paints. FRows and FTexts have the same length and order, and whatever replaces, reorders or
 * changes rows has to drop the texts concerned. Painting goes from data through Text to Texts,
 * which makes all columns of a row at once. FindRow reads the cache but does not fill it.
 */
#include "exchange/archive/archive_list_model.h"

#include "util/translate.h"

#include <QColor>
#include <algorithm>

namespace pulvo {

// headerData uses the column number as index into this list, so the captions must stay in the
// order of the columns.
TArcListModel::TArcListModel(QObject* parent)
    : QAbstractTableModel(parent),
      FHeaders{TranslateText("Parent"), TranslateText("New"),   TranslateText("Code"),  TranslateText("Patient name"),
               TranslateText("Date"),   TranslateText("Read."), QStringLiteral("  W"), TranslateText("ECG"),
               TranslateText("Group"),  QStringLiteral("V")} {}

void TArcListModel::SetRows(QList<TPatientInfoItem> rows) {
  beginResetModel();
  FRows = std::move(rows);
  // Clearing first matters: resize alone would keep the texts of the previous rows at the same
  // positions.
  FTexts.clear();
  FTexts.resize(static_cast<size_t>(FRows.size()));
  endResetModel();
}

void TArcListModel::Sort(const TArcSortState& state) {
  beginResetModel();
  std::stable_sort(FRows.begin(), FRows.end(),
                   [&state](const TPatientInfoItem& a, const TPatientInfoItem& b) { return state.Compare(a, b) < 0; });
  // The texts are kept by row number and would now belong to other files. The reset also makes
  // views drop their current index, and RowOfFile can find the row again by its name.
  FTexts.clear();
  FTexts.resize(static_cast<size_t>(FRows.size()));
  endResetModel();
}

int TArcListModel::RowOfFile(const QString& fileName) const {
  for (qsizetype i = 0; i < FRows.size(); ++i)
    if (FRows[i].FFileName == fileName) return static_cast<int>(i);
  return -1;
}

void TArcListModel::UnCheckNew(const QString& fileName) {
  for (qsizetype i = 0; i < FRows.size(); ++i) {
    TPatientInfoItem& row = FRows[i];
    if (!row.FIsNew || row.FFileName.compare(fileName, Qt::CaseInsensitive) != 0) continue;
    row.FIsNew = false;
    // The cached texts go before the signal, because a view answering it reads the cells again and
    // would get the old mark.
    FTexts[static_cast<size_t>(i)].reset();
    emit dataChanged(index(static_cast<int>(i), 0), index(static_cast<int>(i), kArcColumnCount - 1));
  }
}

const TArcListModel::TTexts& TArcListModel::Texts(int row) const {
  std::unique_ptr<TTexts>& texts = FTexts[static_cast<size_t>(row)];
  // The cache is mutable so that this const method can fill it. The returned reference holds until
  // the row's texts are dropped, which is why Text hands out a copy.
  if (!texts) texts = std::make_unique<TTexts>(ArcItemColumnTexts(FRows[row]));
  return *texts;
}

QString TArcListModel::Text(int row, int column) const { return Texts(row)[static_cast<size_t>(column)]; }

int TArcListModel::FindRow(const QString& prefix, int column, int from) const {
  const int count = static_cast<int>(FRows.size());
  if (count == 0 || column < 0 || column >= kArcColumnCount) return -1;
  // A start equal to the row count is allowed and wraps to the top: with 5 rows, 5 begins at row
  // 0, and 3 visits 3, 4, 0, 1, 2. Each row is looked at once.
  from = std::clamp(from, 0, count);
  for (int step = 0; step < count; ++step) {
    const int row = (from + step) % count;
    const std::unique_ptr<TTexts>& made = FTexts[static_cast<size_t>(row)];
    const QString text = made ? (*made)[static_cast<size_t>(column)] : ArcItemColumnText(FRows[row], column);
    if (text.startsWith(prefix, Qt::CaseInsensitive)) return row;
  }
  return -1;
}

int TArcListModel::FormattedRows() const {
  return static_cast<int>(
      std::count_if(FTexts.begin(), FTexts.end(), [](const auto& texts) { return texts != nullptr; }));
}

int TArcListModel::rowCount(const QModelIndex& parent) const {
  // The table is flat: a tree view asks for the children of each row and must be told there are
  // none.
  return parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TArcListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kArcColumnCount; }

QVariant TArcListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= FRows.size()) return {};
  const TPatientInfoItem& row = FRows[index.row()];
  switch (role) {
    case Qt::DisplayRole:
      return Text(index.row(), index.column());
    case Qt::ForegroundRole:
      // A file whose details could not be read stands out, with the reason in its tooltip.
      if (row.FCorrupted || row.FReadState != 0) return QColor(Qt::darkRed);
      return {};
    case Qt::ToolTipRole: {
      // A row marked only for its invalid date has read state 0, so it is dark red but has no
      // tooltip.
      const QString reason = ArcReadStateText(row.FReadState);
      if (reason.isEmpty()) return {};
      return reason;
    }
    default:
      return {};
  }
}

QVariant TArcListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= FHeaders.size()) return {};
  return FHeaders[section];
}

}  // namespace pulvo
