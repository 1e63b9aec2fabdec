// The web-socket server of the information-system link: it listens on a configured address, decides
// before the upgrade who may connect, and hands every complete text or binary message to its handler,
// whose answer goes back as one text message. The protocol (handshake, frames, pings, close codes) is Qt
// WebSockets'; in front of it each connection passes a gate that refuses what Qt's server side lets
// through (unmasked client frames) and keeps sizes within their limits. Connections are served on a
// thread of the server's own, each with its own state; the handlers run on that thread.
//
// Who may connect: with a shared token set, only a peer that presents it (the query parameter "token" of
// the request, or "Authorization: Bearer <token>"); without one, only peers on a server bound to the
// loopback address, and of those only programs of the user that runs the server (the kernel tells the
// owner of the peer's socket), either no browser or a page of an allowed origin. Everyone else gets
// "403 Forbidden" before the upgrade; a request that is no valid upgrade gets "400 Bad Request".
//
// Bounds: a handshake must be whole within HandshakeTimeoutMs; at most MaxPendingHandshakes connections
// wait for theirs (a new one pushes out the oldest, so that a peer whose request comes whole gets in
// however many others hold half a request), at most MaxConnections are upgraded; frames and messages above
// their limits, and bytes of unfinished messages of all connections together above MaxBufferedBytes, end
// their connection with close code 1009. What the server holds for one peer is bounded in both directions
// by MaxPeerBytes: what the peer sends is read on only as fast as Qt decodes it and the peer takes the
// answers (past its share the peer's socket is not read, and TCP holds the peer back), and a peer that
// does not read what it is sent (the answers and pongs of its own requests) is cut off when it lets its
// share fill up or takes nothing of it for CloseTimeoutMs; a connection being closed gives its peer
// CloseTimeoutMs to take the last bytes before it is cut off. So any number of peers costs at most their
// number times MaxPeerBytes, and a connection's sockets and their buffers go as soon as it has ended.
#pragma once

#include "integrations/websocket_frame.h"

#include <QHostAddress>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <sys/types.h>

class QThread;

namespace pulvo {

// The most bytes the server holds for one peer, both directions together: a quarter for its socket's
// buffer of what it sent, a quarter for those bytes on their way to Qt's decoder, half for what waits to be
// sent to it. Answers and pongs are small, so a peer that lets that half fill up does not read at all.
inline constexpr qint64 kMaxPeerBytes = 4 * 1024 * 1024;
// The least a peer's bound can be: its socket's quarter holds a whole request head.
inline constexpr qint64 kMinPeerBytes = 128 * 1024;

struct TWebSockAccess {
  QString Token;        // empty: no token
  QStringList Origins;  // browser origins allowed without a token ("http://host:port")
};

// Whether a peer's upgrade request may pass: the request target ("/path?query"), its headers (names in
// lower case), whether the server listens on a loopback address, the owner of the peer's socket where the
// kernel tells it, and the user that runs the server.
bool WebSockPeerAllowed(const TWebSockAccess& access, const QByteArray& target,
                        const QList<std::pair<QByteArray, QByteArray>>& headers, bool loopback,
                        std::optional<uid_t> peerUser, uid_t ownUser);

class TWebSockListener;

class TBPWebSockServer {
 public:
  using CommandHandler =
      std::function<void(TPackDataType type, const QString& text, const QByteArray& data, QString& response)>;
  using GetHandler = std::function<void(const QStringList& request, QStringList& response)>;
  using LogHandler = std::function<void(const QString& line)>;

  TBPWebSockServer();
  ~TBPWebSockServer();
  TBPWebSockServer(const TBPWebSockServer&) = delete;
  TBPWebSockServer& operator=(const TBPWebSockServer&) = delete;

  // Handlers; they run on the server's thread. Set them before the server listens.
  CommandHandler OnWebSockCommand;
  GetHandler OnGetCommand;
  LogHandler OnEventLog;
  std::function<void()> OnConnected;
  std::function<void(int code)> OnDisconnected;

  QHostAddress Address = QHostAddress::LocalHost;
  // The port to listen on; after a successful start with port 0, the port the system chose.
  int Port = 80;
  TWebSockAccess Access;
  // The user whose programs get in on the loopback address without a token: the one running the server.
  uid_t OwnUser;
  qint64 MaxFrameSize = 64 * 1024 * 1024;
  qint64 MaxMessageSize = 64 * 1024 * 1024;
  qint64 MaxBufferedBytes = 160 * 1024 * 1024;
  qint64 MaxPeerBytes = kMaxPeerBytes;  // kMinPeerBytes at the least
  int HandshakeTimeoutMs = 10000;
  int CloseTimeoutMs = 5000;
  int MaxPendingHandshakes = 32;
  int MaxConnections = 16;

  // Starts or stops listening; starting answers whether the address and port could be bound.
  bool SetActive(bool active);
  bool Active() const { return FActive; }
  int ErrorState = 0;
  void ResetErrState() { ErrorState = 0; }
  // The number of peers connected now (of every state).
  int ConnectionCount() const;
  // The bytes of unfinished messages all peers hold now (see MaxBufferedBytes).
  qint64 BufferedBytes() const;
  // The bytes the server holds now for all peers: what they sent that is not yet decoded, and what waits
  // to be sent to them.
  qint64 HeldBytes() const;
  // The socket objects of the connections alive now (the peer's socket, the pair that joins it to Qt's
  // protocol, Qt's web socket and server), counted as they are made and destroyed: none once every
  // connection has ended.
  int SocketObjects() const;

 private:
  std::unique_ptr<QThread> FThread;
  TWebSockListener* FListener = nullptr;
  bool FActive = false;
};

}  // namespace pulvo
