// Keeping a window on the screen: a place remembered from an earlier session (another monitor since
// unplugged, a smaller resolution, an older store's 0,0 under a panel) is moved, and shrunk only where it
// is larger, into the work area of the screen it mostly lies on.
#pragma once

#include <QRect>

namespace pulvo {

// The rectangle moved into `work` (shrunk to it where wider or higher), unchanged when inside already.
QRect FitIntoWorkArea(const QRect& frame, const QRect& work);

// The same for the work area (the screen without its panels) of the screen that holds most of the frame,
// else of the primary screen.
QRect FitIntoScreen(const QRect& frame);

}  // namespace pulvo
