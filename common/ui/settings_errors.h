// How the programs tell the user that a settings file could not be written: an error box that names the
// file and the system's reason, and says that the program goes on with the settings in memory.
#pragma once

#include <QString>

namespace pulvo {

// The text of the box.
QString SettingsWriteErrorText(const QString& fileName, const QString& reason);
// Shows every settings file that the end of a settings batch could not write in an error box.
void ShowSettingsWriteErrorsInBoxes();

}  // namespace pulvo
