// The web-socket client of the information-system link: it connects to the peer, upgrades the connection
// and sends one message and reads one answer at a time, on the caller's thread (its event loop keeps
// running while it waits; user input waits). Without KeepAlive every request runs on a connection of its
// own: connect, upgrade, one message, one answer, close.
#pragma once

#include "integrations/websocket_frame.h"

#include <QTcpSocket>
#include <functional>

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

  // True when connected (at once when it already is); else error state 10.
  bool Connect();
  bool Connected() const { return FSocket.state() == QAbstractSocket::ConnectedState; }
  void Disconnect();
  // Sends the upgrade request and reads the answer; true when the peer switched protocols.
  bool SwitchToHandShake();
  // One request and its answer; empty when there was no connection, no upgrade or no answer in time.
  QString SendHSCommand(TPackDataType type, const QString& text, const QByteArray& data = {});

 private:
  void Log(const QString& line) {
    if (OnEventLog) OnEventLog(line);
  }
  // The first answer within the time-out (negative: ResponseTimeOut): in web-socket mode the text of one
  // whole frame, before the upgrade the HTTP head.
  QString ReadAnswer(int timeout);

  QTcpSocket FSocket;
  TWorkMode FMode = wmHTTP;
  QByteArray FBuffer;
};

}  // namespace pulvo
