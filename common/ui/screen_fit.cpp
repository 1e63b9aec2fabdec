/*
 * Places windows by plain rectangle arithmetic: find the screen, take its work area, then shrink
 * and move the frame.
 */
#include "ui/screen_fit.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace pulvo {

QRect FitIntoWorkArea(const QRect& frame, const QRect& work) {
  if (work.isEmpty()) return frame;
  // Shrinking comes first: std::clamp needs a lower bound not above the upper one.
  QRect fitted(frame.topLeft(), QSize(std::min(frame.width(), work.width()), std::min(frame.height(), work.height())));
  // QRect::right() is left + width - 1, hence the + 1: a work area of 0 to 999 and a width of 300
  // allow a left edge up to 700.
  fitted.moveLeft(std::clamp(fitted.left(), work.left(), work.right() - fitted.width() + 1));
  fitted.moveTop(std::clamp(fitted.top(), work.top(), work.bottom() - fitted.height() + 1));
  return fitted;
}

QRect WorkAreaOf(const QRect& frame) {
  const QScreen* best = nullptr;
  qint64 bestArea = 0;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect common = screen->geometry().intersected(frame);
    const qint64 area = static_cast<qint64>(common.width()) * common.height();
    // A frame that touches no screen leaves best null, and equal shares keep the earlier screen.
    if (area > bestArea) {
      best = screen;
      bestArea = area;
    }
  }
  if (best == nullptr) best = QGuiApplication::primaryScreen();
  return best != nullptr ? best->availableGeometry() : QRect();
}

QRect FitIntoScreen(const QRect& frame) { return FitIntoWorkArea(frame, WorkAreaOf(frame)); }

QSize FirstWindowSize(const QSize& design) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return design;
  const QSize work = screen->availableGeometry().size();
  return design.boundedTo(QSize(work.width(), work.height() - kDesktopDecorationHeight));
}

}  // namespace pulvo
