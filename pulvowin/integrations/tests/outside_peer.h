// The outside peers of the integration tests: programs on packages nobody here wrote, all of them Debian
// packages, so the tests need no network: web-socket clients and servers on the "ws" package under node
// (node-ws) and a client on Python's websockets package (python3-websockets), an HL7 MLLP server on
// Python's hl7 package (python3-hl7), a DICOM reader on pydicom (python3-pydicom); hostile peers of the
// test's own in plain Python (dicom_silent_peer.py, hl7_flood.py, ws_ping_flood.py). A test whose peer's interpreter
// or package is missing is skipped with the reason; under CI (CI=true) that is a failure instead.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <gtest/gtest.h>

namespace pulvo::test {

// How a peer script runs: its interpreter and environment, and a probe that loads the peer's package.
struct TPeerRuntime {
  QString Program;
  QStringList Probe;
  QString Packages;  // the Debian packages that bring interpreter and package
  QProcessEnvironment Environment;
};

inline TPeerRuntime PeerRuntime(const QString& script) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (script.endsWith(QLatin1String(".js"))) {
    // Debian's node modules live here; a node built elsewhere does not look there by itself, and no other
    // folder may lend the peer a "ws" of another make.
    env.insert(QStringLiteral("NODE_PATH"), QStringLiteral("/usr/share/nodejs"));
    return {QStringLiteral("node"), {QStringLiteral("-e"), QStringLiteral("require('ws')")},
            QStringLiteral("nodejs, node-ws"), env};
  }
  // The system's Python with the system's packages, whichever Python or module path the environment names.
  env.remove(QStringLiteral("PYTHONPATH"));
  env.remove(QStringLiteral("PYTHONHOME"));
  env.insert(QStringLiteral("PYTHONNOUSERSITE"), QStringLiteral("1"));
  const QString python = QStringLiteral("/usr/bin/python3");
  if (script.startsWith(QLatin1String("ws_")))
    return {python, {QStringLiteral("-c"), QStringLiteral("import websockets.client")}, QStringLiteral("python3, python3-websockets"), env};
  if (script == QLatin1String("dicom_read.py"))
    return {python, {QStringLiteral("-c"), QStringLiteral("import pydicom")}, QStringLiteral("python3, python3-pydicom"), env};
  if (!script.startsWith(QLatin1String("hl7_peer")))
    return {python, {QStringLiteral("-c"), QStringLiteral("import socket")}, QStringLiteral("python3"), env};
  return {python, {QStringLiteral("-c"), QStringLiteral("import hl7.mllp")}, QStringLiteral("python3, python3-hl7"), env};
}

// Why the script's peer cannot run here; empty when it can. Probed once per interpreter.
inline QString PeerUnavailable(const QString& script) {
  static QHash<QString, QString> reasons;
  const TPeerRuntime runtime = PeerRuntime(script);
  const QString key = runtime.Program + runtime.Probe.join(u' ');
  if (const auto known = reasons.constFind(key); known != reasons.cend()) return *known;
  QProcess probe;
  probe.setProcessEnvironment(runtime.Environment);
  probe.start(runtime.Program, runtime.Probe);
  QString reason;
  if (!probe.waitForStarted(10000)) {
    reason = runtime.Program + QStringLiteral(" cannot be started");
  } else if (!probe.waitForFinished(30000)) {
    probe.kill();
    probe.waitForFinished(2000);
    reason = runtime.Program + QStringLiteral(" did not load the peer's package within 30 s");
  } else if (probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
    reason = runtime.Program + QStringLiteral(" cannot load the peer's package: ") +
             QString::fromLocal8Bit(probe.readAllStandardError()).trimmed().section(u'\n', -1);
  }
  if (!reason.isEmpty()) reason += QStringLiteral(" (Debian packages ") + runtime.Packages + u')';
  reasons.insert(key, reason);
  return reason;
}

#define REQUIRE_PEER(script)                                                                       \
  do {                                                                                             \
    const QString why_ = ::pulvo::test::PeerUnavailable(QString::fromUtf8(script));                \
    if (!why_.isEmpty()) {                                                                         \
      if (qEnvironmentVariable("CI") == QLatin1String("true")) FAIL() << why_.toStdString();       \
      GTEST_SKIP() << "outside test peer unavailable: " << why_.toStdString();                    \
    }                                                                                              \
  } while (0)

// One outside peer: started with its script (in the peers folder) and arguments; it prints "port N" when
// it listens, and one JSON object per line for what it saw.
class TOutsidePeer {
 public:
  TOutsidePeer(const QString& script, const QStringList& arguments) {
    const TPeerRuntime runtime = PeerRuntime(script);
    FProcess.setProcessEnvironment(runtime.Environment);
    FProcess.setProcessChannelMode(QProcess::SeparateChannels);
    FProcess.start(runtime.Program, QStringList{QStringLiteral(PULVO_PEERS) + u'/' + script} + arguments);
  }
  ~TOutsidePeer() {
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
