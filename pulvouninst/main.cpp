// PulvoUninst, the uninstaller of the Pulvo suite: removes the installation of its own folder.
#include "uninst_form.h"

#include "settings/bp_ini.h"
#include "ui/message_box.h"
#include "util/folders.h"
#include "util/translate.h"

#include <QApplication>
#include <QFileInfo>

int main(int argc, char* argv[]) {
  using namespace pulvo;
  QApplication application(argc, argv);
  InitTranslation(ExeDir() + QStringLiteral("LOCALE"));
  if (IsGuestUser()) {
    ShowMessageBox(QFileInfo(QApplication::applicationFilePath()).fileName() + u' ' +
                       TranslateText("cannot be run under the \"Guest\" user account") + u'!',
                   TranslateText("Error"), MB_ICONERROR);
    return 1;
  }
  {
    // The language of the installation, from its settings file when the programs keep their settings there.
    TBPIni ini;
    ini.SetCommonSettings(false);
    ini.SetIniFileName(ExeDir() + QStringLiteral("pulvo.ini"));
    ini.SetSynchWithIniFile(false);
    ini.SetSynchWithIniFile(ini.genGetProfileBool(QStringLiteral("IniSinch"), QStringLiteral("SYSTEM"), true));
    UseLanguage(ini.genGetProfileString(QStringLiteral("Language"), QStringLiteral("SYSTEM"), QStringLiteral("en")));
  }
  QApplication::setApplicationName(QStringLiteral("Pulvo Uninstall"));
  TFrmMain window;
  if (window.Terminated) return 1;
  window.show();
  return QApplication::exec();
}
