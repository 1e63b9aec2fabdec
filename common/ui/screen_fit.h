// Keeping a window on the screen: a place remembered from an earlier session (another monitor since
// unplugged, a smaller resolution, an older store's 0,0 under a panel) is moved, and shrunk only where it
// is larger, into the work area of the screen it mostly lies on.
#pragma once

#include <QRect>
#include <QSize>

namespace pulvo {

// The rectangle moved into `work` (shrunk to it where wider or higher), unchanged when inside already.
QRect FitIntoWorkArea(const QRect& frame, const QRect& work);

// The work area (the screen without its panels) of the screen that holds most of the frame, else of the
// primary screen; empty without a screen.
QRect WorkAreaOf(const QRect& frame);

// FitIntoWorkArea for the work area of the frame's screen (WorkAreaOf).
QRect FitIntoScreen(const QRect& frame);

// The height a desktop takes from a window beside its client area before the window is framed: its title
// bar and frame, and a panel (1280x800 leaves a window 1280x740).
inline constexpr int kDesktopDecorationHeight = 60;

// A window's first size: the size its design wants, at most what the work area of the primary screen
// leaves it beside a desktop's decoration.
QSize FirstWindowSize(const QSize& design);

}  // namespace pulvo
