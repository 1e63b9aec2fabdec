// The pictures of the readings table: a reading's body position and the cause that started it.
#pragma once

#include <sfygox/sfygox.h>

#include <QPixmap>

namespace pulvo {

// 0 automatic (the large set on a screen of at least 1024 x 768, else the small one), 1 large, 2 small.
enum TIconSizeKind { iskAuto = 0, iskLarge = 1, iskSmall = 2 };

// The picture of a body position code: codes 0 to 11 their own picture, 13 lying on the back, any other
// code none (a null pixmap).
QPixmap GetBodyPositionBitmap(int positionCode, int sizeKind);
// The picture of a cause, none for the causes without one.
QPixmap GetMeasCauseBitmap(TMeasCause cause, int sizeKind);

}  // namespace pulvo
