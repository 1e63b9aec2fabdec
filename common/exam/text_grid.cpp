/*
 * Keeps the cells in one vector, row after row, and changes its size without losing the cells that
 * the old and new sizes share. Writes go through CellRef, which grows the grid when needed, while
 * reads go through Cell, which never changes it. Both rely on SetSize to keep the vector, the
 * widths and the counts in step.
 */
#include "exam/text_grid.h"

#include <algorithm>

namespace pulvo {

void TTextGrid::SetSize(int cols, int rows) {
  cols = std::max(cols, 0);
  rows = std::max(rows, 0);
  if (cols == FColCount && rows == FRowCount) return;
  std::vector<TTextCell> cells(static_cast<size_t>(cols) * static_cast<size_t>(rows));
  const int keepCols = std::min(cols, FColCount), keepRows = std::min(rows, FRowCount);
  // Index still works with the old column count, so the counts may change only after this copy.
  // Going from 2 to 3 columns moves cell (0, 1) from place 2 to place 3.
  for (int r = 0; r < keepRows; ++r)
    for (int c = 0; c < keepCols; ++c)
      cells[static_cast<size_t>(r) * static_cast<size_t>(cols) + static_cast<size_t>(c)] = std::move(FCells[Index(c, r)]);
  FCells = std::move(cells);
  FColWidths.resize(static_cast<size_t>(cols), -1);
  FColCount = cols;
  FRowCount = rows;
}

void TTextGrid::SetColCount(int cols) { SetSize(cols, FRowCount); }
void TTextGrid::SetRowCount(int rows) { SetSize(FColCount, rows); }

const TTextCell& TTextGrid::Cell(int col, int row) const {
  static const TTextCell empty;
  if (col < 0 || row < 0 || col >= FColCount || row >= FRowCount) return empty;
  return FCells[Index(col, row)];
}

// Negative positions are taken as 0. The returned reference holds only until the grid next changes
// size, because SetSize replaces the vector.
TTextCell& TTextGrid::CellRef(int col, int row) {
  col = std::max(col, 0);
  row = std::max(row, 0);
  if (col >= FColCount || row >= FRowCount) SetSize(std::max(FColCount, col + 1), std::max(FRowCount, row + 1));
  return FCells[Index(col, row)];
}

void TTextGrid::ClearTexts() {
  for (TTextCell& cell : FCells) cell.text.clear();
}

QStringList TTextGrid::RowTexts(int row) const {
  QStringList texts;
  for (int c = 0; c < FColCount; ++c) texts << Text(c, row);
  return texts;
}

int TTextGrid::ColWidth(int col) const {
  if (col < 0 || col >= FColCount) return -1;
  return FColWidths[static_cast<size_t>(col)];
}

// A width for a column beyond the grid adds the missing columns, even when there are no rows yet.
void TTextGrid::SetColWidth(int col, int width) {
  if (col < 0) return;
  if (col >= FColCount) SetColCount(col + 1);
  FColWidths[static_cast<size_t>(col)] = width;
}

}  // namespace pulvo
