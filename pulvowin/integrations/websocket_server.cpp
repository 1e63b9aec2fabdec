#include "integrations/websocket_server.h"

#include "integrations/peer_user.h"

#include <QCryptographicHash>
#include <QLocalSocket>
#include <QMutex>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>
#include <QWebSocketServer>
#include <sys/socket.h>
#include <unistd.h>

namespace pulvo {

bool WebSockPeerAllowed(const TWebSockAccess& access, const QByteArray& target,
                        const QList<std::pair<QByteArray, QByteArray>>& headers, bool loopback,
                        std::optional<uid_t> peerUser, uid_t ownUser) {
  QByteArray origin;
  QByteArray bearer;
  for (const auto& [name, value] : headers) {
    if (name == "origin") origin = value.trimmed();
    if (name == "authorization" && value.trimmed().toLower().startsWith("bearer "))
      bearer = value.trimmed().mid(7).trimmed();
  }
  if (!access.Token.isEmpty()) {
    const qsizetype query = target.indexOf('?');
    const QString presented =
        query < 0 ? QString()
                  : QUrlQuery(QString::fromUtf8(target.mid(query + 1))).queryItemValue(QStringLiteral("token"),
                                                                                       QUrl::FullyDecoded);
    const QByteArray expected = QCryptographicHash::hash(access.Token.toUtf8(), QCryptographicHash::Sha256);
    // Compared as digests, so the time taken does not tell how much of a guess was right.
    for (const QByteArray& candidate : {presented.toUtf8(), bearer}) {
      if (!candidate.isEmpty() && QCryptographicHash::hash(candidate, QCryptographicHash::Sha256) == expected)
        return true;
    }
    return false;
  }
  // Without a token: only this machine, and on it only the programs of the user running the server (another
  // account's program, a page in another account's browser, a peer whose owner the kernel does not tell).
  if (!loopback || !peerUser || *peerUser != ownUser) return false;
  if (origin.isEmpty()) return true;
  for (const QString& allowed : access.Origins)
    if (allowed.trimmed().compare(QString::fromUtf8(origin), Qt::CaseInsensitive) == 0) return true;
  return false;
}

namespace {

// The longest request head a peer may send; its socket's quarter of the peer's bound holds it whole.
constexpr qint64 kMaxRequestHead = 16384;
static_assert(kMinPeerBytes / 4 > kMaxRequestHead);
// The system's send buffer of a peer's socket (which the system doubles). Left to itself the system grows
// it to megabytes for a peer that does not read, out of the server's count; kept small, what waits for a
// peer waits where the bound sees it, whatever the machine's network settings.
constexpr int kSystemSendBuffer = 64 * 1024;

// Whether an upgrade request is one RFC 6455 (section 4.2.1) lets a server take: GET over HTTP/1.1, the
// upgrade to "websocket", a key of 16 bytes in base64 and version 13.
bool ValidUpgrade(const QList<QByteArray>& requestLine, const std::function<QByteArray(const char*)>& header) {
  if (requestLine.size() != 3 || requestLine[0] != "GET" || !requestLine[2].startsWith("HTTP/1.1")) return false;
  if (header("upgrade").trimmed().toLower() != "websocket") return false;
  const QByteArray key = header("sec-websocket-key").trimmed();
  const auto decoded = QByteArray::fromBase64Encoding(key, QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded || decoded.decoded.size() != 16) return false;
  return header("sec-websocket-version").trimmed() == "13";
}

}  // namespace

// ---- One connection --------------------------------------------------------------------------------
//
// Until its request head is whole the connection reads it (without taking it off the socket) and decides.
// A peer let in is joined to Qt WebSockets through a socket pair: every byte the peer sends passes the
// frame gate on its way in, every byte Qt sends goes out as it is.
//
// What the connection holds for its peer stays within the peer's bound: a quarter of it in the peer's
// socket (Qt reads no further from the system while that much waits), a quarter on its way through the
// socket pair (the peer's socket is read on only as that drains, so a peer cannot send faster than Qt
// decodes), half waiting to be sent to the peer. Nothing more of what a peer sends goes on to Qt while a
// quarter waits to be sent to it, so that a peer is answered no faster than it takes its answers; one
// that takes nothing of them within the close time-out, or lets more than half wait, is cut off. Beyond
// the count are the system's small buffers of the sockets and what Qt's decoder holds of an unfinished
// frame or message, which MaxBufferedBytes bounds for all connections together.

class TWebSockConnection : public QObject {
 public:
  TWebSockConnection(QTcpSocket* socket, TBPWebSockServer& owner, TWebSockListener& listener, bool loopback);
  ~TWebSockConnection() override;

  bool Established() const { return FWebSocket != nullptr; }
  bool Closing() const { return FClosed; }
  qint64 Pending() const { return FGate.Pending(); }
  // What the connection holds for its peer: what the peer sent that has not reached Qt's decoder yet (in
  // the peer's socket and on its way through the socket pair), and what waits to be sent to the peer.
  qint64 Held() const {
    return FSocket->bytesAvailable() + (FRelay ? FRelay->bytesToWrite() : 0) + FSocket->bytesToWrite();
  }
  // Ends the connection at once.
  void Abort();

 private:
  void Log(const QString& line) {
    if (FOwner.OnEventLog) FOwner.OnEventLog(line);
  }
  void Receive();
  void ReceiveRequest();
  void Refuse(const QByteArray& status, const QString& why);
  bool JoinProtocol();
  // Moves what the peer sent on towards Qt's decoder, as much as its quarter on the way there takes,
  // unless a quarter waits to be sent to the peer.
  void Pump();
  // The peer took some of what waits for it.
  void Taken();
  void CutOff(qint64 unsent);
  void Relay(const QByteArray& bytes);
  // Sends on what Qt wrote for the peer; a peer that lets more than its half wait is cut off.
  void SendOn();
  void Fail(quint16 code, const QString& why);
  // Ends the connection once the peer has taken what is still to be sent, or cuts it off when it does not
  // within the close time-out.
  void CloseGently();
  void Upgraded();

  QTcpSocket* FSocket;
  TBPWebSockServer& FOwner;
  TWebSockListener& FListener;
  bool FLoopback;
  qint64 FQuarter;  // of the peer's bound
  bool FClosed = false;
  bool FJoined = false;
  QTimer FHandshakeTimer;
  QTimer FCloseTimer;
  QTimer FTakeTimer;  // runs while a quarter waits to be sent to the peer
  TFrameGate FGate;
  QLocalSocket* FRelay = nullptr;               // our end of the socket pair
  QPointer<QTcpSocket> FInner;                  // Qt's end
  std::unique_ptr<QWebSocketServer> FProtocol;  // Qt's handshake for this connection
  QWebSocket* FWebSocket = nullptr;
};

// ---- The listener on the server's thread -------------------------------------------------------------

class TWebSockListener : public QObject {
 public:
  explicit TWebSockListener(TBPWebSockServer& owner) : FOwner(owner) {}

  bool Listen(const QHostAddress& address, quint16 port, quint16& bound) {
    FServer = new QTcpServer(this);
    connect(FServer, &QTcpServer::newConnection, this, &TWebSockListener::Accept);
    if (!FServer->listen(address, port)) return false;
    bound = FServer->serverPort();
    FLoopback = address.isLoopback();
    return true;
  }
  void Stop() {
    if (FServer) FServer->close();
    for (TWebSockConnection* connection : QList<TWebSockConnection*>(FConnections)) connection->Abort();
  }
  int Count() const {
    QMutexLocker lock(&FMutex);
    return FCount;
  }
  int Established() const {
    int count = 0;
    for (const TWebSockConnection* c : FConnections) count += c->Established() && !c->Closing() ? 1 : 0;
    return count;
  }
  // The bytes of unfinished messages all connections hold.
  qint64 Buffered() const {
    qint64 total = 0;
    for (const TWebSockConnection* c : FConnections) total += c->Pending();
    return total;
  }
  // The bytes held for all peers.
  qint64 Held() const {
    qint64 total = 0;
    for (const TWebSockConnection* c : FConnections) total += c->Held();
    return total;
  }
  // Counts a socket object of a connection while it lives; nothing of it is kept.
  void Track(QObject* object) {
    ++FSocketObjects;
    connect(object, &QObject::destroyed, this, [this] { --FSocketObjects; });
  }
  int SocketObjects() const { return FSocketObjects; }
  void Gone(TWebSockConnection* connection) {
    FConnections.removeOne(connection);
    {
      QMutexLocker lock(&FMutex);
      --FCount;
    }
    if (FOwner.OnEventLog) FOwner.OnEventLog(QStringLiteral("ServerTCP Disconnect"));
    if (FOwner.OnDisconnected) FOwner.OnDisconnected(0);
  }

 private:
  void Accept() {
    while (QTcpSocket* socket = FServer->nextPendingConnection()) {
      // The oldest of the connections still waiting for their handshake makes room: a peer holding half a
      // request cannot keep out one whose request comes whole.
      int waiting = 0;
      TWebSockConnection* oldest = nullptr;
      for (TWebSockConnection* c : FConnections) {
        if (c->Established() || c->Closing()) continue;
        ++waiting;
        if (oldest == nullptr) oldest = c;
      }
      if (waiting >= FOwner.MaxPendingHandshakes && oldest != nullptr) oldest->Abort();
      auto* connection = new TWebSockConnection(socket, FOwner, *this, FLoopback);
      FConnections << connection;
      {
        QMutexLocker lock(&FMutex);
        ++FCount;
      }
      if (FOwner.OnEventLog) FOwner.OnEventLog(QStringLiteral("ServerTCP Connect"));
      if (FOwner.OnConnected) FOwner.OnConnected();
    }
  }

  TBPWebSockServer& FOwner;
  QTcpServer* FServer = nullptr;
  bool FLoopback = true;
  QList<TWebSockConnection*> FConnections;  // in the order they came
  int FSocketObjects = 0;
  mutable QMutex FMutex;
  int FCount = 0;
};

TWebSockConnection::TWebSockConnection(QTcpSocket* socket, TBPWebSockServer& owner, TWebSockListener& listener,
                                       bool loopback)
    : QObject(&listener), FSocket(socket), FOwner(owner), FListener(listener), FLoopback(loopback),
      FQuarter(std::max(owner.MaxPeerBytes, kMinPeerBytes) / 4), FGate(owner.MaxFrameSize, owner.MaxMessageSize) {
  socket->setParent(this);
  socket->setReadBufferSize(FQuarter);
  socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, kSystemSendBuffer);
  listener.Track(socket);
  connect(socket, &QTcpSocket::readyRead, this, &TWebSockConnection::Receive);
  connect(socket, &QTcpSocket::bytesWritten, this, &TWebSockConnection::Taken);
  connect(socket, &QTcpSocket::disconnected, this, [this] {
    FClosed = true;
    if (FRelay) FRelay->abort();
    if (FWebSocket) FWebSocket->abort();
    if (FInner) FInner->abort();
    FListener.Gone(this);
    deleteLater();
  });
  FHandshakeTimer.setSingleShot(true);
  connect(&FHandshakeTimer, &QTimer::timeout, this, [this] {
    Log(QStringLiteral("ServerTCP Handshake not completed in time"));
    Abort();
  });
  FHandshakeTimer.start(owner.HandshakeTimeoutMs);
  FCloseTimer.setSingleShot(true);
  connect(&FCloseTimer, &QTimer::timeout, this, [this] {
    Log(QStringLiteral("ServerTCP Peer did not take the last bytes in time"));
    FSocket->abort();
  });
  FTakeTimer.setSingleShot(true);
  FTakeTimer.setInterval(owner.CloseTimeoutMs);
  connect(&FTakeTimer, &QTimer::timeout, this, [this] { CutOff(FSocket->bytesToWrite()); });
}

TWebSockConnection::~TWebSockConnection() {
  // Qt's side goes first, while the socket pair it reads is still there.
  if (FWebSocket) {
    FWebSocket->disconnect(this);
    FWebSocket->abort();
    delete FWebSocket;
  }
  FProtocol.reset();
}

void TWebSockConnection::Abort() {
  if (FSocket->state() == QAbstractSocket::UnconnectedState) return;
  FClosed = true;
  FSocket->abort();
}

void TWebSockConnection::Receive() {
  if (FClosed) {
    FSocket->readAll();
    return;
  }
  if (!FJoined) ReceiveRequest();
  if (FJoined && !FClosed) Pump();
}

void TWebSockConnection::Pump() {
  if (FSocket->bytesToWrite() > FQuarter) return;
  const qint64 room = std::min(FQuarter - FRelay->bytesToWrite(), FSocket->bytesAvailable());
  if (room > 0) Relay(FSocket->read(room));
}

void TWebSockConnection::Taken() {
  if (FClosed || !FJoined) return;
  if (FSocket->bytesToWrite() > FQuarter) {
    FTakeTimer.start();
    return;
  }
  FTakeTimer.stop();
  Pump();
}

void TWebSockConnection::CutOff(qint64 unsent) {
  Log(QStringLiteral("ServerTCP Closing a connection (the peer does not read: %1 bytes unsent)").arg(unsent));
  // A peer that does not read would not take a close frame either.
  Abort();
}

void TWebSockConnection::ReceiveRequest() {
  const QByteArray buffered = FSocket->peek(FSocket->bytesAvailable());
  const qsizetype end = buffered.indexOf("\r\n\r\n");
  if (end < 0) {
    // A request head has a few hundred bytes; a peer that keeps sending without ending one is cut off.
    if (buffered.size() > kMaxRequestHead) Refuse("431 Request Header Fields Too Large", QStringLiteral("request head too long"));
    return;
  }
  const QByteArray head = buffered.left(end);
  const QList<QByteArray> lines = head.split('\n');
  QList<std::pair<QByteArray, QByteArray>> headers;
  QStringList request;
  for (const QByteArray& raw : lines) {
    const QByteArray line = raw.endsWith('\r') ? raw.chopped(1) : raw;
    request << QString::fromUtf8(line);
    const qsizetype colon = line.indexOf(':');
    if (colon > 0) headers.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
  }
  const std::function<QByteArray(const char*)> header = [&headers](const char* name) {
    for (const auto& [key, value] : headers)
      if (key == name) return value;
    return QByteArray();
  };
  const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
  bool upgrade = false;
  for (const QByteArray& token : header("connection").split(','))
    upgrade = upgrade || token.trimmed().toLower() == "upgrade";
  if (!upgrade) {
    FSocket->skip(end + 4);
    QStringList response;
    if (FOwner.OnGetCommand) FOwner.OnGetCommand(request, response);
    for (const QString& line : response) FSocket->write(line.toUtf8() + "\r\n");
    return CloseGently();
  }
  if (!ValidUpgrade(requestLine, header)) return Refuse("400 Bad Request", QStringLiteral("no valid upgrade request"));
  const std::optional<uid_t> peerUser =
      FLoopback ? LocalPeerUser(FSocket->peerAddress(), FSocket->peerPort(), FSocket->localAddress(), FSocket->localPort())
                : std::nullopt;
  if (!WebSockPeerAllowed(FOwner.Access, requestLine.value(1), headers, FLoopback, peerUser, FOwner.OwnUser))
    return Refuse("403 Forbidden", QStringLiteral("peer refused: ") + FSocket->peerAddress().toString());
  if (FListener.Established() >= FOwner.MaxConnections)
    return Refuse("503 Service Unavailable", QStringLiteral("too many connections"));
  if (!JoinProtocol()) return Refuse("500 Internal Server Error", QStringLiteral("no socket pair"));
}

void TWebSockConnection::Refuse(const QByteArray& status, const QString& why) {
  Log(QStringLiteral("ServerTCP Upgrade refused (") + why + u')');
  FClosed = true;
  FSocket->readAll();
  FSocket->write("HTTP/1.1 " + status + "\r\nConnection: close\r\nContent-Length: 0\r\n\r\n");
  CloseGently();
}

void TWebSockConnection::CloseGently() {
  FClosed = true;
  FTakeTimer.stop();  // the close time-out takes over
  FSocket->disconnectFromHost();
  if (FSocket->state() != QAbstractSocket::UnconnectedState) FCloseTimer.start(FOwner.CloseTimeoutMs);
}

bool TWebSockConnection::JoinProtocol() {
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return false;
  FRelay = new QLocalSocket(this);
  auto* inner = new QTcpSocket;  // Qt's server deletes it with the connection
  FListener.Track(FRelay);
  FListener.Track(inner);
  if (!FRelay->setSocketDescriptor(pair[0]) || !inner->setSocketDescriptor(pair[1])) {
    ::close(pair[0]);
    ::close(pair[1]);
    delete inner;
    return false;
  }
  FInner = inner;
  FProtocol = std::make_unique<QWebSocketServer>(QStringLiteral("Pulvo"), QWebSocketServer::NonSecureMode);
  FListener.Track(FProtocol.get());
  FProtocol->setHandshakeTimeout(FOwner.HandshakeTimeoutMs);
  connect(FProtocol.get(), &QWebSocketServer::newConnection, this, &TWebSockConnection::Upgraded);
  connect(FRelay, &QLocalSocket::readyRead, this, &TWebSockConnection::SendOn);
  // The bytes on their way to Qt went on: as many more may follow.
  connect(FRelay, &QLocalSocket::bytesWritten, this, [this] {
    if (!FClosed) Pump();
  });
  // Qt ended the connection (a close handshake, a protocol error it found): the peer's goes too, once
  // Qt's last bytes are out.
  connect(FRelay, &QLocalSocket::disconnected, this, [this] {
    if (FClosed) return;
    FSocket->write(FRelay->readAll());
    CloseGently();
  });
  FJoined = true;
  FProtocol->handleConnection(inner);
  // The request head goes to Qt as it came; what follows it is frames.
  const qsizetype head = FSocket->peek(FSocket->bytesAvailable()).indexOf("\r\n\r\n") + 4;
  FRelay->write(FSocket->read(head));
  return true;
}

void TWebSockConnection::SendOn() {
  if (FClosed) return;
  const qint64 unsent = FSocket->bytesToWrite() + FRelay->bytesAvailable();
  if (unsent > 2 * FQuarter) return CutOff(unsent);
  FSocket->write(FRelay->readAll());
  if (unsent > FQuarter && !FTakeTimer.isActive()) FTakeTimer.start();
}

void TWebSockConnection::Relay(const QByteArray& bytes) {
  if (bytes.isEmpty()) return;
  if (const quint16 code = FGate.Feed(bytes)) {
    const TRFC6455Pack& frame = FGate.LastHeader();
    return Fail(code, code == kCloseProtocolError ? QStringLiteral("unmasked client frame")
                                                  : QStringLiteral("frame or message too large (%1 bytes)").arg(frame.Len));
  }
  if (FListener.Buffered() > FOwner.MaxBufferedBytes)
    return Fail(kCloseTooBig, QStringLiteral("the connections hold too many bytes of unfinished messages"));
  FRelay->write(bytes);
}

void TWebSockConnection::Fail(quint16 code, const QString& why) {
  Log(QStringLiteral("ServerTCP Closing a connection (") + why + u')');
  FClosed = true;
  if (FRelay) {
    FRelay->disconnect(this);
    FRelay->abort();
  }
  const char close[4] = {static_cast<char>(0x88), 2, static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
  FSocket->write(close, 4);
  CloseGently();
}

void TWebSockConnection::Upgraded() {
  FWebSocket = FProtocol->nextPendingConnection();
  if (FWebSocket == nullptr) return;
  FListener.Track(FWebSocket);
  FHandshakeTimer.stop();
  FWebSocket->setMaxAllowedIncomingFrameSize(static_cast<quint64>(FOwner.MaxFrameSize));
  FWebSocket->setMaxAllowedIncomingMessageSize(static_cast<quint64>(FOwner.MaxMessageSize));
  Log(QStringLiteral("ServerTCP HandShake Mode is on"));
  const auto answer = [this](TPackDataType type, const QString& text, const QByteArray& data) {
    QString response;
    if (FOwner.OnWebSockCommand) FOwner.OnWebSockCommand(type, text, data, response);
    if (!response.isEmpty() && FWebSocket) FWebSocket->sendTextMessage(response);
  };
  connect(FWebSocket, &QWebSocket::textMessageReceived, this,
          [answer](const QString& text) { answer(pdtTEXT, text, text.toUtf8()); });
  connect(FWebSocket, &QWebSocket::binaryMessageReceived, this,
          [answer](const QByteArray& data) { answer(pdtBIN, QString(), data); });
}

// ---- The server ----------------------------------------------------------------------------------------

TBPWebSockServer::TBPWebSockServer() : OwnUser(::getuid()) {}

TBPWebSockServer::~TBPWebSockServer() { SetActive(false); }

bool TBPWebSockServer::SetActive(bool active) {
  if (active == FActive) return true;
  if (!active) {
    QMetaObject::invokeMethod(FListener, [this] { FListener->Stop(); }, Qt::BlockingQueuedConnection);
    FThread->quit();
    FThread->wait();
    FThread.reset();
    FListener = nullptr;
    FActive = false;
    return true;
  }
  FThread = std::make_unique<QThread>();
  FThread->setObjectName(QStringLiteral("web-socket server"));
  FListener = new TWebSockListener(*this);
  FListener->moveToThread(FThread.get());
  QObject::connect(FThread.get(), &QThread::finished, FListener, &QObject::deleteLater);
  FThread->start();
  bool listening = false;
  quint16 bound = 0;
  const QHostAddress address = Address;
  const quint16 port = static_cast<quint16>(Port);
  QMetaObject::invokeMethod(
      FListener, [&] { listening = FListener->Listen(address, port, bound); }, Qt::BlockingQueuedConnection);
  if (!listening) {
    FActive = true;
    SetActive(false);
    return false;
  }
  Port = bound;
  FActive = true;
  return true;
}

int TBPWebSockServer::ConnectionCount() const { return FListener ? FListener->Count() : 0; }

namespace {

// What the listener answers on the server's thread, where its connections live (nothing without one).
template <typename Query>
auto AskListener(TWebSockListener* listener, Query query) {
  decltype(query(*listener)) answer{};
  if (listener) QMetaObject::invokeMethod(listener, [&] { answer = query(*listener); }, Qt::BlockingQueuedConnection);
  return answer;
}

}  // namespace

qint64 TBPWebSockServer::BufferedBytes() const {
  return AskListener(FListener, [](const TWebSockListener& l) { return l.Buffered(); });
}

qint64 TBPWebSockServer::HeldBytes() const {
  return AskListener(FListener, [](const TWebSockListener& l) { return l.Held(); });
}

int TBPWebSockServer::SocketObjects() const {
  return AskListener(FListener, [](const TWebSockListener& l) { return l.SocketObjects(); });
}

}  // namespace pulvo
