// The PACS of the DICOM tests: the Orthanc server (Debian package orthanc) started by the test on free
// loopback ports with a storage folder of its own, asked over its REST interface what it stored. Started
// "refusing", a Lua filter makes it answer every store with a failure status, as an archive that takes
// no such objects does. A test without Orthanc is skipped with the reason (a failure under CI=true).
#pragma once

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTimer>
#include <gtest/gtest.h>

namespace pulvo::test {

inline QString OrthancProgram() {
  return QStandardPaths::findExecutable(QStringLiteral("Orthanc"),
                                        {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
}

#define REQUIRE_ORTHANC()                                                                                      \
  do {                                                                                                       \
    if (::pulvo::test::OrthancProgram().isEmpty()) {                                                         \
      const char* why_ = "Orthanc is not installed (Debian package orthanc)";                                \
      if (qEnvironmentVariable("CI") == QLatin1String("true")) FAIL() << why_;                               \
      GTEST_SKIP() << "outside test peer unavailable: " << why_;                                             \
    }                                                                                                        \
  } while (0)

class TOrthancPeer {
 public:
  // Starts Orthanc with its files below the folder; Started() tells whether it answers.
  TOrthancPeer(const QString& folder, bool refusing) {
    QDir().mkpath(folder);
    const QString lua = folder + QStringLiteral("/refuse.lua");
    if (refusing) {
      QFile script(lua);
      script.open(QIODevice::WriteOnly);
      script.write("function ReceivedInstanceFilter(dicom, origin, info)\n"
                   "  error('this archive takes no such objects')\n"
                   "end\n");
    }
    // A port taken meanwhile by another process makes the server end at once: then other ports are tried.
    for (int attempt = 0; attempt < 3 && !FStarted; ++attempt) {
      DicomPort = FreePort();
      HttpPort = FreePort();
      QJsonObject config{{"Name", "PULVO-TEST-PACS"},
                         {"StorageDirectory", folder + QStringLiteral("/storage")},
                         {"IndexDirectory", folder + QStringLiteral("/storage")},
                         {"DicomAet", "PACS"},
                         {"DicomPort", int(DicomPort)},
                         {"HttpPort", int(HttpPort)},
                         {"RemoteAccessAllowed", false},
                         {"AuthenticationEnabled", false},
                         {"DicomCheckCalledAet", false},
                         {"HttpCompressionEnabled", false},
                         {"Plugins", QJsonArray()},
                         {"LuaScripts", refusing ? QJsonArray{lua} : QJsonArray()}};
      const QString configFile = folder + QStringLiteral("/orthanc.json");
      QFile file(configFile);
      file.open(QIODevice::WriteOnly | QIODevice::Truncate);
      file.write(QJsonDocument(config).toJson());
      file.close();
      FProcess.kill();
      FProcess.waitForFinished(2000);
      FProcess.setProcessChannelMode(QProcess::MergedChannels);
      FProcess.start(OrthancProgram(), {configFile});
      const QDeadlineTimer deadline(30000);
      while (!deadline.hasExpired() && FProcess.state() != QProcess::NotRunning) {
        if (Get(QStringLiteral("/system")).first == 200) {
          FStarted = true;
          break;
        }
        FProcess.waitForFinished(100);
      }
    }
  }
  ~TOrthancPeer() {
    FProcess.kill();
    FProcess.waitForFinished(5000);
  }
  bool Started() const { return FStarted; }
  QString Log() { return QString::fromUtf8(FProcess.readAll()); }

  // The files of the instances it stored, in no particular order.
  QList<QByteArray> StoredFiles() {
    QList<QByteArray> files;
    const QJsonArray ids = QJsonDocument::fromJson(Get(QStringLiteral("/instances")).second).array();
    for (const QJsonValue& id : ids) files << Get(QStringLiteral("/instances/") + id.toString() + QStringLiteral("/file")).second;
    return files;
  }

  quint16 DicomPort = 0;
  quint16 HttpPort = 0;

 private:
  static quint16 FreePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
  }
  // Status and body of a GET of the REST interface (status 0 when it did not answer within 5 s).
  std::pair<int, QByteArray> Get(const QString& path) {
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:") + QString::number(HttpPort) + path));
    QNetworkReply* reply = FNetwork.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    const int status = reply->isFinished() ? reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
    const QByteArray body = reply->isFinished() ? reply->readAll() : QByteArray();
    reply->abort();
    reply->deleteLater();
    return {status, body};
  }

  QProcess FProcess;
  QNetworkAccessManager FNetwork;
  bool FStarted = false;
};

}  // namespace pulvo::test
