// ArvGenerator, the vascular exam generator of the Pulvo suite: marks the readings of an existing
// monitoring record as arm or ankle measurements and writes the record's vascular side file.
#include "arv_generator_form.h"
#include "settings/bp_config.h"
#include "settings/settings_batch.h"
#include "ui/desktop_style.h"
#include "util/translate.h"

#include <QApplication>
#include <memory>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  pulvo::UseDesktopStyle();
  pulvo::InitTranslation();
  {
    pulvo::TSettingsBatch batch;
    pulvo::LoadLanguageSettings();
    pulvo::UseLanguage(pulvo::LanguageCode);
    pulvo::LoadAllSettings();
  }
  QApplication::setApplicationName(QStringLiteral("ArvGenerator"));
  pulvo::TfrArvGeneratorMain window;
  window.show();
  return QApplication::exec();
}
