// The character sets an HL7 message of the link is written in, each named in MSH-18 as HL7's table 0211
// names it, so that a message never carries bytes its header does not declare: plain ASCII (MSH-18
// empty), ISO 8859-5 ("8859/5", the 8-bit Cyrillic set) and UTF-8 ("UNICODE UTF-8"). Answers are read in
// the set their MSH-18 names.
#pragma once

#include <QByteArray>
#include <QString>

namespace pulvo {

inline const QString kHl7Ascii;
inline const QString kHl7Cyrillic = QStringLiteral("8859/5");
inline const QString kHl7Latin1 = QStringLiteral("8859/1");
inline const QString kHl7Utf8 = QStringLiteral("UNICODE UTF-8");

// The MSH-18 a text is sent under: with the UTF-8 setting always UTF-8; with the ASCII setting empty when
// the text is ASCII, else ISO 8859-5 when every character has a place there, else UTF-8.
QString Hl7CharacterSet(const QString& text, bool utf8Setting);
// The text as bytes of the set MSH-18 names (one of those above; characters the set lacks become "?",
// which Hl7CharacterSet never lets happen).
QByteArray Hl7Encode(const QString& text, const QString& characterSet);
// Bytes of a received message read in the set its MSH-18 names; without a known name, in the system's
// 8-bit code page.
QString Hl7Decode(const QByteArray& bytes, const QString& characterSet);

}  // namespace pulvo
