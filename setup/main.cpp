// Setup, the installer of the Pulvo suite: run from the installation medium, optionally with the
// installation language as its argument ("setup ru").
#include "setup_start.h"

#include <QApplication>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Pulvo Setup"));
  pulvo::TSetupStart start;
  QStringList arguments = QApplication::arguments();
  arguments.removeFirst();
  if (!start.Start(arguments)) return 1;
  return QApplication::exec();
}
