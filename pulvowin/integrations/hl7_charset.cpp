/*
 * Picks the character set for an outgoing text and converts between text and bytes of a named set.
 * The name Hl7CharacterSet returns has to go both into MSH-18 and into Hl7Encode, or the header
 * would declare a set the bytes are not in.
 */
#include "integrations/hl7_charset.h"

#include "util/codepage.h"

namespace pulvo {
namespace {

constexpr const char* kIso8859_5 = "ISO-8859-5";

bool IsAscii(const QString& text) {
  for (const QChar c : text)
    if (c.unicode() > 0x7F) return false;
  return true;
}

QByteArray Bytes(const std::string& bytes) { return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())); }

}  // namespace

QString Hl7CharacterSet(const QString& text, bool utf8Setting) {
  if (utf8Setting) return kHl7Utf8;
  // ASCII is tested first because such a text would also survive the ISO 8859-5 round trip and be
  // labelled Cyrillic.
  if (IsAscii(text)) return kHl7Ascii;
  // Every character has a place in ISO 8859-5 when the text comes back whole from it.
  return FromCharset(ToCharset(text, kIso8859_5), kIso8859_5) == text ? kHl7Cyrillic : kHl7Utf8;
}

QByteArray Hl7Encode(const QString& text, const QString& characterSet) {
  if (characterSet == kHl7Utf8) return text.toUtf8();
  if (characterSet == kHl7Latin1) return text.toLatin1();
  if (characterSet == kHl7Cyrillic) return Bytes(ToCharset(text, kIso8859_5));
  return Bytes(ToCharset(text, "ASCII"));
}

QString Hl7Decode(const QByteArray& bytes, const QString& characterSet) {
  // A peer may write the name in lower case or with spaces around it; the constants are upper
  // case.
  const QString name = characterSet.trimmed().toUpper();
  const std::string_view view(bytes.constData(), static_cast<size_t>(bytes.size()));
  if (name == kHl7Utf8) return QString::fromUtf8(bytes);
  if (name == kHl7Latin1) return QString::fromLatin1(bytes);
  if (name == kHl7Cyrillic) return FromCharset(view, kIso8859_5);
  return FromLibText(view);
}

}  // namespace pulvo
