// The application object of the control tests (offscreen), made once on first use.
#pragma once

#include <QApplication>

namespace pulvo::testing {

inline QApplication& App() {
  static int argc = 1;
  static char name[] = "common_controls_test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

}  // namespace pulvo::testing
