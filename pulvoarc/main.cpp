// PulvoArc, the archive merge tool of the Pulvo suite.
#include "arc_merge_wizard.h"

#include "settings/bp_config.h"
#include "settings/settings_batch.h"
#include "ui/desktop_style.h"
#include "ui/settings_errors.h"
#include "util/translate.h"

#include <QApplication>

// Prepares style, language and settings in that order, then shows the merge wizard and returns the
// event loop's exit code.
int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("PulvoArc"));
  pulvo::UseDesktopStyle();
  pulvo::InitTranslation();
  pulvo::ShowSettingsWriteErrorsInBoxes();
  {
    pulvo::TSettingsBatch batch;
    pulvo::LoadLanguageSettings();
    pulvo::UseLanguage(pulvo::LanguageCode);
    pulvo::LoadAllSettings();
  }
  // Constructed after the settings are loaded, because it fills its main folder field from
  // SystemOptions.ArcPath.
  pulvo::TfrmMain wizard;
  wizard.show();
  return QApplication::exec();
}
