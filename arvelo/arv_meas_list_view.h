// The measurement list of the vascular main window: one row per measurement with its check box (the
// measurement is included), one column per column of the table's contents. The list draws its rows itself:
// key values show their change to the previous comparable measurement, red when it is too large; the
// selected row on light blue with white text, excluded rows on grey and struck through.
#pragma once

#include "vascular/meas_list_content.h"

#include <QTreeWidget>
#include <functional>

namespace pulvo {

class TArvMeasListView : public QTreeWidget {
  Q_OBJECT
 public:
  explicit TArvMeasListView(QWidget* parent = nullptr);

  // The columns of the contents (width and caption); the header is not clickable.
  void BuildColumns(TMeasListColumns& columns);
  // One item per row of the contents: checked when included, the number as caption, the other columns'
  // texts without their change texts (the drawing adds them). The change signals stay silent meanwhile.
  void Fill(const TMeasListContent& content);
  // The contents the drawing reads (the list does not own them).
  void SetContent(const TMeasListContent* content) { FContent = content; }
  const TMeasListContent* Content() const { return FContent; }

  // The selected row, -1 for none; selecting -1 clears the selection.
  int SelectedRow() const;
  void SelectRow(int row);
  // The text a cell shows: the contents' text with its change for value columns.
  QString DisplayText(int row, int column) const;
  // Whether a cell is drawn in red.
  bool CellIsRed(int row, int column) const;

  // The user ticked or unticked a row's check box.
  std::function<void(int row, bool checked)> OnCheckChanged;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void ItemChanged(QTreeWidgetItem* item, int column);

  const TMeasListContent* FContent = nullptr;
  bool FFilling = false;
};

}  // namespace pulvo
