// A table of texts with no widget behind it: what the analysis and pulse-wave table routines fill, and
// what both the examination window's grids and the report's statistics pages show.
//
// Layout, as a string grid has it:
//  - cells are addressed (column, row), both from 0; row 0 is the header row and column 0 the label
//    column (FixedRows and FixedCols say how many leading rows and columns are captions, 1 each unless
//    a routine says otherwise);
//  - ColCount x RowCount cells, each with a text and its presentation (alignment, merging with the
//    neighbours, background and text colours, bold); a cell nobody styled has the defaults below;
//  - writing a cell outside the grid grows the grid to hold it (nothing written is dropped); reading
//    outside answers an empty default cell;
//  - column widths in pixels, -1 where the viewer's default width applies; HeightHint is a total pixel
//    height a routine asks for (-1 none).
// Merging follows the readings table: a cell with MergeRight joins the next shown cell to its right
// when that one has MergeLeft or MergeLeftRight (a run starts with MergeRight or MergeLeftRight, goes on
// through MergeLeftRight, and ends with the first cell whose right neighbour does not join); the run
// shows the first cell's text over the whole run.
// Colours are platform colour values 0x00BBGGRR (red in the low byte).
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace pulvo {

enum class TTextAlign : uint8_t { Left, Right, Center };
// In the order of the readings table's merging (cmRight, cmLeftRight, cmNone).
enum class TTextMerge : uint8_t { MergeRight, MergeLeftRight, None };

struct TTextCell {
  QString text;
  TTextAlign align = TTextAlign::Left;
  TTextMerge merge = TTextMerge::None;
  std::optional<uint32_t> background;  // none: the viewer's own (header or body) colour
  std::optional<uint32_t> foreground;  // none: the viewer's text colour
  bool bold = false;

  bool operator==(const TTextCell&) const = default;
};

class TTextGrid {
 public:
  TTextGrid() = default;
  TTextGrid(int cols, int rows) { SetSize(cols, rows); }

  int ColCount() const { return FColCount; }
  int RowCount() const { return FRowCount; }
  // New cells are empty; cells beyond a smaller size are dropped. Negative counts count as 0.
  void SetColCount(int cols);
  void SetRowCount(int rows);
  void SetSize(int cols, int rows);
  // One more row at the end; the last row removed (nothing when there is none).
  void AddRow() { SetRowCount(FRowCount + 1); }
  void RemoveLastRow() { SetRowCount(FRowCount - 1); }

  const QString& Text(int col, int row) const { return Cell(col, row).text; }
  void SetText(int col, int row, const QString& text) { CellRef(col, row).text = text; }
  const TTextCell& Cell(int col, int row) const;
  // The cell, the grid grown to hold it.
  TTextCell& CellRef(int col, int row);
  // Every cell's text emptied; sizes and presentation kept.
  void ClearTexts();
  // One row's texts, column 0 first.
  QStringList RowTexts(int row) const;

  int ColWidth(int col) const;
  void SetColWidth(int col, int width);
  int FixedRows() const { return FFixedRows; }
  int FixedCols() const { return FFixedCols; }
  void SetFixedRows(int rows) { FFixedRows = rows < 0 ? 0 : rows; }
  void SetFixedCols(int cols) { FFixedCols = cols < 0 ? 0 : cols; }
  int HeightHint() const { return FHeightHint; }
  void SetHeightHint(int height) { FHeightHint = height; }

  bool operator==(const TTextGrid&) const = default;

 private:
  size_t Index(int col, int row) const { return static_cast<size_t>(row) * static_cast<size_t>(FColCount) + static_cast<size_t>(col); }

  int FColCount = 0;
  int FRowCount = 0;
  int FFixedRows = 1;
  int FFixedCols = 1;
  int FHeightHint = -1;
  std::vector<TTextCell> FCells;  // row by row
  std::vector<int> FColWidths;
};

}  // namespace pulvo
