// What the programs' picture tools share: a window saved as the user sees it, and message boxes that are
// written to the standard error output and answered without a user.
#pragma once

#include "ui/message_box.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <cstdio>

namespace pulvo {

// Saves the window's picture after pending paints; notes the outcome on the standard error output.
inline bool SaveWindowPicture(QWidget* window, const QString& path) {
  QCoreApplication::processEvents();
  const bool saved = window->grab().save(path);
  std::fprintf(stderr, "%s %s\n", saved ? "saved" : "could not save", qPrintable(path));
  return saved;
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
