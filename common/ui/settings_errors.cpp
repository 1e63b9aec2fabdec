/*
 * Connects failed settings writes to an error box: the handler receives file name and reason, and
 * SettingsWriteErrorText makes them into one message.
 */
#include "ui/settings_errors.h"

#include "settings/settings_batch.h"
#include "ui/message_box.h"
#include "util/translate.h"

#include <QDir>

namespace pulvo {

QString SettingsWriteErrorText(const QString& fileName, const QString& reason) {
  return TranslateText("The settings cannot be saved to the file") + QStringLiteral(":\n") +
         QDir::toNativeSeparators(fileName) + QStringLiteral("\n(") + reason + QStringLiteral(").\n\n") +
         TranslateText("The program goes on with the settings as they are set now and saves them again with the "
                       "next change.");
}

// Call this before the first batch whose failures the user should see, since it only installs the
// handler.
void ShowSettingsWriteErrorsInBoxes() {
  SetSettingsWriteErrorHandler(
      [](const QString& fileName, const QString& reason) { ShowErrorBox(SettingsWriteErrorText(fileName, reason)); });
}

}  // namespace pulvo
