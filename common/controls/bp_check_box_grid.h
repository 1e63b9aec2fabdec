// The system's square matrix of check boxes (TBPCBGrid, placed on forms as TBPCheckBoxGrid), with row
// captions on the left and column captions on top: the regressions report set-up chooses pairs of value
// kinds with it (19 x 19, one box per unordered pair).
//
// Of an n x n matrix the grid shows rows 1..n-1 by columns 0..n-2 and keeps only the boxes below the
// diagonal (row above column) usable: every box with row <= column is disabled and unchecked each time
// boxes are placed. The boxes are placed and laid out when the grid is first shown; a caption wider than
// the ones before it moves the boxes (row captions push every column right, a column caption widens the
// column step by half its width). A column or row outside the grid throws std::out_of_range.
//
// Lowering ColCount or RowCount removes the boxes beyond the new count.
#pragma once

#include <QFrame>
#include <QString>
#include <vector>

class QCheckBox;

namespace pulvo {

class TBPCBGrid : public QFrame {
  Q_OBJECT
 public:
  explicit TBPCBGrid(QWidget* parent = nullptr);
  ~TBPCBGrid() override;

  int ColCount() const { return static_cast<int>(FCols.size()); }
  int RowCount() const { return FRowCount; }
  // Values below 1 and the current count are ignored.
  void SetColCount(int count);
  void SetRowCount(int count);
  int RowHeight() const { return FRowHeight; }
  void SetRowHeight(int height) { FRowHeight = height; }
  int ColWidth() const { return FColWidth; }
  void SetColWidth(int width) { FColWidth = width; }

  // The box's checked state; writing changes an enabled box only.
  bool Cells(int col, int row) const;
  void SetCells(int col, int row, bool checked);
  QCheckBox* CheckBox(int col, int row) const;
  QString RowCaption(int row) const;
  void SetRowCaption(int row, const QString& caption);
  QString ColCaption(int col) const;
  void SetColCaption(int col, const QString& caption);

  void SelectAll();
  void UnSelectAll();
  // Every box with row <= column: disabled and unchecked.
  void DisableDiag();
  void DisableCol(int col);
  void DisableRow(int row);
  // Disable / enable every box with row > column.
  void DisableMainDiag();
  void EnableMainDiag();
  // Checked and enabled boxes.
  int CheckedCount() const;

 signals:
  // Any box was clicked; the handler reads Cells to find out which.
  void CheckBoxClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Entry {
    QString caption;
    QCheckBox* box = nullptr;
    bool hidden = false;  // kept hidden by the layout
  };
  using Column = std::vector<Entry>;

  Entry& At(int col, int row);
  const Entry& At(int col, int row) const;
  Entry NewEntry();
  void Place(Entry& entry);
  void Layout();
  bool BoxShown(int col, int row) const { return !At(col, row).hidden; }
  int ColumnStep() const { return FColWidth + FColCaptionsWidth2; }

  bool FParentWindowIs = false;  // shown once: boxes are placed at once
  std::vector<Column> FCols;
  int FRowCount = 1;
  int FColWidth = 30;
  int FRowHeight = 18;
  int FRowCaptionsWidth = 0;
  int FColCaptionsWidth2 = 0;
  int FRowCaptionsTopEdge = 0;
};

// The class forms place.
class TBPCheckBoxGrid : public TBPCBGrid {
  Q_OBJECT
 public:
  using TBPCBGrid::TBPCBGrid;
};

}  // namespace pulvo
