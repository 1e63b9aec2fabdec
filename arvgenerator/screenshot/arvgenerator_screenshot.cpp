// Takes a picture of ArvGenerator's window as the user sees it with a record loaded, its first readings
// marked as ankle measurements, in the language of the settings.
//
//   arvgenerator_screenshot <record.kvf> <picture.png>
#include "arv_generator_form.h"

#include "settings/bp_config.h"
#include "ui/desktop_style.h"
#include "ui/message_box.h"
#include "ui/screenshot_support.h"
#include "util/translate.h"

#include <QApplication>
#include <QTreeWidget>
#include <cstdio>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: arvgenerator_screenshot <record.kvf> <picture.png>\n");
    return 2;
  }
  pulvo::UseDesktopStyle();
  pulvo::InitTranslation();
  pulvo::PrintMessageBoxes(pulvo::IDYES);
  pulvo::LoadLanguageSettings();
  pulvo::UseLanguage(pulvo::LanguageCode);
  pulvo::LoadAllSettings();
  pulvo::TfrArvGeneratorMain window;
  if (!window.LoadKVF(QString::fromLocal8Bit(argv[1]))) return 1;
  for (int row = 0; row < 3 && row < window.lvKVF->topLevelItemCount(); ++row) window.ToggleRow(row);
  window.show();
  return pulvo::SaveWindowPicture(&window, QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
