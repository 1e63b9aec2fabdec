// Pulvowin, the main program of the Pulvo suite.
#include "startup.h"

#include <QApplication>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  pulvo::TStartup startup;
  if (!startup.Start()) return 1;
  return startup.Run();
}
