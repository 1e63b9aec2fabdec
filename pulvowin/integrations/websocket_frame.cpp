/*
 * Walks a client's byte stream, cut into chunks at any point, and judges frames by their headers.
 * Feed gathers a header, Header decodes and checks it, and Feed then counts the payload past
 * without keeping it. A non-zero code leaves the gate in mid-header, so the stream has to end
 * there.
 */
#include "integrations/websocket_frame.h"

namespace pulvo {

void ClearPack(TRFC6455Pack& pack) { pack = TRFC6455Pack{}; }

quint16 TFrameGate::Header() {
  const auto byte = [this](int i) { return static_cast<uint8_t>(FHeaderBytes[i]); };
  ClearPack(FHeader);
  FHeader.FIN = (byte(0) & 0x80) ? 1 : 0;
  FHeader.RSV1 = (byte(0) >> 6) & 1;
  FHeader.RSV2 = (byte(0) >> 5) & 1;
  FHeader.RSV3 = (byte(0) >> 4) & 1;
  FHeader.OpCode = byte(0) & 0x0F;
  FHeader.MaskOn = (byte(1) & 0x80) != 0;
  const int code = byte(1) & 0x7F;
  const int lengthBytes = code == 126 ? 2 : code == 127 ? 8 : 0;
  quint64 length = static_cast<quint64>(code);
  if (lengthBytes > 0) {
    length = 0;
    // Most significant byte first: the bytes 0x01 0x00 give 256.
    for (int i = 0; i < lengthBytes; ++i) length = (length << 8) | byte(2 + i);
  }
  if (FHeader.MaskOn)
    for (int i = 0; i < 4; ++i) FHeader.Mask[static_cast<size_t>(i)] = byte(2 + lengthBytes + i);
  // Without the cap a huge length would turn negative in the cast and pass both limits.
  FHeader.Len = length > static_cast<quint64>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(length);
  FHeader.DataType = FHeader.OpCode == 0   ? pdtFRAG
                     : FHeader.OpCode == 1 ? pdtTEXT
                     : FHeader.OpCode == 2 ? pdtBIN
                     : FHeader.OpCode >= 8 ? pdtCOMM
                                           : pdtUNKN;
  // A client masks every frame it sends; a server closes on one that is not.
  if (!FHeader.MaskOn) return kCloseProtocolError;
  if (FHeader.Len > FMaxFrame) return kCloseTooBig;
  FDataFrame = FHeader.OpCode < 3;
  // Refused on the announced length: with a limit of 100, a 50-byte fragment after 60 bytes fails
  // at its header. Control frames between fragments do not count.
  if (FDataFrame && FMessage + FHeader.Len > FMaxMessage) return kCloseTooBig;
  FPayloadLeft = FHeader.Len;
  FInPayload = true;
  return 0;
}

quint16 TFrameGate::Feed(const QByteArray& bytes) {
  qsizetype pos = 0;
  while (true) {
    if (FInPayload) {
      const qint64 take = std::min<qint64>(FPayloadLeft, bytes.size() - pos);
      pos += take;
      FPayloadLeft -= take;
      if (FDataFrame) FMessage += take;
      // An empty payload falls through here at once, even at the end of the chunk, so an empty
      // final frame still ends its message.
      if (FPayloadLeft > 0) return 0;
      FInPayload = false;
      FHeaderBytes.clear();
      // A data frame with FIN ends its message.
      if (FDataFrame && FHeader.FIN == 1) FMessage = 0;
    }
    if (pos >= bytes.size()) return 0;
    // Gather the header: 2 bytes, then the length's 2 or 8, then the mask's 4.
    FHeaderBytes += bytes[pos++];
    if (FHeaderBytes.size() < 2) continue;
    const int code = static_cast<uint8_t>(FHeaderBytes[1]) & 0x7F;
    // A masked frame with code 126 needs 2 + 2 + 4 = 8 bytes.
    const int need = 2 + (code == 126 ? 2 : code == 127 ? 8 : 0) + ((static_cast<uint8_t>(FHeaderBytes[1]) & 0x80) ? 4 : 0);
    if (FHeaderBytes.size() < need) continue;
    if (const quint16 close = Header()) return close;
  }
}

}  // namespace pulvo
