// The web-socket client of the information-system link, over Qt WebSockets: it connects to the peer,
// upgrades the connection and sends one message and reads one answer at a time, on the caller's thread
// (its event loop keeps running while it waits; user input waits). Without KeepAlive every request runs
// on a connection of its own: connect, upgrade, one message, one answer, close.
#pragma once

#include "integrations/websocket_frame.h"

#include <QTcpSocket>
#include <QWebSocket>
#include <functional>
#include <memory>

namespace pulvo {

class TBPWebSockClient {
 public:
  TBPWebSockClient();
  ~TBPWebSockClient();

  QString Host;
  int Port = 0;
  int ResponseTimeOut = 5000;  // ms, for an answer
  int ConnectTimeOut = 5000;   // ms, for the TCP connection
  bool KeepAlive = false;
  std::function<void(const QString& line)> OnEventLog;

  // Error states: 0 none, 10 the connection could not be opened, 15 no answer to the upgrade request,
  // 20 no answer within the response time-out, 25 the upgrade was refused.
  int ErrorState = 0;
  void ResetErrState() { ErrorState = 0; }

  // A TCP connection to the peer (at once true when the client is connected); else error state 10. It
  // tells that the peer can be reached; the upgrade opens the web socket on a connection of its own.
  bool Connect();
  bool Connected() const;
  void Disconnect();
  // Opens the web socket; true when the peer switched protocols.
  bool SwitchToHandShake();
  // One request and its answer; empty when there was no connection, no upgrade or no answer in time.
  QString SendHSCommand(TPackDataType type, const QString& text, const QByteArray& data = {});

 private:
  void Log(const QString& line) {
    if (OnEventLog) OnEventLog(line);
  }

  // Made when first upgraded: a web socket brings the TLS backend (libcrypto) with it, which a start of the
  // program has no use for.
  QWebSocket& Socket();
  bool Open() const { return FSocket && FSocket->state() == QAbstractSocket::ConnectedState; }

  QTcpSocket FProbe;
  std::unique_ptr<QWebSocket> FSocket;
  TWorkMode FMode = wmHTTP;
  bool FReached = false;   // the peer took the connection (the upgrade request went out)
  QStringList FAnswers;    // messages received and not yet read
};

}  // namespace pulvo
