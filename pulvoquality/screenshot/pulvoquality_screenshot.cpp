// Takes pictures of PulvoQuality's window before and after one reading on the monitor that COM port 200
// reaches (scripts/screenshot-pulvoquality points it at the simulator).
//
//   pulvoquality_screenshot <folder>
//
// Writes idle.png and reading.png into the folder. Exit code 0 when the reading was taken.
#include "ui/window_picture.h"
#include "qu_main_form.h"
#include "qu_startup.h"
#include "settings/bp_config.h"
#include "wait_change_form.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <cstdio>

namespace {

bool Save(QWidget* window, const QString& path) { return pulvo::SaveWindowPicture(window, path); }

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: pulvoquality_screenshot <folder>\n");
    return 2;
  }
  const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + u'/';
  QDir().mkpath(folder);
  if (!pulvo::StartQualityProgram()) return 1;
  pulvo::TFrmQuMain window;
  pulvo::ConnectQualityWindow(window);
  pulvo::TheWaitChangeForm().Services.ChooseInterface = [](const TInterfacePortFilter&, TPortDeviceType& kind,
                                                           int16_t& port) {
    kind = pdt_COM;
    port = 200;
    return true;
  };
  // At the size the program gives it on the screen of the run.
  window.show();
  Save(&window, folder + QStringLiteral("idle.png"));
  window.actMeasure->trigger();
  const bool measured = window.actRepeat->isEnabled();
  Save(&window, folder + QStringLiteral("reading.png"));
  pulvo::FreeWaitChangeForm();
  return measured ? 0 : 1;
}
