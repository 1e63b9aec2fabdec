/*
 * Copies a table of texts and styles cell by cell into the system's grid, converting packed
 * colours on the way. Everything happens between one BeginUpdate and its EndUpdate.
 */
#include "controls/text_grid_view.h"

namespace pulvo {

// Red sits in the low byte: 0x000080FF gives red 255, green 128, blue 0.
QColor PlatformColor(uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

void ShowTextGrid(TBPGridCtrl& grid, const TTextGrid& table) {
  // Both arrays are indexed by the numeric value of the cell's enums, so their order must follow
  // the enumerators.
  static constexpr TCellAlignment kAlign[] = {caLeft, caRight, caCenter};
  static constexpr TCellMerging kMerge[] = {cmRight, cmLeftRight, cmNone};
  grid.BeginUpdate();
  grid.SetColCount(std::max(table.ColCount(), 1));
  grid.SetRowCount(std::max(table.RowCount(), 1));
  const TControlFont font = grid.GridFont();
  for (int c = 0; c < grid.ColCount(); ++c) {
    grid.SetColWidths(c, table.ColWidth(c));
    for (int r = 0; r < grid.RowCount(); ++r) {
      const TTextCell& cell = table.Cell(c, r);
      TCellParam& shown = grid.Cell(c, r);
      shown.Text = cell.text;
      grid.SetCellAttributes(c, r, {kAlign[static_cast<int>(cell.align)], kMerge[static_cast<int>(cell.merge)], false});
      shown.Color = cell.background ? PlatformColor(*cell.background) : grid.Color();
      // Starting from the grid's font drops the colour left by an earlier fill.
      shown.Font = font;
      if (cell.foreground) shown.Font.Color = PlatformColor(*cell.foreground);
      shown.Font.Font.setBold(cell.bold);
    }
  }
  grid.EndUpdate();
}

}  // namespace pulvo
