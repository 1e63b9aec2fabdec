// Pulvoview, the viewer of monitoring records of the Pulvo suite.
#include "viewer_start.h"

#include <QApplication>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  const pulvo::TViewerCommandLine commandLine = pulvo::ParseViewerCommandLine(QApplication::arguments().mid(1));
  pulvo::TStartup startup(pulvo::TStartupServices::Default(), pulvo::ViewerVariant(commandLine));
  if (!startup.Start()) return 1;
  return startup.Run();
}
