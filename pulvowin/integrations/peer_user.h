// The user on whose behalf a local program holds its end of a TCP connection with us, as the kernel's
// socket tables (/proc/net/tcp and tcp6) tell it: the web-socket server admits, without a token, only the
// programs of the user that runs it.
#pragma once

#include <QHostAddress>
#include <optional>
#include <sys/types.h>

namespace pulvo {

// The owner of the peer's socket of the connection between the two ends (the peer's address and port, and
// ours); nothing when the peer is not a socket of this machine's network namespace or the table cannot be
// read.
std::optional<uid_t> LocalPeerUser(const QHostAddress& peer, quint16 peerPort, const QHostAddress& local,
                                   quint16 localPort);

}  // namespace pulvo
