// The image lists of the programs (the image data module): the pictures of the main actions, the report
// viewer, the readings table and its positions and causes, each in a 16- and a 32-pixel variant with
// the same pictures in the same order. Created on first use, after the application object exists, and
// kept for the program's lifetime.
#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QSize>

namespace pulvo {

// True when the screen is at least 1024 pixels wide and 768 high.
bool IsScreenLargeEnough();
bool IsScreenSizeLargeEnough(QSize screen);

class TdmExtInterface {
 public:
  static TdmExtInterface& Instance();

  const QList<QPixmap>& MainActionImages16() const { return FMainActionImages16; }
  const QList<QPixmap>& MainActionImages32() const { return FMainActionImages32; }
  const QList<QPixmap>& ReportViewImages16() const { return FReportViewImages16; }
  const QList<QPixmap>& ReportViewImages32() const { return FReportViewImages32; }
  const QList<QPixmap>& ResTableImages16() const { return FResTableImages16; }
  const QList<QPixmap>& ResTableImages32() const { return FResTableImages32; }
  const QList<QPixmap>& TableImages16() const { return FTableImages16; }
  const QList<QPixmap>& TableImages32() const { return FTableImages32; }
  // The signal panels' tools: 0 RIGHT16, 1 LEFT16, 2 RIGHTLEFT16, 3 TOCROSS16, 4 HAND2_16, 5 MEASURE16,
  // 6 UP16, 7 DOWN16, 8 DOWNUP16, 9 TOMEAS16.
  const QList<QPixmap>& SignalChrtImages16() const { return FSignalChrtImages16; }

  // A main action's picture in both sizes; the disabled form is greyed. A null icon for an index
  // outside the list.
  QIcon MainActionIcon(int index) const;
  // Picture index of the main actions: the 32-pixel one on a large screen, else the 16-pixel one.
  QPixmap GetMainActionBitmap(int index) const;
  QPixmap GetMainActionBitmap32(int index) const;

 private:
  TdmExtInterface();

  QList<QPixmap> FMainActionImages16, FMainActionImages32;
  QList<QPixmap> FReportViewImages16, FReportViewImages32;
  QList<QPixmap> FResTableImages16, FResTableImages32;
  QList<QPixmap> FTableImages16, FTableImages32;
  QList<QPixmap> FSignalChrtImages16;
};

}  // namespace pulvo
