// The application object of the exchange tests and a message box that notes what it shows.
#pragma once

#include "ui/message_box.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <QStringList>

#include <ostream>

QT_BEGIN_NAMESPACE
// QStrings and their lists in test messages as text.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* os) { *os << '[' << list.join(QStringLiteral(", ")).toStdString() << ']'; }
QT_END_NAMESPACE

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
