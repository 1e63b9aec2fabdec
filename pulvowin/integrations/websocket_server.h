// The web-socket server of the information-system link: it listens on a configured address, answers the
// upgrade request of a peer it accepts, and hands every complete text or binary message to its handler,
// whose answer goes back as one text frame. Connections are served on a thread of the server's own, each
// with its own state (handshake, bytes not yet decoded, the message being assembled), so peers cannot
// mix up one another's frames; the handlers run on that thread.
//
// Who may connect: with a shared token set, only a peer that presents it (the query parameter "token" of
// the request, or "Authorization: Bearer <token>"); without one, only peers on a server bound to the
// loopback address, and of those only non-browser peers or pages of an allowed origin. Everyone else gets
// "403 Forbidden" before the upgrade. Frames and messages above their size limits end the connection.
#pragma once

#include "integrations/websocket_frame.h"

#include <QHostAddress>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

class QThread;

namespace pulvo {

struct TWebSockAccess {
  QString Token;        // empty: no token
  QStringList Origins;  // browser origins allowed without a token ("http://host:port")
};

// Whether a peer's upgrade request may pass: the request target ("/path?query"), its headers (names in
// lower case) and whether the server listens on a loopback address.
bool WebSockPeerAllowed(const TWebSockAccess& access, const QByteArray& target,
                        const QList<std::pair<QByteArray, QByteArray>>& headers, bool loopback);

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
  qint64 MaxFrameSize = 64 * 1024 * 1024;
  qint64 MaxMessageSize = 64 * 1024 * 1024;

  // Starts or stops listening; starting answers whether the address and port could be bound.
  bool SetActive(bool active);
  bool Active() const { return FActive; }
  int ErrorState = 0;
  void ResetErrState() { ErrorState = 0; }
  // The number of peers connected now (of every state).
  int ConnectionCount() const;

 private:
  std::unique_ptr<QThread> FThread;
  TWebSockListener* FListener = nullptr;
  bool FActive = false;
};

}  // namespace pulvo
