/*
 * Prepares the process and joins the window to the measurement dialog. StartQualityProgram needs
 * an existing QApplication and must come before the window, whose constructor already translates
 * its texts. ConnectQualityWindow then supplies the window's RunMeasurement, which uses the one
 * shared dialog.
 */
#include "qu_startup.h"

#include "qu_main_form.h"
#include "settings/bp_config.h"
#include "settings/bp_ini.h"
#include "settings/settings_batch.h"
#include "ui/desktop_style.h"
#include "ui/message_box.h"
#include "ui/settings_errors.h"
#include "util/translate.h"
#include "wait_change_form.h"

#include <QApplication>
#include <QFileInfo>
#include <sfygox/sfygox.h>

namespace pulvo {

bool StartQualityProgram() {
  UseDesktopStyle();
  ::InitBTLib();
  ::InitHIDLib();
  InitTranslation();
  // Translation is set up before this check because the message needs it; a refused start returns
  // before settings are loaded or saved.
  if (IsGuestUser()) {
    ShowMessageBox(QFileInfo(QCoreApplication::applicationFilePath()).fileName() + u' ' +
                       TranslateText("cannot be run under the \"Guest\" user account") + u'!',
                   TranslateText("Error"), MB_ICONERROR);
    return false;
  }
  ShowSettingsWriteErrorsInBoxes();
  {
    TSettingsBatch batch;
    LoadLanguageSettings();
    UseLanguage(LanguageCode);
    LoadAllSettings();
    SaveAllSettings();
  }
  QApplication::setApplicationName(QStringLiteral("PulvoQual"));
  return true;
}

void ConnectQualityWindow(TFrmQuMain& window) {
  window.RunMeasurement = [](bool reopen) {
    TWaitChangeForm& dialog = TheWaitChangeForm();
    dialog.SingleMode = SingleMode();
    // "Measure" hands an empty programming record, so that an open monitor is closed and opened anew.
    TBPInfoLib record;
    // The record is local, so its address holds just for this call; "Repeat" passes null instead.
    return ExecuteWaitChangeForm(QString(), reopen ? &record : nullptr,
                                 [](TWaitChangeForm& f) { return f.RunQltMonitorExch(); });
  };
}

}  // namespace pulvo
