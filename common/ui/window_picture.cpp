#include "ui/window_picture.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QWidget>
#include <cstdio>

namespace pulvo {

bool SaveWindowPicture(QWidget* window, const QString& path) {
  // Layouts and delayed repaints settle over a few rounds of the event loop.
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  const bool saved = window->grab().save(path);
  std::fprintf(stderr, "%s %s\n", saved ? "saved" : "could not save", qPrintable(path));
  return saved;
}

}  // namespace pulvo
