// The result tables of the open vascular exam as texts with cell colours, apart from any control: the two
// stiffness tables, the central aortic pressure table, the ABI table with its message, the values behind
// the vascular age and the vascular-age line. The main window's result pages show them in grids; the
// report prints the same tables (with the report's own ankle rules).
#pragma once

#include "vascular/arv_info.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <vector>

namespace pulvo {

// Colours of the result cells: a valid value of repeatable readings, a valid value of readings that do
// not agree, a missing value, and the fixed cells.
inline const QColor kRepeatableColor{192, 254, 239};
inline const QColor kNotRepeatableColor{247, 237, 191};
inline const QColor kMissingColor{255, 169, 148};
inline const QColor kFixedColor{201, 201, 201};
inline const QColor kCellColor{Qt::white};
// The text of a value that is missing.
inline constexpr char kMissingText[] = "---";

struct TResultCell {
  QString Text;
  QColor Color = kCellColor;
};

// A table of rows x columns; fixed rows (the header) and fixed columns (the labels) take the fixed colour.
class TResultTable {
 public:
  TResultTable() = default;
  TResultTable(int rows, const std::vector<int>& columnWidths, int fixedRows, int fixedCols);

  int RowCount() const { return static_cast<int>(FCells.size()); }
  int ColCount() const { return static_cast<int>(FWidths.size()); }
  const std::vector<int>& ColumnWidths() const { return FWidths; }
  int FixedRows() const { return FFixedRows; }
  int FixedCols() const { return FFixedCols; }
  TResultCell& Cell(int col, int row) { return FCells[static_cast<size_t>(row)][static_cast<size_t>(col)]; }
  const TResultCell& Cell(int col, int row) const { return FCells[static_cast<size_t>(row)][static_cast<size_t>(col)]; }
  const QString& Text(int col, int row) const { return Cell(col, row).Text; }
  void SetText(int col, int row, const QString& text) { Cell(col, row).Text = text; }
  // Inserts a row of cells at the position (fixed colour in the fixed columns).
  void InsertRow(int row);

 private:
  std::vector<int> FWidths;
  std::vector<std::vector<TResultCell>> FCells;
  int FFixedRows = 0;
  int FFixedCols = 0;
};

// "SYS, mmHg": the kind's short name and, when it has one, its unit, both translated.
QString ValueRowLabel(TValue value);
// The median of a kind formatted with the kind's decimals, or "---".
QString MedianText(TArvInfo& arv, TArvMeasMode mode, TArvSide side, TValue value);
// The colour of a kind's median: repeatable, not repeatable, or missing.
QColor ValueColor(TArvInfo& arv, TArvMeasMode mode, TArvSide side, TValue value);
// The unit of AIx75, "%, Set to HR=75 Beats/min", and the label of its row, "AIx, " and the unit.
QString AIx75Unit();
QString AIx75Label();

// 14 x 2: the header "Median value" and the arm values SYS ... IE.
TResultTable StiffnessTable1(TArvInfo& arv, TArvSide side, TArvMeasMode mode);
// 3 x 3: pulse pressure, PWVao and AIx75 with their classes.
TResultTable StiffnessTable2(TArvInfo& arv, TArvSide side, TArvMeasMode mode);
// 9 x 2: the central values; false when the reading of the upper middle SYS has no raw record.
bool CentralHemoTable(TArvInfo& arv, TArvMeasMode mode, TArvSide side, TResultTable& table);

// The ABI table of the main window: ankle and arm SYS, ABI and BAI as the plausibility of the ankle
// reading allows, and the message about it; true when both medians and both amplitudes are non-zero.
struct TABIResult {
  TResultTable Table;
  QString Message;
  bool Complete = false;
};
TABIResult ABITable(TArvInfo& arv);

// The value kinds behind the vascular age with their captions and values ("---, " when missing; AIx as
// AIx75).
struct TAgeValue {
  TValue Value;
  QString Caption;
  QString Text;
};
std::vector<TAgeValue> VascularAgeValues(TArvInfo& arv, TArvSide side);
// "Assessment Vascular Age: 50 years", or the reason why none is given. Without an open data file only
// the heading.
QString VascularAgeLine(TArvInfo& arv, int age);

}  // namespace pulvo
