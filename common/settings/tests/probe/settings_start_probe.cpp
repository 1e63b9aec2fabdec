// A program's start as far as the settings go, for the tests that need a process of its own (its own
// session language, its own folder as the installation): the language and every setting read and written
// back in one batch, as the start-up does. It prints what the user would see of a few settings.
#include "settings/bp_config.h"
#include "settings/settings_batch.h"

#include <cstdio>

int main() {
  using namespace pulvo;
  {
    TSettingsBatch batch;
    LoadLanguageSettings();
    LoadAllSettings();
    SaveAllSettings();
    SaveInterfaceSettings();
  }
  const QString seen = QStringLiteral("Language=%1\nHL7RemoteHost=%2\nHL7RemotePort=%3\nAutoSearchUSB=%4\n")
                           .arg(LanguageCode, HL7Settings.HL7RemoteHost)
                           .arg(HL7Settings.HL7RemotePort)
                           .arg(SystemOptions.AutoSearchUSB ? 1 : 0);
  std::fputs(seen.toUtf8().constData(), stdout);
  return UnsavedSettingsFiles().isEmpty() ? 0 : 1;
}
