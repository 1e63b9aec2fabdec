// The scroll manager of an embedded window: a window laid out for 1024 x 768 pixels gets scroll bars
// when it is shown smaller, sized to the controls it holds.
//
// Content arranged by a layout needs the least size its layout allows. Otherwise controls are measured
// where they stand. A control docked to a side of its parent (see SetDock) does
// not set the content's extent along that side: a control docked to the client area, the top or the
// bottom does not count for the width; one docked to the client area, the left or the right does not
// count for the height. Invisible controls count for the width but not for the height. A control that
// scrolls its own content counts with its own place only.
#pragma once

#include <QObject>

class QScrollArea;
class QScrollBar;
class QWidget;

namespace pulvo {

enum class TDock { None, Top, Bottom, Left, Right, Client };
void SetDock(QWidget* control, TDock dock);
TDock DockOf(const QWidget* control);

class TScrollMan : public QObject {
  Q_OBJECT
 public:
  // Manages the scroll bars of the area; with resizeControl, every resize of the area runs
  // UpdateScrolls.
  TScrollMan(QScrollArea* form, bool resizeControl);

  QScrollArea* MyForm() const { return FMyForm; }

  // Below 1024 pixels of width (768 of height) the content is measured, and a window narrower (lower)
  // than its content gets a scroll bar over the content; otherwise, and for a window of the design size
  // or larger, that bar is hidden. Both bars then go back to their start.
  void UpdateScrolls();
  // Scrolls the bar back to its start, so that the content follows.
  static void ResetScroll(QScrollBar* bar);

  // The largest right (bottom) edge of the controls in the container, offset added.
  static int ContentRight(const QWidget* container, int offset);
  static int ContentBottom(const QWidget* container, int offset);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QScrollArea* FMyForm;
};

}  // namespace pulvo
