/*
 * Turns an image into a complete single-frame GIF held in memory. Each pixel becomes an index into
 * the fixed palette, runs of indices become LZW codes of 9 to 12 bits, and the code writer packs
 * those bits into sub-blocks that start with their length. PaletteColor and PaletteIndex must
 * agree on the layout, the cube first and the greys after it. The code writer appends straight to
 * the output array, so the palette and the image descriptor must be there before the first code.
 */
#include "report/gif_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace pulvo::report {

namespace {

constexpr int kCubeSize = 216;
constexpr int kGreys = 40;

// Index 123 is cube position 3, 2, 3 and gives (153, 102, 153); index 235 is grey step 19 and
// gives 19 * 255 / 39 = 124.
QRgb PaletteColor(int index) {
  if (index < kCubeSize) return qRgb(index / 36 * 51, index / 6 % 6 * 51, index % 6 * 51);
  const int grey = (index - kCubeSize) * 255 / (kGreys - 1);
  return qRgb(grey, grey, grey);
}

uint8_t PaletteIndex(QRgb rgb) {
  const int r = qRed(rgb), g = qGreen(rgb), b = qBlue(rgb);
  // Near-grey pixels (text and its smoothing) get the finer grey ramp.
  if (std::abs(r - g) < 10 && std::abs(g - b) < 10 && std::abs(r - b) < 10)
    return static_cast<uint8_t>(kCubeSize + ((r + g + b) / 3 * (kGreys - 1) + 127) / 255);
  // Rounds 0..255 to the nearest of six levels: 100 gives 627 / 255 = 2, which PaletteColor turns
  // back into 102.
  const auto level = [](int v) { return (v * 5 + 127) / 255; };
  return static_cast<uint8_t>(level(r) * 36 + level(g) * 6 + level(b));
}

// Packs variable-width codes least significant bit first into 255-byte sub-blocks.
class TCodeWriter {
 public:
  explicit TCodeWriter(QByteArray& out) : FOut(out) {}
  void Write(int code, int bits) {
    // At most 7 bits are left over from the previous call and a code has at most 12, so 32 bits
    // are enough.
    FBuffer |= static_cast<uint32_t>(code) << FBits;
    FBits += bits;
    while (FBits >= 8) {
      PutByte(static_cast<uint8_t>(FBuffer & 0xff));
      FBuffer >>= 8;
      FBits -= 8;
    }
  }
  void Finish() {
    if (FBits > 0) PutByte(static_cast<uint8_t>(FBuffer & 0xff));
    Flush();
    FOut.append('\0');
  }

 private:
  void PutByte(uint8_t byte) {
    FBlock.append(static_cast<char>(byte));
    if (FBlock.size() == 255) Flush();
  }
  // An empty block must not be written: its zero length would end the image data early. Finish
  // meets this case when the last byte has just filled a block.
  void Flush() {
    if (FBlock.isEmpty()) return;
    FOut.append(static_cast<char>(FBlock.size()));
    FOut.append(FBlock);
    FBlock.clear();
  }
  QByteArray& FOut;
  QByteArray FBlock;
  uint32_t FBuffer = 0;
  int FBits = 0;
};

void PutWord(QByteArray& out, int value) {
  out.append(static_cast<char>(value & 0xff));
  out.append(static_cast<char>((value >> 8) & 0xff));
}

}  // namespace

QByteArray EncodeGif(const QImage& source) {
  const QImage image = source.convertToFormat(QImage::Format_RGB32);
  // The size fields hold 16 bits, so a larger image is cropped, not scaled.
  const int width = std::min(image.width(), 0xffff);
  const int height = std::min(image.height(), 0xffff);
  QByteArray out("GIF89a");
  PutWord(out, width);
  PutWord(out, height);
  out.append(static_cast<char>(0xf7));  // global colour table of 256 entries, 8 bits per primary
  out.append('\0');
  out.append('\0');
  for (int i = 0; i < 256; ++i) {
    const QRgb c = i < kCubeSize + kGreys ? PaletteColor(i) : qRgb(0, 0, 0);
    out.append(static_cast<char>(qRed(c)));
    out.append(static_cast<char>(qGreen(c)));
    out.append(static_cast<char>(qBlue(c)));
  }
  out.append(',');
  PutWord(out, 0);
  PutWord(out, 0);
  PutWord(out, width);
  PutWord(out, height);
  out.append('\0');
  constexpr int kMinCodeSize = 8;
  out.append(static_cast<char>(kMinCodeSize));

  constexpr int kClear = 1 << kMinCodeSize;
  constexpr int kEnd = kClear + 1;
  constexpr int kMaxCode = 4095;
  // The dictionary: the code of (prefix code, next index), -1 when absent.
  std::vector<int16_t> dictionary(static_cast<std::size_t>(kMaxCode + 1) * 256, -1);
  int codeSize = kMinCodeSize + 1;
  int lastCode = kEnd;
  TCodeWriter writer(out);
  writer.Write(kClear, codeSize);
  int prefix = -1;
  for (int y = 0; y < height; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < width; ++x) {
      const int index = PaletteIndex(line[x]);
      if (prefix < 0) {
        prefix = index;
        continue;
      }
      // A reference, so that the assignment below fills this slot. Three equal pixels A: the
      // second finds no entry, writes A and stores AA as 258; the third finds 258, which becomes
      // the prefix and is written after the loop.
      int16_t& entry = dictionary[static_cast<std::size_t>(prefix) * 256 + index];
      if (entry >= 0) {
        prefix = entry;
        continue;
      }
      writer.Write(prefix, codeSize);
      entry = static_cast<int16_t>(++lastCode);
      // Code 512 is the first that needs ten bits, so adding it widens the codes that follow.
      if (lastCode >= (1 << codeSize)) ++codeSize;
      // The table is full at 4095. The clear code still goes out at the old width, and only then
      // do dictionary, width and counter start again.
      if (lastCode == kMaxCode) {
        writer.Write(kClear, codeSize);
        std::fill(dictionary.begin(), dictionary.end(), -1);
        codeSize = kMinCodeSize + 1;
        lastCode = kEnd;
      }
      prefix = index;
    }
  }
  // The prefix is still -1 only when the image has no pixels.
  if (prefix >= 0) writer.Write(prefix, codeSize);
  writer.Write(kEnd, codeSize);
  writer.Finish();
  out.append(';');
  return out;
}

}  // namespace pulvo::report
