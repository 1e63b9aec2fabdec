// Shows a neutral text grid (an analysis table) in the system's grid: size, texts, column widths,
// alignment, merging, colours and bold cells. The grid's first row stays its header.
#pragma once

#include "controls/bp_grid.h"
#include "exam/text_grid.h"

namespace pulvo {

// A platform colour 0x00BBGGRR as a Qt colour.
QColor PlatformColor(uint32_t bgr);

// Fills the grid from the table; cells the table does not style keep the grid's colour and font.
void ShowTextGrid(TBPGridCtrl& grid, const TTextGrid& table);

}  // namespace pulvo
