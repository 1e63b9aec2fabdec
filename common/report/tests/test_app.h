// The application object of a report test program (fonts and widgets need one), made on first use; the
// program modules are taken from the build's program folder, as the tests run from another one.
#pragma once

#include "util/modules.h"

#include <QApplication>

namespace pulvo::report::testing {

inline QApplication& TestApp() {
  static int argc = 1;
  static char name[] = "common_report_test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    SetModuleFolder(QStringLiteral(PULVO_TEST_MODULES));
    return new QApplication(argc, argv);
  }();
  return *app;
}

}  // namespace pulvo::report::testing
