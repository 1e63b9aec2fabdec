// The pictures of the monitor exchange, drawn in code: a picture per interface kind for the lists, the
// large monitor pictures of the simple interface view, and the monitor picture of the exchange wizard.
#pragma once

#include <sfygox/sfygox_enums.h>

#include <QPixmap>

namespace pulvo {

// The small picture of an interface kind (COM, FTDI, Bluetooth, memory card, HID); none for pdt_None.
QPixmap InterfaceKindIcon(TPortDeviceType kind, int size);

// The large pictures of the simple view, by index: 0 a memory card; 1, 2, 3 a monitor of the older
// generations (not selected, selected, no answer); 4, 5, 6 the same for the newest generation.
inline constexpr int kMonitorPictureCount = 7;
QPixmap MonitorPicture(int index, int size);

// The wizard's picture of a monitor with its cuff, filling the size.
QPixmap ExchangePicture(QSize size);

}  // namespace pulvo
