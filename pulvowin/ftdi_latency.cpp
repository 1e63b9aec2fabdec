/*
 * Turns a COM port number into a Linux tty name and reads that device's latency timer from sysfs,
 * giving no value when a step of the lookup fails.
 */
#include "ftdi_latency.h"

#include <QFile>

namespace pulvo {

QString ComPortTtyName(int comPort) {
  // COM 3 gives ttyS2, COM 65 gives ttyUSB0 and COM 161 gives ttyACM0.
  if (comPort >= 1 && comPort <= 64) return QStringLiteral("ttyS%1").arg(comPort - 1);
  if (comPort >= 65 && comPort <= 160) return QStringLiteral("ttyUSB%1").arg(comPort - 65);
  if (comPort >= 161 && comPort <= 256) return QStringLiteral("ttyACM%1").arg(comPort - 161);
  return {};
}

std::optional<int> FtdiLatencyTimer(int comPort, const QString& sysfsRoot) {
  const QString tty = ComPortTtyName(comPort);
  if (tty.isEmpty()) return std::nullopt;
  QFile file(sysfsRoot + QStringLiteral("/class/tty/") + tty + QStringLiteral("/device/latency_timer"));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  bool ok = false;
  const int value = QString::fromLatin1(file.readAll()).trimmed().toInt(&ok);
  // Text that is no whole number counts as no timer, not as 0.
  if (!ok) return std::nullopt;
  return value;
}

}  // namespace pulvo
