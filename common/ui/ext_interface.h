// The image lists of the programs (the image data module): the pictures of the main actions, the report
// viewer, the readings table and its positions and causes, each in a 16- and a 32-pixel variant with
// the same pictures in the same order. Created on first use, after the application object exists, and
// kept for the program's lifetime; each picture is drawn when it is first asked for, so that a program
// starts without drawing pictures it does not show yet.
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

  const QList<QPixmap>& MainActionImages16() const { return FMainActionImages16.All(); }
  const QList<QPixmap>& MainActionImages32() const { return FMainActionImages32.All(); }
  const QList<QPixmap>& ReportViewImages16() const { return FReportViewImages16.All(); }
  const QList<QPixmap>& ReportViewImages32() const { return FReportViewImages32.All(); }
  const QList<QPixmap>& ResTableImages16() const { return FResTableImages16.All(); }
  const QList<QPixmap>& ResTableImages32() const { return FResTableImages32.All(); }
  const QList<QPixmap>& TableImages16() const { return FTableImages16.All(); }
  const QList<QPixmap>& TableImages32() const { return FTableImages32.All(); }
  // The signal panels' tools: 0 RIGHT16, 1 LEFT16, 2 RIGHTLEFT16, 3 TOCROSS16, 4 HAND2_16, 5 MEASURE16,
  // 6 UP16, 7 DOWN16, 8 DOWNUP16, 9 TOMEAS16.
  const QList<QPixmap>& SignalChrtImages16() const { return FSignalChrtImages16.All(); }

  // A main action's picture in both sizes, drawn when first shown. Its disabled form is the picture in
  // grey and faded, whatever the style would make of it, so that a disabled tool button or menu entry
  // plainly looks disabled. A null icon for an index outside the list.
  QIcon MainActionIcon(int index) const;
  // Picture index of the main actions: the 32-pixel one on a large screen, else the 16-pixel one.
  QPixmap GetMainActionBitmap(int index) const;
  QPixmap GetMainActionBitmap32(int index) const;
  QPixmap MainActionImages16Picture(int index) const;

 private:
  TdmExtInterface();

  // One list of pictures of one size, each drawn on first use.
  class TPictureList {
   public:
    TPictureList(QPixmap (*draw)(int, int), int count, int size) : draw_(draw), count_(count), size_(size) {}
    int Count() const { return count_; }
    QPixmap At(int index) const;
    const QList<QPixmap>& All() const;

   private:
    QPixmap (*draw_)(int, int);
    int count_;
    int size_;
    mutable QList<QPixmap> pictures_;
  };

  TPictureList FMainActionImages16, FMainActionImages32;
  TPictureList FReportViewImages16, FReportViewImages32;
  TPictureList FResTableImages16, FResTableImages32;
  TPictureList FTableImages16, FTableImages32;
  TPictureList FSignalChrtImages16;
};

// The disabled form of a picture: grey, faded.
QPixmap DisabledPicture(const QPixmap& picture);

}  // namespace pulvo
