// setup_probe: Setup as the package's test meets it on a machine, in the places its environment names
// (XDG_DATA_DIRS, XDG_CONFIG_DIRS, PULVO_MACHINE_CONFIG_DIR ... below a scratch root; dpkg's database by
// DPKG_ADMINDIR). Every message box is written to the standard error and answered Yes.
//   setup_probe start <setup folder>
//       Setup's start with the language "en": 0 when its installation window opens, 3 when it refuses.
//   setup_probe install <setup folder> <program folder>
//       Setup's installation for every user from its window ("Install" with every component): 0 when it
//       succeeds.
#include "component_selection.h"
#include "setup_files.h"
#include "setup_form.h"
#include "setup_start.h"
#include "ui/message_box.h"

#include <QApplication>
#include <QLineEdit>

#include <cstdio>

int main(int argc, char* argv[]) {
  using namespace pulvo;
  QApplication application(argc, argv);
  const QStringList arguments = QApplication::arguments();
  SetMessageBoxHandler([](QWidget*, const QString& text, const QString& caption, unsigned) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
    return IDYES;
  });
  if (arguments.size() == 3 && arguments[1] == QLatin1String("start")) {
    TSetupStart start(arguments[2]);
    if (!start.Start({QStringLiteral("en")})) return 3;
    return start.InstallWindow() ? 0 : 1;
  }
  if (arguments.size() == 4 && arguments[1] == QLatin1String("install")) {
    TSetupContext context;
    context.setupDir = arguments[2];
    context.language = QStringLiteral("en");
    context.machine = true;
    context.fileList = ProgramFileList();
    TForm1 form(context);
    form.FolderEdit->setText(arguments[3]);
    form.SelectComponents = [](TExtComponentArr& rows) {
      for (TExtComponentRec& row : rows) row.NeedToInstall = row.NeedToSelect;
      return true;
    };
    form.Button2Click();
    return form.Success ? 0 : 1;
  }
  std::fprintf(stderr, "usage: setup_probe start <setup folder> | install <setup folder> <program folder>\n");
  return 2;
}
