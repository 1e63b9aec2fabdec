#include "integrations/hl7_charset.h"

#include "util/codepage.h"

namespace pulvo {
namespace {

// ISO 8859-5: ASCII and the C1 controls as they are; above 0xA0 the Cyrillic letters of U+0401..U+045F
// at a fixed distance (0xA1..0xFF = U+0401..U+045F), except four places: 0xA0 no-break space, 0xAD soft
// hyphen, 0xF0 numero sign, 0xFD section sign.
int Iso8859_5Byte(char16_t c) {
  if (c < 0xA0) return c;
  switch (c) {
    case 0x00A0: return 0xA0;
    case 0x00AD: return 0xAD;
    case 0x2116: return 0xF0;
    case 0x00A7: return 0xFD;
    case 0x040D:
    case 0x0450:
    case 0x045D: return -1;  // their places hold the four signs above
    default: break;
  }
  if (c >= 0x0401 && c <= 0x045F) return c - 0x0401 + 0xA1;
  return -1;
}

char16_t Iso8859_5Char(uint8_t b) {
  if (b < 0xA0) return b;
  switch (b) {
    case 0xA0: return 0x00A0;
    case 0xAD: return 0x00AD;
    case 0xF0: return 0x2116;
    case 0xFD: return 0x00A7;
    default: return static_cast<char16_t>(0x0401 + (b - 0xA1));
  }
}

bool IsAscii(const QString& text) {
  for (const QChar c : text)
    if (c.unicode() > 0x7F) return false;
  return true;
}

}  // namespace

QString Hl7CharacterSet(const QString& text, bool utf8Setting) {
  if (utf8Setting) return kHl7Utf8;
  if (IsAscii(text)) return kHl7Ascii;
  for (const QChar c : text)
    if (Iso8859_5Byte(c.unicode()) < 0) return kHl7Utf8;
  return kHl7Cyrillic;
}

QByteArray Hl7Encode(const QString& text, const QString& characterSet) {
  if (characterSet == kHl7Utf8) return text.toUtf8();
  if (characterSet == kHl7Latin1) return text.toLatin1();
  QByteArray bytes;
  bytes.reserve(text.size());
  const bool cyrillic = characterSet == kHl7Cyrillic;
  for (const QChar c : text) {
    const int b = cyrillic ? Iso8859_5Byte(c.unicode()) : (c.unicode() <= 0x7F ? c.unicode() : -1);
    bytes.append(b < 0 ? '?' : static_cast<char>(b));
  }
  return bytes;
}

QString Hl7Decode(const QByteArray& bytes, const QString& characterSet) {
  const QString name = characterSet.trimmed().toUpper();
  if (name == kHl7Utf8) return QString::fromUtf8(bytes);
  if (name == kHl7Latin1) return QString::fromLatin1(bytes);
  if (name == kHl7Cyrillic) {
    QString text;
    text.reserve(bytes.size());
    for (const char b : bytes) text += QChar(Iso8859_5Char(static_cast<uint8_t>(b)));
    return text;
  }
  return FromLibText(std::string_view(bytes.data(), static_cast<size_t>(bytes.size())));
}

}  // namespace pulvo
