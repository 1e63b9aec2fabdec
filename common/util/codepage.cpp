#include "util/codepage.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <iconv.h>

namespace pulvo {
namespace {

using ByteMap = std::array<uint8_t, 256>;

// Upper halves of the library's 866 -> 1251 map, sixteen bytes a row from 0x80; the lower half is the
// identity. The Cyrillic letters follow the published code pages; the other codes are paired so that
// every byte survives a trip out and back.
constexpr uint8_t kDosToWinHigh[128] = {
    0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF,
    0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF,
    0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF,
    0xB0, 0xA1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xAC, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF,
    0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F,
    0x90, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F,
    0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF,
    0xA8, 0xB1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA0, 0xA9, 0xAA, 0xAB, 0xB9, 0xAD, 0xAE, 0xAF,
};

constexpr ByteMap MakeDosToWin() {
  ByteMap map{};
  for (int i = 0; i < 128; ++i) map[i] = static_cast<uint8_t>(i);
  for (int i = 0; i < 128; ++i) map[128 + i] = kDosToWinHigh[i];
  return map;
}

// The 1251 -> 866 map is the exact inverse.
constexpr ByteMap MakeWinToDos() {
  const ByteMap out = MakeDosToWin();
  ByteMap map{};
  for (int i = 0; i < 256; ++i) map[out[i]] = static_cast<uint8_t>(i);
  return map;
}

constexpr ByteMap kDosToWin = MakeDosToWin();
constexpr ByteMap kWinToDos = MakeWinToDos();

static_assert(kWinToDos[0xA8] == 0xF0 && kWinToDos[0xB9] == 0xFC, "inverse of the outbound map");

std::string MapBytes(std::string_view text, bool convert, const ByteMap& map) {
  std::string out(text);
  if (convert) {
    for (char& c : out) c = static_cast<char>(map[static_cast<uint8_t>(c)]);
  }
  return out;
}

// Length of the UTF-8 sequence that starts with this byte (1 for a stray byte).
size_t Utf8SequenceLength(uint8_t lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

// Converts with iconv, replacing every input sequence the target cannot hold by "?".
std::string Convert(const char* to, const char* from, std::string_view in, bool inputIsUtf8) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string();
  std::string out;
  out.reserve(in.size() * 2);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char buffer[512];
  while (srcLeft > 0) {
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buffer, dst - buffer);
    if (rc != static_cast<size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    // An unconvertible or broken sequence: one replacement, then go on after it.
    const size_t skip = inputIsUtf8 ? Utf8SequenceLength(static_cast<uint8_t>(*src)) : 1;
    out.push_back('?');
    const size_t step = skip < srcLeft ? skip : srcLeft;
    src += step;
    srcLeft -= step;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::string WinToDosStr(std::string_view text, bool convert) { return MapBytes(text, convert, kWinToDos); }

std::string DosToWinStr(std::string_view text, bool convert) { return MapBytes(text, convert, kDosToWin); }

std::string ToLibText(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return Convert("CP1251", "UTF-8", std::string_view(utf8.constData(), utf8.size()), true);
}

QString FromLibText(std::string_view bytes) {
  const std::string utf8 = Convert("UTF-8", "CP1251", bytes, false);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString FromLibText(const char* bytes) { return bytes ? FromLibText(std::string_view(bytes)) : QString(); }

}  // namespace pulvo
