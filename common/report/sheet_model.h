// A prepared page read as a spreadsheet for the spreadsheet filters (XLSX, ODS, XML): the left edges
// of its texts and pictures make the columns, their top edges the rows, and each text lands in the
// cell at its top left corner, spanning the columns it covers.
#pragma once

#include "report/prepared_report.h"

#include <vector>

namespace pulvo::report {

struct TSheetCell {
  int Row = 0;
  int Col = 0;
  int ColSpan = 1;
  QString Text;
  bool Bold = false;
  THAlign Align = THAlign::Left;
  double Size = 13;  // units
};

struct TSheetPicture {
  int Row = 0;
  int Col = 0;
  QByteArray Png;  // drawn at one pixel a unit
  QSizeF Size;     // units
};

struct TSheet {
  QString Name;
  std::vector<double> ColumnWidths;  // units
  std::vector<double> RowHeights;    // units
  std::vector<TSheetCell> Cells;     // by row, then column
  std::vector<TSheetPicture> Pictures;
};

// One sheet per page, named "Page 1", "Page 2" ...
std::vector<TSheet> BuildSheets(const TPreparedReport& report);

}  // namespace pulvo::report
