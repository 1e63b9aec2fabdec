// What the programs' picture tools share: a window saved as the user sees it (window_picture.h) and shown
// as its program shows it, and message boxes that are written to the standard error output and answered
// without a user.
#pragma once

#include "ui/message_box.h"
#include "ui/window_picture.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <QWidget>
#include <cstdio>

namespace pulvo {

// Shows a main window as its program shows it, maximized. A virtual display has no window manager to
// maximize it: it is given the work area of its screen itself.
inline void ShowMaximizedOnScreen(QWidget* window) {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) window->setGeometry(screen->availableGeometry());
  window->showMaximized();
}

// The name of one of several pictures: "<folder>/<base>-<part>.png" for the picture path given.
inline QString PicturePart(const QString& picture, const QString& part) {
  const QFileInfo info(picture);
  return info.path() + u'/' + info.completeBaseName() + u'-' + part + QStringLiteral(".png");
}

// Message boxes go to the standard error output; plain ones are answered OK, questions with the answer.
inline void PrintMessageBoxes(int questionAnswer) {
  SetMessageBoxHandler([questionAnswer](QWidget*, const QString& text, const QString& caption, unsigned flags) {
    std::fprintf(stderr, "[%s] %s\n", qPrintable(caption), qPrintable(text));
    return (flags & 0x0Fu) == MB_OK ? IDOK : questionAnswer;
  });
}

}  // namespace pulvo
