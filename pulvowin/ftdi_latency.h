// The latency timer of an FTDI USB-serial adapter behind a COM port, which the serial link wants at 1 ms.
// The kernel's FTDI driver shows it in sysfs ("latency_timer" of the tty's device); a port that is no
// such adapter has none.
#pragma once

#include <QString>
#include <optional>

namespace pulvo {

// The tty name of COM port n: ttyS i is COM 1+i, ttyUSB i COM 65+i, ttyACM i COM 161+i; empty outside.
QString ComPortTtyName(int comPort);

// The adapter's latency timer in milliseconds; none when the port has no FTDI adapter behind it.
std::optional<int> FtdiLatencyTimer(int comPort, const QString& sysfsRoot = QStringLiteral("/sys"));

}  // namespace pulvo
