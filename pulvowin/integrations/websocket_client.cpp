/*
 * Sends one request and reads one answer at a time over a web socket, turning Qt's signals into
 * waits. The signal handlers record state (received messages, whether the peer was reached, the
 * mode), and the methods wait with events until that state or a time-out lets them go on. A send
 * upgrades by itself when no web socket is open, so Connect need not come first; its probe
 * connection is dropped before the upgrade.
 */
#include "integrations/websocket_client.h"

#include "integrations/event_wait.h"

namespace pulvo {

TBPWebSockClient::TBPWebSockClient() {
  QObject::connect(&FProbe, &QAbstractSocket::connected, [this] { Log(QStringLiteral("ClientTCP Connected")); });
}

TBPWebSockClient::~TBPWebSockClient() {
  // No log lines from a client being destroyed.
  if (FSocket) {
    QObject::disconnect(FSocket.get(), nullptr, nullptr, nullptr);
    FSocket->abort();
  }
  QObject::disconnect(&FProbe, nullptr, nullptr, nullptr);
  FProbe.abort();
}

QWebSocket& TBPWebSockClient::Socket() {
  // The handlers are attached once, with the socket; attaching them again on reuse would store
  // each answer twice.
  if (FSocket) return *FSocket;
  FSocket = std::make_unique<QWebSocket>();
  QWebSocket* socket = FSocket.get();
  QObject::connect(socket, &QWebSocket::connected, [this] { Log(QStringLiteral("ClientTCP Connected")); });
  QObject::connect(socket, &QWebSocket::disconnected, [this] {
    // The mode is wmWS only after a completed upgrade, so an attempt that fails logs no
    // disconnect.
    if (FMode == wmWS) Log(QStringLiteral("ClientTCP Disconnected"));
    FMode = wmHTTP;
  });
  QObject::connect(socket, &QWebSocket::bytesWritten, [this] { FReached = true; });
  QObject::connect(socket, &QWebSocket::textMessageReceived, [this](const QString& text) { FAnswers << text; });
  QObject::connect(socket, &QWebSocket::binaryMessageReceived,
                   [this](const QByteArray& data) { FAnswers << QString::fromUtf8(data); });
  return *socket;
}

bool TBPWebSockClient::Connected() const { return Open() || FProbe.state() == QAbstractSocket::ConnectedState; }

bool TBPWebSockClient::Connect() {
  ErrorState = 0;
  if (Connected()) return true;
  FProbe.abort();
  FProbe.connectToHost(Host, static_cast<quint16>(Port));
  // A refused connection returns to UnconnectedState, which ends the wait before the time-out.
  WaitWithEvents([this] { return FProbe.state() == QAbstractSocket::ConnectedState ||
                                 FProbe.state() == QAbstractSocket::UnconnectedState; },
                 QDeadlineTimer(ConnectTimeOut));
  if (FProbe.state() == QAbstractSocket::ConnectedState) return true;
  FProbe.abort();
  ErrorState = 10;
  return false;
}

void TBPWebSockClient::Disconnect() {
  FProbe.abort();
  if (FSocket && FSocket->state() != QAbstractSocket::UnconnectedState) {
    FSocket->close();
    // The peer gets up to a second to finish the close; the abort then drops whatever is left.
    WaitWithEvents([this] { return FSocket->state() == QAbstractSocket::UnconnectedState; }, QDeadlineTimer(1000));
    FSocket->abort();
  }
  FMode = wmHTTP;
  FAnswers.clear();
}

bool TBPWebSockClient::SwitchToHandShake() {
  ErrorState = 0;
  FProbe.abort();
  QWebSocket& socket = Socket();
  socket.abort();
  FAnswers.clear();
  FReached = false;
  bool failed = false;
  const QMetaObject::Connection error =
      QObject::connect(&socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), [&failed](QAbstractSocket::SocketError) { failed = true; });
  socket.open(QUrl(QStringLiteral("ws://%1:%2/?encoding=text").arg(Host).arg(Port)));
  // First the connection (it stands once the socket has a local port or the request went out), then the
  // answer to the upgrade request.
  const auto done = [&] { return failed || socket.state() == QAbstractSocket::ConnectedState; };
  // Each phase has its own time-out, so with the defaults an upgrade may take up to about 10
  // seconds.
  WaitWithEvents(
      [&] {
        if (socket.localPort() != 0) FReached = true;
        return done() || FReached;
      },
      QDeadlineTimer(ConnectTimeOut));
  if (FReached) WaitWithEvents(done, QDeadlineTimer(ResponseTimeOut));
  // The handler writes to the local variable failed, so it must be gone before this method
  // returns.
  QObject::disconnect(error);
  if (!failed && socket.state() == QAbstractSocket::ConnectedState) {
    FMode = wmWS;
    Log(QStringLiteral("ClientTCP HandShake Mode is on"));
    return true;
  }
  // Refused at once, or no connection in time: 10; connected but refused (an HTTP status other than 101, a
  // wrong accept value): 25; connected and never answered: 15.
  ErrorState = !FReached ? 10 : failed ? 25 : 15;
  socket.abort();
  FMode = wmHTTP;
  Log(QStringLiteral("ClientTCP Error Switching to HandShake Mode"));
  return false;
}

QString TBPWebSockClient::SendHSCommand(TPackDataType type, const QString& text, const QByteArray& data) {
  if (!Open() || FMode != wmWS) {
    if (!SwitchToHandShake()) return {};
  }
  ErrorState = 0;
  // On a kept connection, a late answer to an earlier request would otherwise be taken for this
  // one's.
  FAnswers.clear();
  if (type == pdtBIN)
    FSocket->sendBinaryMessage(data);
  else
    FSocket->sendTextMessage(text);
  // A connection that closes also ends the wait; an answer that came before the close still
  // counts, while a close without one gives error 20 like a time-out.
  const bool answered = WaitWithEvents(
      [this] { return !FAnswers.isEmpty() || FSocket->state() != QAbstractSocket::ConnectedState; },
      QDeadlineTimer(ResponseTimeOut)) && !FAnswers.isEmpty();
  // Taken before Disconnect, which clears the list. An empty message is an answer too: the result
  // is then empty but ErrorState stays 0.
  const QString result = answered ? FAnswers.takeFirst() : QString();
  if (!answered) ErrorState = 20;
  if (!KeepAlive) Disconnect();
  return result;
}

}  // namespace pulvo
