// PulvoCompare, the comparison of two monitoring records of one patient.
#include "compare_start.h"

#include <QApplication>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  pulvo::TStartup startup(pulvo::compare::CompareServices(), pulvo::compare::CompareVariant());
  if (!startup.Start()) return 1;
  return startup.Run();
}
