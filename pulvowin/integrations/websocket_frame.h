// The frame layer of the web-socket protocol (RFC 6455), the one place where frames are written and
// read, for the link's server and client alike: one frame is encoded whole; a frame is decoded from the
// front of the bytes received so far, or found incomplete so that the caller waits for more.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace pulvo {

enum TWorkMode { wmHTTP, wmWS };
enum TPackDataType { pdtUNKN, pdtTEXT, pdtBIN, pdtCOMM, pdtFRAG };
enum TPackCommand { pcCLOSE, pcPING, pcPONG };

// One frame, or the message assembled from several.
struct TRFC6455Pack {
  uint8_t FIN = 0;
  uint8_t RSV1 = 0, RSV2 = 0, RSV3 = 0;
  uint8_t OpCode = 0;
  bool MaskOn = false;
  std::array<uint8_t, 4> Mask{};
  int64_t Len = 0;
  TPackDataType DataType = pdtUNKN;
  QString TData;     // text payload, UTF-8 decoded
  QByteArray BData;  // binary payload; for a text message being assembled, its UTF-8 bytes so far
  TPackCommand Command = pcCLOSE;
  uint8_t En1 = 0;
  bool HeaderComplete = false;  // the whole header (and so Len) was in the bytes given
  bool Eof = false;             // the whole payload was in the bytes given
};

void ClearPack(TRFC6455Pack& pack);

// The frame's bytes; a client's frames are masked with a random key, a server's are not.
QByteArray EncodePack(const TRFC6455Pack& pack, bool masked);
// Fills the pack from the frame at the start offset and returns the bytes it took: header and payload
// when Eof, else only what of the header was there. Continuation frames, and frames of an unknown code,
// take the default type (the kind of the message being assembled).
qsizetype DecodePack(TRFC6455Pack& pack, const QByteArray& bytes, TPackDataType defaultType, qsizetype start = 0);

// The "Sec-WebSocket-Accept" value for a key: base64 of the SHA-1 of the trimmed key joined with the
// protocol's GUID.
QByteArray WebSocketAccept(const QByteArray& key);
// A fresh random handshake key: 16 random bytes in base64.
QByteArray WebSocketKey();

}  // namespace pulvo
