/*
 * Maps a position code or a cause to an index in the shared picture lists and fetches that picture
 * at the wanted size.
 */
#include "ui/result_icons.h"

#include "records/meas_defs.h"
#include "ui/ext_interface.h"

namespace pulvo {
namespace {

// A negative index or one past the end of the chosen list gives a null pixmap.
QPixmap Picture(int index, int sizeKind) {
  const TdmExtInterface& images = TdmExtInterface::Instance();
  const bool large = sizeKind == iskLarge || (sizeKind == iskAuto && IsScreenLargeEnough());
  const QList<QPixmap>& list = large ? images.ResTableImages32() : images.ResTableImages16();
  return index >= 0 && index < list.size() ? list[index] : QPixmap();
}

}  // namespace

QPixmap GetBodyPositionBitmap(int positionCode, int sizeKind) {
  return Picture(BodyPositionIndex(positionCode), sizeKind);
}

QPixmap GetMeasCauseBitmap(TMeasCause cause, int sizeKind) { return Picture(MeasCausePicture(cause), sizeKind); }

}  // namespace pulvo
