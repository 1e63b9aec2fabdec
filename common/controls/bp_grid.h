// The system's own owner-drawn table (TBPGridCtrl, placed on forms as TBPGrid): the readings table of
// the examination window and the analysis tables. It paints everything itself — the header row, cell
// frames, backgrounds, texts, pictures, image-list images, push-button cells, merged runs and the
// selected row — scrolls by whole rows and columns, and copies the rows flagged for it to the clipboard
// as tab-separated text.
//
// Cells are addressed (column, row) from 0; row 0 is the header row, whose cells also carry each
// column's visibility and width; column 0 carries each row's height and copy flag. A cell index outside
// the grid throws std::out_of_range and leaves the grid unchanged.
//
// Row bounds of the last paint (ClientRectangle): Top is the first shown row (the vertical scroll
// position), Bottom the last body row that shows at least 90 % of a default row (RowCount when every
// row was drawn); Left is the first shown column and Right the column bound reached. Selecting a row
// outside Top..Bottom scrolls it into view; until the first paint nothing scrolls and no row change is
// reported.
//
// Colours are Qt colours; the selection is drawn in RGB(125, 188, 240) with white text.
#pragma once

#include "controls/control_font.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QList>
#include <QMargins>
#include <QPixmap>
#include <QRect>
#include <cstdint>
#include <vector>

class QPainter;

namespace pulvo {

enum TCellAlignment : uint8_t { caLeft, caRight, caCenter };  // vertically: top, bottom, middle
enum TCellMerging : uint8_t { cmRight, cmLeftRight, cmNone };
enum TCellControlType : uint8_t { cctNone, cctButton };
enum TScrollStyle : uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TBorderStyle : uint8_t { bsNone, bsSingle };

struct TCellAttributes {
  TCellAlignment CellAlignment = caLeft;
  TCellMerging CellMerging = cmNone;
  bool TextMerging = false;
  bool operator==(const TCellAttributes&) const = default;
};

// The merging flags drawing uses: the cell joins its left / right neighbour.
struct TCellMerge {
  bool Left = false;
  bool Right = false;
};

// One cell.
class TCellParam {
 public:
  TCellParam(const TControlFont& font, const QColor& color) : Color(color), Font(font) {}

  bool IsVisible = true;           // on a row-0 cell: the column is shown and copied
  bool IsClipboardVisible = true;  // on a column-0 cell: the row is copied
  TCellControlType CellControl = cctNone;
  int ControlState = 0;  // button: 0 released, 1 pressed
  TCellAlignment CellAlignment = caLeft;
  TCellAlignment VertCellAlignment = caCenter;
  TCellMerging CellMerging = cmNone;
  TCellMerge Merge;
  QString Text;
  bool TextMerging = false;  // kept and read back; drawing does not use it
  int ImageIndex = -1;       // image of the grid's image list; negative: none
  QPixmap Picture;           // shown instead of the text
  QRect ClientRect;          // from the last paint, for hit testing
  bool StretchPict = false;
  QMargins ClipPict{-1, -1, 1, 1};  // insets subtracted from the cell when a picture is stretched
  int Height = -1;  // on a column-0 cell: the row height when positive
  int Width = -1;   // on a row-0 cell: the column width when positive
  QColor Color;
  void* ObjectLink = nullptr;  // free for the caller
  TControlFont Font;
  int Tag = -1;  // free for the caller
};

class TBPGridCtrl : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit TBPGridCtrl(QWidget* parent = nullptr);
  ~TBPGridCtrl() override;

  // ---- Size and look ----
  int ColCount() const { return static_cast<int>(FCols.size()); }
  int RowCount() const { return FRowCount; }
  // Values below 1 and the current count are ignored; columns and rows are added or removed at the end.
  void SetColCount(int count);
  void SetRowCount(int count);
  int DefaultRowHeight() const { return FDefaultRowHeight; }
  void SetDefaultRowHeight(int height);
  int DefaultColWidth() const { return FDefaultColWidth; }
  void SetDefaultColWidth(int width);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle style);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle style);
  // Row 0 is a header that cannot be selected.
  bool FixedCols() const { return FFixedCols; }
  void SetFixedCols(bool fixed);
  bool FixedRows() const { return FFixedRows; }
  void SetFixedRows(bool fixed);
  QColor FixedColsColor() const { return FFixedColsColor; }
  void SetFixedColsColor(const QColor& color) { FFixedColsColor = color; }
  // The background of the grid and of new cells.
  QColor Color() const { return FColor; }
  void SetColor(const QColor& color);
  // The font of new cells (the widget's font) and its colour; UpdateCellsFont gives it to every cell.
  TControlFont GridFont() const { return {font(), FFontColor}; }
  void SetFontColor(const QColor& color) { FFontColor = color; }
  void UpdateCellsFont();

  // ---- Selection and scrolling ----
  int SelectedRow() const { return FSelectedRow; }
  void SetSelectedRow(int row);
  // False while the grid has the focus, whatever is stored.
  bool HideSelection() const;
  void SetHideSelection(bool hide) { FHideSelection = hide; }
  bool AlwaysShowFixedRow() const { return FAlwaysShowFixedRow; }
  void SetAlwaysShowFixedRow(bool show) { FAlwaysShowFixedRow = show; }
  // Scrolls back to row 0.
  void GoTop();
  // Row and column bounds of the last paint.
  QRect ClientRectangle() const { return QRect(QPoint(FLeft, FTop), QPoint(FRight, FBottom)); }
  int TopRow() const { return FTop; }
  int BottomRow() const { return FBottom; }

  // ---- Painting ----
  bool LockCanvas() const { return FLockCanvas; }
  void SetLockCanvas(bool lock);
  void BeginUpdate() { SetLockCanvas(true); }
  void EndUpdate() { SetLockCanvas(false); }
  // Images for ImageIndex, owned by the caller.
  void SetImageList(const QList<QPixmap>* images);
  const QList<QPixmap>* ImageList() const { return FImageList; }

  // ---- Cells ----
  TCellParam& Cell(int col, int row);
  const TCellParam& Cell(int col, int row) const;
  QString Cells(int col, int row) const { return Cell(col, row).Text; }
  void SetCells(int col, int row, const QString& text);
  QPixmap PictCells(int col, int row) const { return Cell(col, row).Picture; }
  void SetPictCells(int col, int row, const QPixmap& picture);
  int PictCellsIndex(int col, int row) const { return Cell(col, row).ImageIndex; }
  void SetPictCellsIndex(int col, int row, int index);
  // False for a cell outside the grid.
  bool CellVisible(int col, int row) const;
  void SetCellVisible(int col, int row, bool visible);
  bool CellClipboardVisible(int col, int row) const;
  void SetCellClipboardVisible(int col, int row, bool visible);
  // With FixedCols off these address row + 1.
  QColor RowColors(int row) const;
  void SetRowColors(int row, const QColor& color);
  QColor CellColor(int col, int row) const { return Cell(col, row).Color; }
  void SetCellColor(int col, int row, const QColor& color);
  // The cell's own font; null for a cell outside the grid.
  TControlFont* CellFont(int col, int row);
  TCellAttributes CellAttributes(int col, int row) const;
  void SetCellAttributes(int col, int row, const TCellAttributes& attributes);
  int ColWidths(int col) const { return Cell(col, 0).Width; }
  void SetColWidths(int col, int width);
  // The width a cell needs to show its text whole.
  int TextWidthNeeded(int col, int row) const;
  // Button cells and row heights (column 0's cell of the row).
  void SetCellControl(int col, int row, TCellControlType control);
  void SetRowHeight(int row, int height);

  // ---- Clipboard ----
  // Each row whose column-0 cell is flagged for copying: the texts of the shown columns, each followed
  // by a TAB, then a line feed.
  QString ClipboardText() const;
  void CopyRowsToClipBoard() const;

 signals:
  // After a selection change was stored, scrolled into view and repainted; the row asked for.
  void RowChanged(int row);
  // Left double click over a body cell, at client pixel coordinates.
  void DblClick(int x, int y);
  // The left button released after it was pressed on a button cell: that cell's column and row.
  void CellButtonClick(int col, int row);
  // A key, before the grid's own handling (not for Up and Down without modifiers).
  void KeyDown(int key, Qt::KeyboardModifiers modifiers);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  struct Hit {
    int col = -1, row = -1;
    bool valid() const { return col >= 0 && row >= 0; }
  };

  void CheckIndex(int col, int row) const;
  void Changed();  // repaint after a change of content, colour, size or scrolling
  int ColumnWidth(int col) const;
  int RowHeight(int row) const;
  int FirstBodyRow() const { return FAlwaysShowFixedRow ? FTop + 1 : FTop; }
  void DrawCells(QPainter& p);
  void DrawHeaderCell(QPainter& p, TCellParam& cell, const QRect& rect);
  void DrawContent(QPainter& p, TCellParam& cell, const QRect& rect, bool header, bool selected);
  void UpdateScrollRanges();
  void ScrollVerticallyTo(int position);
  Hit HitTest(const QPoint& pos) const;
  void PageUp();
  void PageDown();
  void OnVerticalAction(int action);

  std::vector<std::vector<TCellParam>> FCols;  // each column holds RowCount cells, index = row
  int FRowCount = 0;
  bool FButtonUp = true;
  int FDownX = 0, FDownY = 0;
  bool FParentWindowIs = false;  // painted at least once
  bool FReScrollRangeFlag = true;
  int FLeft = 0, FTop = 0, FRight = 0, FBottom = 0;
  QColor FFixedColsColor;
  bool FFixedCols = true;
  bool FFixedRows = false;
  int FDefaultRowHeight = 18;
  int FDefaultColWidth = 55;
  TScrollStyle FScrollBars = ssVertical;
  TBorderStyle FBorderStyle = bsSingle;
  int FSelectedRow = 1;
  bool FHideSelection = false;
  bool FAlwaysShowFixedRow = true;
  bool FLockCanvas = false;
  const QList<QPixmap>* FImageList = nullptr;
  QColor FColor = Qt::white;
  QColor FFontColor = Qt::black;
  bool FSettingScroll = false;  // the scroll bars are being set by the grid itself
};

// The class forms place.
class TBPGrid : public TBPGridCtrl {
  Q_OBJECT
 public:
  using TBPGridCtrl::TBPGridCtrl;
};

}  // namespace pulvo
