#include "integrations/websocket_client.h"

#include "integrations/event_wait.h"

namespace pulvo {

TBPWebSockClient::TBPWebSockClient() {
  QObject::connect(&FSocket, &QAbstractSocket::connected, [this] { Log(QStringLiteral("ClientTCP Connected")); });
  QObject::connect(&FSocket, &QAbstractSocket::disconnected, [this] {
    FMode = wmHTTP;
    Log(QStringLiteral("ClientTCP Disconnected"));
  });
}

TBPWebSockClient::~TBPWebSockClient() {
  // No log lines from a client being destroyed.
  QObject::disconnect(&FSocket, nullptr, nullptr, nullptr);
  FSocket.abort();
}

bool TBPWebSockClient::Connect() {
  ErrorState = 0;
  if (Connected()) return true;
  FSocket.abort();
  FBuffer.clear();
  FMode = wmHTTP;
  FSocket.connectToHost(Host, static_cast<quint16>(Port));
  WaitWithEvents([this] { return FSocket.state() == QAbstractSocket::ConnectedState ||
                                 FSocket.state() == QAbstractSocket::UnconnectedState; },
                 QDeadlineTimer(ConnectTimeOut));
  if (Connected()) return true;
  FSocket.abort();
  ErrorState = 10;
  return false;
}

void TBPWebSockClient::Disconnect() {
  if (FSocket.state() != QAbstractSocket::UnconnectedState) FSocket.disconnectFromHost();
  if (FSocket.state() != QAbstractSocket::UnconnectedState) FSocket.abort();
  FMode = wmHTTP;
  FBuffer.clear();
}

bool TBPWebSockClient::SwitchToHandShake() {
  ErrorState = 0;
  if (!Connect()) return false;
  const QByteArray address = Host.toUtf8() + ':' + QByteArray::number(Port);
  FSocket.write("GET ws://" + address + "/?encoding=text HTTP/1.1\r\nHost: " + address +
                "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: " + WebSocketKey() +
                "\r\nSec-WebSocket-Version: 13\r\n\r\n");
  const QString answer = ReadAnswer(ResponseTimeOut);
  if (!answer.isEmpty() && answer.section(u'\n', 0, 0).contains(QStringLiteral("101"))) {
    FMode = wmWS;
    Log(QStringLiteral("ClientTCP HandShake Mode is on"));
    return true;
  }
  ErrorState = answer.isEmpty() ? 15 : 25;
  Disconnect();
  Log(QStringLiteral("ClientTCP Error Switching to HandShake Mode"));
  return false;
}

QString TBPWebSockClient::SendHSCommand(TPackDataType type, const QString& text, const QByteArray& data) {
  QString result;
  if (!Connected() || FMode != wmWS) {
    const int saved = ErrorState;
    if (!SwitchToHandShake()) return result;
    ErrorState = saved;
  }
  ErrorState = 0;
  TRFC6455Pack pack;
  pack.FIN = 1;
  pack.DataType = type;
  pack.TData = text;
  pack.BData = data;
  FSocket.write(EncodePack(pack, true));
  result = ReadAnswer(-1);
  if (!KeepAlive) Disconnect();
  return result;
}

QString TBPWebSockClient::ReadAnswer(int timeout) {
  ErrorState = 0;
  const QDeadlineTimer deadline(timeout < 0 ? ResponseTimeOut : timeout);
  if (FMode == wmHTTP) {
    // The head of the answer ends with an empty line.
    WaitWithEvents([this] {
      FBuffer += FSocket.readAll();
      return FBuffer.contains("\r\n\r\n") || FSocket.state() != QAbstractSocket::ConnectedState;
    }, deadline);
    FBuffer += FSocket.readAll();
    if (FBuffer.isEmpty()) {
      ErrorState = 20;
      return {};
    }
    const qsizetype end = FBuffer.indexOf("\r\n\r\n");
    const QByteArray head = end < 0 ? FBuffer : FBuffer.left(end + 4);
    FBuffer.remove(0, head.size());
    return QString::fromUtf8(head);
  }
  // One whole data frame; control frames on the way are passed over.
  TRFC6455Pack frame;
  bool got = false;
  WaitWithEvents([&] {
    FBuffer += FSocket.readAll();
    while (true) {
      const qsizetype used = DecodePack(frame, FBuffer, pdtUNKN);
      if (!frame.Eof) break;
      FBuffer.remove(0, used);
      if (frame.DataType != pdtCOMM) return got = true;
      if (frame.Command == pcCLOSE) return true;
    }
    return FSocket.state() != QAbstractSocket::ConnectedState;
  }, deadline);
  if (!got) {
    ErrorState = 20;
    return {};
  }
  return frame.TData;
}

}  // namespace pulvo
