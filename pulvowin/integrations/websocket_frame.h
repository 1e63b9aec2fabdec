// The frame layer of the link's web socket. The protocol itself (RFC 6455: handshake, framing, masking,
// fragments, control frames, UTF-8, close codes) is Qt WebSockets'; this file holds what the link's
// classes exchange with it (a message as a pack) and the one check RFC 6455 asks of a server that Qt's
// server side leaves out, made on the bytes a client sends before they reach Qt: every client frame is
// masked (section 5.1). The same gate keeps frames and messages within their size limits before any of
// their bytes are held, and tells how many bytes of an unfinished message a connection holds.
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
  QString TData;     // text payload
  QByteArray BData;  // binary payload (a text message's UTF-8 bytes)
  TPackCommand Command = pcCLOSE;
  uint8_t En1 = 0;
  bool Eof = false;  // the whole payload is there
};

void ClearPack(TRFC6455Pack& pack);

// Close codes of RFC 6455, section 7.4.1.
inline constexpr quint16 kCloseProtocolError = 1002;
inline constexpr quint16 kCloseTooBig = 1009;

// Reads the headers of the frames in a client's byte stream, stepping over their payloads.
class TFrameGate {
 public:
  TFrameGate(qint64 maxFrame, qint64 maxMessage) : FMaxFrame(maxFrame), FMaxMessage(maxMessage) {}
  // Takes the next bytes of the stream: 0 while they may go on to the protocol layer, else the close code
  // the connection ends with (an unmasked frame: 1002; a frame or message above its limit: 1009).
  quint16 Feed(const QByteArray& bytes);
  // The bytes of the data message not yet ended (its frames so far, the current one's payload as far as
  // it has come).
  qint64 Pending() const { return FMessage; }
  // The header of the last frame whose header was read whole (its payload is not kept).
  const TRFC6455Pack& LastHeader() const { return FHeader; }

 private:
  quint16 Header();

  qint64 FMaxFrame;
  qint64 FMaxMessage;
  QByteArray FHeaderBytes;  // of the frame being read, until its header is whole
  qint64 FPayloadLeft = 0;  // bytes of the current frame's payload still to come
  bool FInPayload = false;
  bool FDataFrame = false;
  qint64 FMessage = 0;
  TRFC6455Pack FHeader;
};

}  // namespace pulvo
