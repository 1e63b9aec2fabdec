// The table of the schedule periods editor: the periods of a monitor's programming record as rows
// (0 night, 1 day, 2 special, 3 morning, 4 to 15 the additional special periods 1 to 12 when the record
// has them), each with its start, end and interval in minutes. It reads a programming record, keeps
// every interval within the range the monitor accepts, keeps night and day complementary, and writes
// the rows back into a programming record.
//
// An interval of 0 means that the period takes no readings. The table shows such a period as "none"
// and writes 0 back as long as the user leaves its interval alone, so that an unused period never comes
// back as a period measured at the shortest interval.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <cstdint>
#include <vector>

#include "records/lib_records.h"

namespace pulvo {

class TBPPeriodsTable : public QAbstractTableModel {
  Q_OBJECT
 public:
  // Columns as the grid shows them; the row number is not shown.
  enum TColumn { colName, colFrom, colTo, colInterval, colCount };
  enum TRowNumber { rowNight, rowDay, rowSpecial, rowMorning, rowFirstAdditional };

  struct TPeriodRow {
    int Num = 0;
    QString Name;
    int From = 0;      // minutes of the day
    int To = 0;
    int Interval = 0;  // minutes, within the accepted range
    bool None = false;  // the record held 0 and the user has not set an interval
  };

  explicit TBPPeriodsTable(QObject* parent = nullptr);

  // The shortest and longest accepted interval.
  void SetBounds(uint16_t minInterval, uint16_t maxInterval);
  uint16_t MinInterval() const { return FMin; }
  uint16_t MaxInterval() const { return FMax; }

  // Rebuilds the rows from a record; the intervals are clamped into the accepted range.
  void Load(const TBPInfoLib& info);
  // Writes the rows into a record (the night row gives only its interval; its times follow the day's).
  void Store(TBPInfoLib& info) const;

  int Count() const { return static_cast<int>(FRows.size()); }
  const TPeriodRow& Row(int row) const { return FRows[static_cast<size_t>(row)]; }
  // A start or end time changed (the time editor): the row takes it; a change of the night or the day
  // makes the other run from this one's end to its start.
  void SetTime(int row, TColumn column, int minutes);
  // An interval typed by the user, clamped into the accepted range.
  void SetInterval(int row, int interval);
  // The background of a row: night and day in their colours, an unused period grey.
  QColor RowColor(int row) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // The table keeps its rows: nothing is inserted or removed.
  bool insertRows(int, int, const QModelIndex& = QModelIndex()) override { return false; }
  bool removeRows(int, int, const QModelIndex& = QModelIndex()) override { return false; }

 private:
  int Clamp(int interval) const;
  void RowChanged(int row);

  std::vector<TPeriodRow> FRows;
  bool FHasAdditional = false;
  uint16_t FMin = 1;
  uint16_t FMax = 255;
};

}  // namespace pulvo
