// Arvelo, the vascular-stiffness program of the Pulvo suite: arm and ankle measurements taken with the
// monitor, evaluated into stiffness, augmentation, ankle-brachial and vascular-age results with a report.
#include "arv_startup.h"

#include <QApplication>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  pulvo::TArvStartup startup;
  if (!startup.Start()) return 1;
  return startup.Run(QApplication::arguments().mid(1));
}
