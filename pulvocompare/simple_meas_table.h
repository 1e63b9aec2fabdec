// The plain table of a record's readings ("Measurement table"): the blood-pressure readings without a
// device error, with their time, values, comment and raw-record mark.
#pragma once

#include <QDialog>
#include <cstdint>

class QTableWidget;

namespace pulvo::compare {

class TFrmSimpleMeasTable : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmSimpleMeasTable(QWidget* parent = nullptr);

  // One row per reading of the record that can be read, is a blood-pressure reading and has no error.
  void FillMeasTable(int32_t fileHandle);
  // Back to two empty rows.
  void Clear();

  QTableWidget* DataTableGrid;
};

}  // namespace pulvo::compare
