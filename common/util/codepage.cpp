#include "util/codepage.h"

#include "core/codepage.h"

#include <QFile>

#include <array>
#include <cerrno>
#include <cstdint>
#include <iconv.h>

namespace pulvo {
namespace {

using sfygox::ByteMap;

// The very maps the device library applies to the texts of its files, so that a text mapped here reads
// back the same through the library.
constexpr const ByteMap& kWinToDos = sfygox::kInboundMap;
constexpr const ByteMap& kDosToWin = sfygox::kOutboundMap;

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

std::string ToCharset(const QString& text, const char* charset) {
  const QByteArray utf8 = text.toUtf8();
  return Convert(charset, "UTF-8", std::string_view(utf8.constData(), utf8.size()), true);
}

QString FromCharset(std::string_view bytes, const char* charset) {
  const std::string utf8 = Convert("UTF-8", charset, bytes, false);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string ToLibText(const QString& text) { return ToCharset(text, "CP1251"); }

QString FromLibText(std::string_view bytes) {
  // Windows-1251 maps every byte to one character: the characters of the 256 bytes are converted once,
  // as the whole text would be (an unassigned byte becomes "?"), and a text then takes one look-up per
  // byte. An archive lists tens of thousands of names.
  static const std::array<char16_t, 256> kCharacters = [] {
    std::array<char16_t, 256> table{};
    for (int b = 0; b < 256; ++b) {
      const char byte = static_cast<char>(b);
      const QString c = FromCharset(std::string_view(&byte, 1), "CP1251");
      table[static_cast<size_t>(b)] = c.size() == 1 ? c[0].unicode() : u'?';
    }
    return table;
  }();
  QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar* out = text.data();
  for (const char c : bytes) *out++ = QChar(kCharacters[static_cast<uint8_t>(c)]);
  return text;
}

QString FromLibText(const char* bytes) { return bytes ? FromLibText(std::string_view(bytes)) : QString(); }

std::string ToLibPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString FromLibPath(const char* bytes) { return bytes ? QFile::decodeName(bytes) : QString(); }

QString FromWindowsCodePage(std::string_view bytes, int codePage) {
  const std::string name = "CP" + std::to_string(codePage);
  iconv_t probe = iconv_open("UTF-8", name.c_str());
  if (probe == reinterpret_cast<iconv_t>(-1)) return FromLibText(bytes);
  iconv_close(probe);
  return FromCharset(bytes, name.c_str());
}

}  // namespace pulvo
