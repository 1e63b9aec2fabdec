// PulvoQuality, the quality-check program of the Pulvo suite: one live reading on a connected monitor with
// its values, curves and signals. "/singlemode" as the first argument switches its single mode on.
#include "qu_main_form.h"
#include "qu_startup.h"
#include "wait_change_form.h"

#include <QApplication>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  if (!pulvo::StartQualityProgram()) return 1;
  pulvo::TFrmQuMain window;
  pulvo::SetSingleMode(pulvo::ParseSingleMode(QApplication::arguments().mid(1)));
  pulvo::TheWaitChangeForm();
  pulvo::ConnectQualityWindow(window);
  window.show();
  const int code = QApplication::exec();
  pulvo::FreeWaitChangeForm();
  return code;
}
