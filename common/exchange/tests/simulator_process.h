// The monitor simulator program serving one monitor on a pseudo-terminal for the length of a test, with a
// COM port of the device library pointed at it (SFYGOX_COM_PORTS).
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace pulvo::test {

class SimulatorProcess {
 public:
  // Starts the program with its arguments and points the COM port at the device path it prints.
  bool Start(const QString& program, const QStringList& arguments, int comPort) {
    FProcess.start(program, arguments);
    if (!FProcess.waitForStarted(5000) || !FProcess.waitForReadyRead(5000)) return false;
    const QString path = QString::fromUtf8(FProcess.readLine()).trimmed();
    if (path.isEmpty()) return false;
    qputenv("SFYGOX_COM_PORTS", QStringLiteral("%1=%2").arg(comPort).arg(path).toUtf8());
    return true;
  }
  ~SimulatorProcess() {
    qunsetenv("SFYGOX_COM_PORTS");
    FProcess.terminate();
    FProcess.waitForFinished(3000);
  }

 private:
  QProcess FProcess;
};

}  // namespace pulvo::test
