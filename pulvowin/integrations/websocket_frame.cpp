#include "integrations/websocket_frame.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace pulvo {

void ClearPack(TRFC6455Pack& pack) { pack = TRFC6455Pack{}; }

QByteArray EncodePack(const TRFC6455Pack& pack, bool masked) {
  uint8_t code = 0;
  QByteArray payload;
  switch (pack.DataType) {
    case pdtTEXT:
      code = 1;
      payload = pack.TData.toUtf8();
      break;
    case pdtBIN:
      code = 2;
      payload = pack.BData;
      break;
    case pdtCOMM:
      code = pack.Command == pcCLOSE ? 8 : pack.Command == pcPING ? 9 : 10;
      payload = pack.BData;
      break;
    default: break;
  }
  QByteArray frame;
  frame.append(static_cast<char>((pack.FIN == 1 ? 0x80 : 0) | code));
  const uint8_t maskBit = masked ? 0x80 : 0;
  const quint64 n = static_cast<quint64>(payload.size());
  if (n <= 125) {
    frame.append(static_cast<char>(maskBit | n));
  } else if (n <= 65535) {
    frame.append(static_cast<char>(maskBit | 126));
    for (int shift = 8; shift >= 0; shift -= 8) frame.append(static_cast<char>((n >> shift) & 0xFF));
  } else {
    frame.append(static_cast<char>(maskBit | 127));
    for (int shift = 56; shift >= 0; shift -= 8) frame.append(static_cast<char>((n >> shift) & 0xFF));
  }
  if (masked) {
    const quint32 key = QRandomGenerator::system()->generate();
    const char mask[4] = {static_cast<char>(key >> 24), static_cast<char>(key >> 16), static_cast<char>(key >> 8),
                          static_cast<char>(key)};
    frame.append(mask, 4);
    for (qsizetype i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(payload[i] ^ mask[i % 4]);
  }
  frame.append(payload);
  return frame;
}

qsizetype DecodePack(TRFC6455Pack& pack, const QByteArray& bytes, TPackDataType defaultType, qsizetype start) {
  ClearPack(pack);
  const auto byte = [&bytes](qsizetype i) { return static_cast<uint8_t>(bytes[i]); };
  qsizetype pos = start;
  if (pos >= bytes.size()) return 0;
  pack.FIN = (byte(pos) & 0x80) ? 1 : 0;
  pack.OpCode = byte(pos) & 0x0F;
  ++pos;
  if (pos >= bytes.size()) return pos - start;
  pack.MaskOn = (byte(pos) & 0x80) != 0;
  pack.Len = byte(pos) & 0x7F;
  ++pos;
  const int lengthBytes = pack.Len == 126 ? 2 : pack.Len == 127 ? 8 : 0;
  if (lengthBytes > 0) {
    if (bytes.size() - pos < lengthBytes) return pos - start;
    quint64 length = 0;
    for (int i = 0; i < lengthBytes; ++i) length = (length << 8) | byte(pos + i);
    pos += lengthBytes;
    // The top bit of a 64-bit length is never set in a valid frame; such a length is read as too long.
    pack.Len = length > static_cast<quint64>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(length);
  }
  if (pack.MaskOn) {
    if (bytes.size() - pos < 4) return pos - start;
    for (int i = 0; i < 4; ++i) pack.Mask[i] = byte(pos + i);
    pos += 4;
  }
  pack.HeaderComplete = true;

  switch (pack.OpCode) {
    case 1: pack.DataType = pdtTEXT; break;
    case 2: pack.DataType = pdtBIN; break;
    case 8:
    case 9:
    case 10: pack.DataType = pdtCOMM; break;
    default: pack.DataType = defaultType; break;
  }
  if (pack.DataType == pdtUNKN || pack.DataType == pdtFRAG) return pos - start;
  if (bytes.size() - pos < pack.Len) return pos - start;

  QByteArray payload = bytes.mid(pos, static_cast<qsizetype>(pack.Len));
  if (pack.MaskOn)
    for (qsizetype i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(payload[i] ^ pack.Mask[i % 4]);
  pack.Eof = true;
  if (pack.DataType == pdtCOMM) {
    pack.Command = pack.OpCode == 8 ? pcCLOSE : pack.OpCode == 9 ? pcPING : pcPONG;
    pack.BData = payload;
  } else if (pack.DataType == pdtTEXT) {
    pack.BData = payload;
    pack.TData = QString::fromUtf8(payload);
  } else {
    pack.BData = payload;
  }
  return pos - start + static_cast<qsizetype>(pack.Len);
}

QByteArray WebSocketAccept(const QByteArray& key) {
  return QCryptographicHash::hash(key.trimmed() + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11", QCryptographicHash::Sha1)
      .toBase64();
}

QByteArray WebSocketKey() {
  QByteArray nonce(16, Qt::Uninitialized);
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(nonce.data()), 4);
  return nonce.toBase64();
}

}  // namespace pulvo
