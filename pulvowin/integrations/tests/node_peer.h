// The outside peers of the integration tests: node programs on npm packages nobody here wrote (an HL7
// MLLP server, web-socket clients and servers), installed by peers/install-peers into the build folder
// on first use. Without node or the npm registry a test that needs them is skipped with the reason;
// under CI (CI=true) that is a failure instead.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>

namespace pulvo::test {

// The folder of the installed peers; empty reason when they are there.
inline const QString& NodePeersFolder() {
  static const QString folder = QStringLiteral(PULVO_NODE_PEERS);
  return folder;
}

inline QString NodePeersUnavailable() {
  static const QString reason = [] {
    QProcess install;
    install.start(QStringLiteral("flock"), {NodePeersFolder() + QStringLiteral(".lock"), QStringLiteral("sh"),
                                            QStringLiteral(PULVO_NODE_PEERS_SOURCE) + QStringLiteral("/install-peers"),
                                            NodePeersFolder()});
    if (!install.waitForFinished(400000) || install.exitCode() != 0)
      return QStringLiteral("installing the test peers failed: ") + QString::fromLocal8Bit(install.readAllStandardError());
    QFile marker(NodePeersFolder() + QStringLiteral("/unavailable"));
    if (marker.open(QIODevice::ReadOnly)) return QString::fromUtf8(marker.readAll()).trimmed();
    return QString();
  }();
  return reason;
}

#define REQUIRE_NODE_PEERS()                                                                       \
  do {                                                                                             \
    const QString why_ = ::pulvo::test::NodePeersUnavailable();                                    \
    if (!why_.isEmpty()) {                                                                         \
      if (qEnvironmentVariable("CI") == QLatin1String("true")) FAIL() << why_.toStdString();       \
      GTEST_SKIP() << "outside test peers unavailable: " << why_.toStdString();                   \
    }                                                                                              \
  } while (0)

// One node peer: started with its script and arguments; it prints "port N" when it listens, and one JSON
// object per line for what it saw.
class TNodePeer {
 public:
  TNodePeer(const QString& script, const QStringList& arguments) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("NODE_PATH"), NodePeersFolder() + QStringLiteral("/node_modules"));
    FProcess.setProcessEnvironment(env);
    FProcess.setProcessChannelMode(QProcess::SeparateChannels);
    FProcess.start(QStringLiteral("node"), QStringList{NodePeersFolder() + u'/' + script} + arguments);
  }
  ~TNodePeer() {
    FProcess.kill();
    FProcess.waitForFinished(2000);
  }

  // The port it listens on (0 when it did not say within 10 s).
  quint16 Port() {
    const QByteArray line = WaitForLine([](const QByteArray& l) { return l.startsWith("port "); }, 10000);
    return line.isEmpty() ? 0 : static_cast<quint16>(line.mid(5).trimmed().toUInt());
  }
  // The next JSON line, waiting up to ms milliseconds while the event loop runs.
  QJsonObject NextObject(int ms = 10000) {
    const QByteArray line = WaitForLine([](const QByteArray& l) { return l.startsWith('{'); }, ms);
    return QJsonDocument::fromJson(line).object();
  }
  QString ErrorText() { return QString::fromUtf8(FProcess.readAllStandardError()); }
  QProcess& Process() { return FProcess; }

 private:
  template <typename Match>
  QByteArray WaitForLine(Match match, int ms) {
    const QDeadlineTimer deadline(ms);
    while (true) {
      while (FProcess.canReadLine()) {
        const QByteArray line = FProcess.readLine().trimmed();
        if (match(line)) return line;
        FPending << line;
      }
      for (qsizetype i = 0; i < FPending.size(); ++i) {
        if (match(FPending[i])) return FPending.takeAt(i);
      }
      if (deadline.hasExpired() || FProcess.state() == QProcess::NotRunning) return {};
      FProcess.waitForReadyRead(20);
      QCoreApplication::processEvents();
    }
  }

  QProcess FProcess;
  QList<QByteArray> FPending;
};

}  // namespace pulvo::test
