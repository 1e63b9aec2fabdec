// The start of the quality-check program PulvoQuality: the device library's Bluetooth and HID transports,
// the refusal of the guest account, translation, language and settings, then the window with its
// measurement dialog.
#pragma once

#include <QStringList>

namespace pulvo {

class TFrmQuMain;

// Everything up to the message loop; false when the program must end (the guest account).
bool StartQualityProgram();
// Puts the measurement dialog's quality flow behind the window's measurement.
void ConnectQualityWindow(TFrmQuMain& window);

}  // namespace pulvo
