#include "ui/ext_interface.h"

#include "ui/drawn_icons.h"

#include <QGuiApplication>
#include <QScreen>

namespace pulvo {
namespace {

QList<QPixmap> DrawAll(QPixmap (*draw)(int, int), int count, int size) {
  QList<QPixmap> list;
  for (int i = 0; i < count; ++i) list << draw(i, size);
  return list;
}

QPixmap At(const QList<QPixmap>& list, int index) {
  return index >= 0 && index < list.size() ? list[index] : QPixmap();
}

}  // namespace

bool IsScreenSizeLargeEnough(QSize screen) { return screen.height() >= 768 && screen.width() >= 1024; }

bool IsScreenLargeEnough() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr && IsScreenSizeLargeEnough(screen->size());
}

TdmExtInterface& TdmExtInterface::Instance() {
  static TdmExtInterface instance;
  return instance;
}

TdmExtInterface::TdmExtInterface()
    : FMainActionImages16(DrawAll(DrawMainActionIcon, kMainActionIconCount, 16)),
      FMainActionImages32(DrawAll(DrawMainActionIcon, kMainActionIconCount, 32)),
      FReportViewImages16(DrawAll(DrawReportViewIcon, kReportViewIconCount, 16)),
      FReportViewImages32(DrawAll(DrawReportViewIcon, kReportViewIconCount, 32)),
      FResTableImages16(DrawAll(DrawResultIcon, kResultPictureCount, 16)),
      FResTableImages32(DrawAll(DrawResultIcon, kResultPictureCount, 32)),
      FTableImages16(DrawAll(DrawTableIcon, kTableIconCount, 16)),
      FTableImages32(DrawAll(DrawTableIcon, kTableIconCount, 32)),
      FSignalChrtImages16(DrawAll(DrawSignalChartIcon, kSignalChartIconCount, 16)) {}

QIcon TdmExtInterface::MainActionIcon(int index) const {
  if (index < 0 || index >= FMainActionImages16.size()) return {};
  QIcon icon;
  icon.addPixmap(FMainActionImages16[index]);
  icon.addPixmap(FMainActionImages32[index]);
  return icon;
}

QPixmap TdmExtInterface::GetMainActionBitmap(int index) const {
  return At(IsScreenLargeEnough() ? FMainActionImages32 : FMainActionImages16, index);
}

QPixmap TdmExtInterface::GetMainActionBitmap32(int index) const { return At(FMainActionImages32, index); }

}  // namespace pulvo
