// The application object of the exchange tests and a message box that notes what it shows.
#pragma once

#include "ui/message_box.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <QStringList>

namespace pulvo::test {

inline QApplication& App() {
  static int argc = 1;
  static char name[] = "exchange_test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// Notes every box (text, caption and the owner it was given) and answers OK.
class BoxRecorder {
 public:
  BoxRecorder() {
    SetMessageBoxHandler([this](QWidget* owner, const QString& text, const QString& caption, unsigned) {
      Texts << text;
      Captions << caption;
      Owners << owner;
      return IDOK;
    });
  }
  ~BoxRecorder() { SetMessageBoxHandler({}); }
  QStringList Texts;
  QStringList Captions;
  QList<QPointer<QWidget>> Owners;
};

}  // namespace pulvo::test
