#include "integrations/peer_user.h"

#include <QFile>
#include <QList>
#include <cstring>

namespace pulvo {
namespace {

// An address as the tables write it: the bytes in network order read as native 32-bit words, each in
// eight hexadecimal digits; then ":" and the port in four.
QByteArray TableAddress(const QHostAddress& address, quint16 port, bool v6) {
  QByteArray text;
  const auto word = [&text](const uint8_t* bytes) {
    quint32 value = 0;
    std::memcpy(&value, bytes, 4);
    text += QByteArray::number(value, 16).rightJustified(8, '0').toUpper();
  };
  if (!v6) {
    bool ok = false;
    const quint32 host = address.toIPv4Address(&ok);
    if (!ok) return {};
    const uint8_t bytes[4] = {static_cast<uint8_t>(host >> 24), static_cast<uint8_t>(host >> 16),
                              static_cast<uint8_t>(host >> 8), static_cast<uint8_t>(host)};
    word(bytes);
  } else {
    const Q_IPV6ADDR bytes = address.toIPv6Address();
    for (int i = 0; i < 16; i += 4) word(&bytes.c[i]);
  }
  return text + ':' + QByteArray::number(port, 16).rightJustified(4, '0').toUpper();
}

std::optional<uid_t> Find(const char* table, const QByteArray& local, const QByteArray& remote) {
  QFile file(QString::fromLatin1(table));
  if (local.isEmpty() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
  // "sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid timeout inode ..."
  file.readLine();
  while (!file.atEnd()) {
    const QList<QByteArray> fields = file.readLine().simplified().split(' ');
    if (fields.size() < 8 || fields[1] != local || fields[2] != remote) continue;
    bool ok = false;
    const uint uid = fields[7].toUInt(&ok);
    if (ok) return static_cast<uid_t>(uid);
  }
  return std::nullopt;
}

}  // namespace

std::optional<uid_t> LocalPeerUser(const QHostAddress& peer, quint16 peerPort, const QHostAddress& local,
                                   quint16 localPort) {
  // The peer's own socket: its local end is the peer, its remote end is us.
  bool v4 = false;
  peer.toIPv4Address(&v4);
  if (v4) {
    if (auto uid = Find("/proc/net/tcp", TableAddress(peer, peerPort, false), TableAddress(local, localPort, false)))
      return uid;
  }
  return Find("/proc/net/tcp6", TableAddress(peer, peerPort, true), TableAddress(local, localPort, true));
}

}  // namespace pulvo
