#include "integrations/websocket_server.h"

#include <QCryptographicHash>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUrlQuery>

namespace pulvo {

bool WebSockPeerAllowed(const TWebSockAccess& access, const QByteArray& target,
                        const QList<std::pair<QByteArray, QByteArray>>& headers, bool loopback) {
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
  if (!loopback) return false;
  if (origin.isEmpty()) return true;
  for (const QString& allowed : access.Origins)
    if (allowed.trimmed().compare(QString::fromUtf8(origin), Qt::CaseInsensitive) == 0) return true;
  return false;
}

// ---- One connection --------------------------------------------------------------------------------

class TWebSockConnection : public QObject {
 public:
  TWebSockConnection(QTcpSocket* socket, TBPWebSockServer& owner, bool loopback)
      : QObject(socket), FSocket(socket), FOwner(owner), FLoopback(loopback) {
    connect(socket, &QTcpSocket::readyRead, this, &TWebSockConnection::Receive);
  }

 private:
  void Log(const QString& line) {
    if (FOwner.OnEventLog) FOwner.OnEventLog(line);
  }
  void Close() {
    FClosed = true;
    FSocket->disconnectFromHost();
  }

  void Receive() {
    if (FClosed) {
      FSocket->readAll();
      return;
    }
    FBuffer += FSocket->readAll();
    if (FMode == wmHTTP) ReceiveRequest();
    if (FMode == wmWS) ReceiveFrames();
  }

  void ReceiveRequest() {
    const qsizetype end = FBuffer.indexOf("\r\n\r\n");
    if (end < 0) {
      // A request head has a few hundred bytes; a peer that keeps sending without ending one is cut off.
      if (FBuffer.size() > 16384) Close();
      return;
    }
    const QByteArray head = FBuffer.left(end);
    FBuffer.remove(0, end + 4);
    const QList<QByteArray> lines = head.split('\n');
    QList<std::pair<QByteArray, QByteArray>> headers;
    QStringList request;
    for (const QByteArray& raw : lines) {
      const QByteArray line = raw.endsWith('\r') ? raw.chopped(1) : raw;
      request << QString::fromUtf8(line);
      const qsizetype colon = line.indexOf(':');
      if (colon > 0) headers.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
    }
    const auto header = [&headers](const char* name) {
      for (const auto& [key, value] : headers)
        if (key == name) return value;
      return QByteArray();
    };
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    bool upgrade = false;
    for (const QByteArray& token : header("connection").split(','))
      upgrade = upgrade || token.trimmed().toLower() == "upgrade";
    if (!upgrade) {
      QStringList response;
      if (FOwner.OnGetCommand) FOwner.OnGetCommand(request, response);
      for (const QString& line : response) FSocket->write(line.toUtf8() + "\r\n");
      Close();
      return;
    }
    if (!WebSockPeerAllowed(FOwner.Access, requestLine.value(1), headers, FLoopback)) {
      Log(QStringLiteral("ServerTCP Peer refused: ") + FSocket->peerAddress().toString());
      FSocket->write("HTTP/1.1 403 Forbidden\r\nConnection: close\r\nContent-Length: 0\r\n\r\n");
      Close();
      return;
    }
    FSocket->write("HTTP/1.1 101 Switching Protocols\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n"
                   "Sec-WebSocket-Accept: " +
                   WebSocketAccept(header("sec-websocket-key")) + "\r\n\r\n");
    FMode = wmWS;
    ClearPack(FCurrPack);
    FMessage.clear();
    Log(QStringLiteral("ServerTCP HandShake Mode is on"));
  }

  void ReceiveFrames() {
    while (!FBuffer.isEmpty() && !FClosed) {
      TRFC6455Pack frame;
      const qsizetype used = DecodePack(frame, FBuffer, FCurrPack.DataType);
      if (frame.HeaderComplete && frame.Len > FOwner.MaxFrameSize) {
        Log(QStringLiteral("ServerTCP Frame too large"));
        SendClose(1009);
        return;
      }
      if (!frame.Eof) {
        // An unknown code outside a message can never be read on: the connection ends.
        if (frame.HeaderComplete && (frame.DataType == pdtUNKN || frame.DataType == pdtFRAG)) {
          SendClose(1002);
        }
        return;
      }
      FBuffer.remove(0, used);
      if (frame.DataType == pdtCOMM) {
        if (frame.Command == pcCLOSE) {
          SendClose(1000);
          return;
        }
        // Pings and pongs are taken without an answer; they do not break a message being assembled.
        continue;
      }
      if (FCurrPack.DataType == pdtUNKN) FCurrPack.DataType = frame.DataType;
      FMessage += frame.BData;
      if (FMessage.size() > FOwner.MaxMessageSize) {
        Log(QStringLiteral("ServerTCP Message too large"));
        SendClose(1009);
        return;
      }
      if (frame.FIN != 1) continue;
      const TPackDataType type = FCurrPack.DataType;
      const QByteArray message = FMessage;
      ClearPack(FCurrPack);
      FMessage.clear();
      QString response;
      if (FOwner.OnWebSockCommand)
        FOwner.OnWebSockCommand(type, type == pdtTEXT ? QString::fromUtf8(message) : QString(), message, response);
      if (!response.isEmpty()) {
        TRFC6455Pack answer;
        answer.FIN = 1;
        answer.DataType = pdtTEXT;
        answer.TData = response;
        FSocket->write(EncodePack(answer, false));
      }
    }
  }

  void SendClose(quint16 code) {
    TRFC6455Pack close;
    close.FIN = 1;
    close.DataType = pdtCOMM;
    close.Command = pcCLOSE;
    close.BData = QByteArray(1, static_cast<char>(code >> 8)) + QByteArray(1, static_cast<char>(code & 0xFF));
    FSocket->write(EncodePack(close, false));
    Close();
  }

  QTcpSocket* FSocket;
  TBPWebSockServer& FOwner;
  bool FLoopback;
  TWorkMode FMode = wmHTTP;
  QByteArray FBuffer;
  TRFC6455Pack FCurrPack;
  QByteArray FMessage;
  bool FClosed = false;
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
    for (QTcpSocket* socket : findChildren<QTcpSocket*>()) socket->abort();
  }
  int Count() const {
    QMutexLocker lock(&FMutex);
    return FCount;
  }

 private:
  void Accept() {
    while (QTcpSocket* socket = FServer->nextPendingConnection()) {
      socket->setParent(this);
      new TWebSockConnection(socket, FOwner, FLoopback);
      {
        QMutexLocker lock(&FMutex);
        ++FCount;
      }
      if (FOwner.OnEventLog) FOwner.OnEventLog(QStringLiteral("ServerTCP Connect"));
      if (FOwner.OnConnected) FOwner.OnConnected();
      connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        {
          QMutexLocker lock(&FMutex);
          --FCount;
        }
        if (FOwner.OnEventLog) FOwner.OnEventLog(QStringLiteral("ServerTCP Disconnect"));
        if (FOwner.OnDisconnected) FOwner.OnDisconnected(0);
        socket->deleteLater();
      });
    }
  }

  TBPWebSockServer& FOwner;
  QTcpServer* FServer = nullptr;
  bool FLoopback = true;
  mutable QMutex FMutex;
  int FCount = 0;
};

// ---- The server ----------------------------------------------------------------------------------------

TBPWebSockServer::TBPWebSockServer() = default;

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

}  // namespace pulvo
