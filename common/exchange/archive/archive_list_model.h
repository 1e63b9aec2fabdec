// The rows of the archive browser in the order shown, as a table for its list view. A column's text is
// made when the view asks for it: an archive of tens of thousands of files shows a few dozen rows at a
// time, and a row that was never on the screen never had its date formatted.
#pragma once

#include "exchange/archive/archive_rows.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

namespace pulvo {

class TArcListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit TArcListModel(QObject* parent = nullptr);

  // The rows, in the order given; the views see a new list.
  void SetRows(QList<TPatientInfoItem> rows);
  // Sorts the rows by the sort state (rows that compare equal keep their order).
  void Sort(const TArcSortState& state);
  const QList<TPatientInfoItem>& Rows() const { return FRows; }
  const TPatientInfoItem& Row(int row) const { return FRows[row]; }
  // The first row of the file (name without folder, compared exactly); -1 when none.
  int RowOfFile(const QString& fileName) const;
  // Clears the new mark of every row whose file name equals the name, in any case.
  void UnCheckNew(const QString& fileName);
  // The text of a cell, as the view shows it.
  QString Text(int row, int column) const;
  // The first row, from `from` on and then from the top, whose text in the column starts with `prefix`
  // (in any case); -1 when none. Only the compared column of a row is made, and only while the search
  // reaches it: typing a code into an archive of tens of thousands formats no dates.
  int FindRow(const QString& prefix, int column, int from) const;
  // How many rows have had all their texts made (for the view's paint, never for a search).
  int FormattedRows() const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  using TTexts = std::array<QString, kArcColumnCount>;
  const TTexts& Texts(int row) const;

  QList<TPatientInfoItem> FRows;
  // The texts of the rows shown so far.
  mutable std::vector<std::unique_ptr<TTexts>> FTexts;
  QStringList FHeaders;
};

}  // namespace pulvo
