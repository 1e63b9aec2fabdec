// The application object of a report test program (fonts and widgets need one), made on first use.
#pragma once

#include <QApplication>

namespace pulvo::report::testing {

inline QApplication& TestApp() {
  static int argc = 1;
  static char name[] = "common_report_test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

}  // namespace pulvo::report::testing
