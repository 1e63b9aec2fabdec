// The contents of the vascular exam's measurement table, computed apart from any control: one row per
// measurement, one column for the reading number, one for the site (arm or ankle) and one per value kind.
// A key value's cell also shows its relative change to the previous comparable measurement (the nearest
// earlier included one of the same site and side), and a change of more than 15 % marks the cell. From
// the last two included arm measurements the table decides whether the arm measurements are stable,
// which gives the advice text under the table and the flag the report prints.
#pragma once

#include "vascular/arv_info.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pulvo {

enum TTableCellState : uint8_t { tcsNormal, tcsEmpty, tcsBigDelta };

struct TTableCellContent {
  int ColIndex = -1;
  int Index = -1;      // row: the measurement's position in the exam's list
  int NexIndex = -1;   // row of the next comparable measurement that compared itself with this cell
  int PrevIndex = -1;  // row of the previous comparable measurement
  bool IsValue = false;
  bool IsKeyValue = false;
  bool Valid = false;
  TValue Value = viALL;
  float Result = 0;
  QString ResultStr;
  TTableCellState State = tcsNormal;
};

class TMeasListColumn;
// A column's cell of a row (MeasIndex -1 for the header); the exam may be null.
using TGetCellContent = std::function<TTableCellContent(const TMeasListColumn& column, TArvInfo* arvInfo, int measIndex)>;

class TMeasListColumn {
 public:
  TMeasListColumn(TGetCellContent getCellContent, TValue value, int width, bool keyValue)
      : FGetCellContent(std::move(getCellContent)), FContentsValue(value), FColumnWdth(width), FKeyValue(keyValue) {}

  QString GetCaption() const;
  TTableCellContent GetCellContent(TArvInfo* arvInfo, int measIndex) const;
  TValue ContentsValue() const { return FContentsValue; }
  int ColumnWidth() const { return FColumnWdth; }
  bool KeyValue() const { return FKeyValue; }
  bool BigLastDelta() const { return FBigLastDelta; }
  void SetBigLastDelta(bool value) { FBigLastDelta = value; }

 private:
  TGetCellContent FGetCellContent;
  TValue FContentsValue;
  int FColumnWdth;
  bool FKeyValue;
  bool FBigLastDelta = false;
};

// The 23 columns: number, site, then SYS, DIA, MBP, PP, HR, PWVao, RWTT and the further arm kinds in
// ascending order.
class TMeasListColumns {
 public:
  TMeasListColumns();
  int Count() const { return static_cast<int>(FColumns.size()); }
  TMeasListColumn& Item(int i) { return *FColumns[static_cast<size_t>(i)]; }
  const TMeasListColumn& Item(int i) const { return *FColumns[static_cast<size_t>(i)]; }
  // The column of a value kind, null when none.
  TMeasListColumn* GetValueColumn(TValue value);
  int ValueColumnIndex(TValue value) const;

 private:
  std::vector<std::unique_ptr<TMeasListColumn>> FColumns;
};

// The key values: SYS, DIA, MBP, PP, HR, RWTT and PWVao.
bool IsKeyValue(TValue value);

struct TTableMeasResult {
  std::vector<TTableCellContent> FCellContents;
  bool FEnabled = true;
  TArvMeasMode FMeasMode = vmArm;
  TArvSide FSide = vsUnknown;
};

// What FillView decides besides the rows.
struct TContentView {
  QString ArmStringInfo;
  QString LegStringInfo;  // always empty
  bool ArmStableControl = false;
};

// The relative change from an earlier value to a later one (later / earlier - 1); none when the earlier
// value is 0.
std::optional<double> RelativeChange(double later, double earlier);
// The change as the table shows it: whole percent, "+" before a rise, a blank before 0, at least three
// characters ("+17", " -4", "  0").
QString ChangeText(double change);

class TMeasListContent {
 public:
  explicit TMeasListContent(TArvInfo* arvInfo);

  // Rebuilds the rows from the exam; always true.
  bool FillData();
  // Computes every collection of the exam, rebuilds the rows and decides the stability and its text.
  bool FillView(TContentView& view);
  // Whether the last two included arm measurements differ too much in the kind's column.
  bool GetBigLastDelta(TValue value) const;

  TMeasListColumns& Columns() { return *FMeasListColumns; }
  const TMeasListColumns& Columns() const { return *FMeasListColumns; }
  const std::vector<TTableMeasResult>& Rows() const { return FTableMeasResultList; }
  // The cell of a row and column (the default cell outside the table).
  TTableCellContent Cell(int row, int column) const;
  // Whether a cell is drawn in red: a key value that changed too much, or whose next comparable row did.
  bool CellIsRed(int row, int column) const;

 private:
  void DecideStability(TContentView& view);

  std::unique_ptr<TMeasListColumns> FMeasListColumns;
  std::vector<TTableMeasResult> FTableMeasResultList;
  TArvInfo* FArvInfo;
};

}  // namespace pulvo
