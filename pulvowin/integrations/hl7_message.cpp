/*
 * Escapes and unescapes HL7 values, and builds, writes and parses version 2 messages. For sending,
 * CreateHL72XMessage makes the MSH segment, the caller appends further segments and fields, and
 * ToString joins them; for reading, FromString splits a text back into the same structure. Fields
 * are stored still escaped in both directions, so values have to be escaped before AddField and
 * unescaped after GetField or GetFieldValue.
 */
#include "integrations/hl7_message.h"

namespace pulvo {

// A single pass, so the backslashes it adds are not escaped again: "A|B\" becomes "A\F\B\E\".
// Escaping a value twice would alter it.
QString Hl7Escape(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    switch (c.unicode()) {
      case '\\': out += QStringLiteral("\\E\\"); break;
      case '|': out += QStringLiteral("\\F\\"); break;
      case '^': out += QStringLiteral("\\S\\"); break;
      case '&': out += QStringLiteral("\\T\\"); break;
      case '~': out += QStringLiteral("\\R\\"); break;
      case '\r': out += QStringLiteral("\\X0D\\"); break;
      case '\n': out += QStringLiteral("\\X0A\\"); break;
      default: out += c; break;
    }
  }
  return out;
}

QString Hl7Unescape(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    // end is the closing backslash of a sequence; a backslash without one is kept as an ordinary
    // character. In "a\F\b" i is 1 and end is 3, so the code is "F".
    const qsizetype end = text[i] == u'\\' ? text.indexOf(u'\\', i + 1) : -1;
    if (end < 0) {
      out += text[i];
      continue;
    }
    const QString code = text.mid(i + 1, end - i - 1);
    if (code == u"E") out += u'\\';
    else if (code == u"F") out += u'|';
    else if (code == u"S") out += u'^';
    else if (code == u"T") out += u'&';
    else if (code == u"R") out += u'~';
    else if (code.startsWith(u'X') && code.size() > 1 && code.size() % 2 == 1) {
      // The digits come in pairs, so the code with its "X" has an odd length: "X0D0A" is read at k
      // = 1 and 3 and gives CR and LF. One bad pair leaves the whole sequence as it was.
      bool ok = true;
      QString bytes;
      for (qsizetype k = 1; k + 1 < code.size() + 1 && ok; k += 2) bytes += QChar(code.mid(k, 2).toUShort(&ok, 16));
      if (!ok) {
        out += text.mid(i, end - i + 1);
      } else {
        out += bytes;
      }
    } else {
      out += text.mid(i, end - i + 1);
    }
    i = end;
  }
  return out;
}

// ---- Segments and messages ----------------------------------------------------------------------

THL72XMessageSegment::THL72XMessageSegment(const QString& ident) : FIdent(ident), FFields{ident} {}

void THL72XMessageSegment::AddField(const QString& value) { FFields << value; }

QString THL72XMessageSegment::GetField(int index) const {
  return index >= 0 && index < FFields.size() ? FFields[index] : QString();
}

QString THL72XMessageSegment::GetFieldValue(int field, int index) const {
  // The split works on the escaped text, so a "^" inside a value, held as "\S\", does not divide
  // it.
  const QStringList parts = GetField(field).split(u'^');
  return index >= 0 && index < parts.size() ? parts[index] : QString();
}

THL72XMessageSegment& THL72XMessage::AddSegment(const QString& ident) {
  // Each segment is held by pointer, so the returned reference stays valid when later segments
  // make the list grow. Copies of a message share their segments.
  FSegments << std::make_shared<THL72XMessageSegment>(ident);
  return *FSegments.last();
}

const THL72XMessageSegment* THL72XMessage::GetSegment(const QString& ident) const {
  for (const auto& segment : FSegments)
    if (segment->Ident() == ident) return segment.get();
  return nullptr;
}

QString THL72XMessage::ToString() const {
  QString text;
  for (const auto& segment : FSegments) {
    text += segment->GetField(0);
    for (int i = 1; i < segment->CountFields(); ++i) {
      // MSH-1 is the separator that already stands after the identifier.
      const QString field = segment->GetField(i);
      // Without this the header would begin "MSH|||^~\&".
      if (field == u"|") continue;
      text += u'|';
      text += field;
    }
    text += u'\r';
  }
  return text;
}

namespace {

constexpr QLatin1StringView kBase64Marker("base64^");

// Line breaks inside a base64 payload (up to the next "|") become '"' and '&', so that the payload
// stays on its line.
QString HidePayloadBreaks(QString text) {
  qsizetype from = 0;
  // Each break is replaced by one character, so positions hold, and the search resumes at the "|"
  // that ended the payload.
  while ((from = text.indexOf(kBase64Marker, from, Qt::CaseInsensitive)) >= 0) {
    qsizetype i = from;
    for (; i < text.size() && text[i] != u'|'; ++i) {
      if (text[i] == u'\r') text[i] = u'"';
      else if (text[i] == u'\n') text[i] = u'&';
    }
    from = i;
  }
  return text;
}

QString ShowPayloadBreaks(QString field) {
  const qsizetype from = field.indexOf(kBase64Marker, 0, Qt::CaseInsensitive);
  if (from < 0) return field;
  // Base64 uses neither of these two characters, so turning them back cannot change payload data.
  for (qsizetype i = from; i < field.size(); ++i) {
    if (field[i] == u'"') field[i] = u'\r';
    else if (field[i] == u'&') field[i] = u'\n';
  }
  return field;
}

}  // namespace

bool THL72XMessage::FromString(const QString& source) {
  MessType = mt2xUnknown;
  FSegments.clear();
  const QString text = HidePayloadBreaks(source);
  QString normal = text;
  normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  for (const QString& line : normal.split(u'\n')) {
    // Before the first segment such a line ends the parsing, and the text is refused for want of
    // an MSH; later ones, such as the empty piece after the last CR, are skipped.
    if (!line.contains(u'|')) {
      if (FSegments.isEmpty()) break;
      continue;
    }
    const QStringList pieces = line.split(u'|');
    THL72XMessageSegment& segment = AddSegment(pieces.first());
    // The split consumed the separator that is MSH-1. Putting it back shifts the rest, so "^~\&"
    // becomes field 2 and the message type field 9.
    if (segment.Ident() == u"MSH") segment.AddField(QStringLiteral("|"));
    // pieces[2] is OBX-2, the value type. Breaks are restored only for ED, so that quotes and
    // ampersands in other fields stay.
    const bool encapsulated = segment.Ident() == u"OBX" && pieces.size() > 2 && pieces[2] == u"ED";
    for (qsizetype i = 1; i < pieces.size(); ++i)
      segment.AddField(encapsulated ? ShowPayloadBreaks(pieces[i]) : pieces[i]);
  }
  const THL72XMessageSegment* msh = GetSegment(QStringLiteral("MSH"));
  if (msh == nullptr || msh->GetField(9).isEmpty()) return false;
  // Says only that MSH-9 is filled; which type it names is not worked out.
  MessType = mt2xMSH9;
  return true;
}

// ---- The header -----------------------------------------------------------------------------------

namespace THL72XFormat {

QString TimeStamp(const QDateTime& time) {
  const QDateTime local = time.toLocalTime();
  // "hh" counts to 23 because the pattern has no AM/PM mark: 5 March 2024, 14:07:09 gives
  // "20240305140709".
  return QString::number(local.date().year()) + local.toString(QStringLiteral("MMddhhmmss"));
}

void AddStdHeader(THL72XMessage& message, const THL72XHeader& header) {
  // Indexed by THL72XMessageType, so the order and number of entries must follow that enum.
  static const char* const kTypes[] = {"", "", "QRY^A19", "ADR^A19", "ADT^A04", "ORU^R01", "ACK^"};
  THL72XMessageSegment& msh = message.AddSegment(QStringLiteral("MSH"));
  msh.AddField(QStringLiteral("|"));
  msh.AddField(QStringLiteral("^~\\&"));
  msh.AddField(Hl7Escape(header.SendingApplication));
  msh.AddField(Hl7Escape(header.SendingFacility));
  msh.AddField(Hl7Escape(header.ReceivingApplication));
  msh.AddField(Hl7Escape(header.ReceivingFacility));
  msh.AddField(TimeStamp(header.Now));
  msh.AddField(QString());
  msh.AddField(QString::fromLatin1(kTypes[message.MessType]));
  msh.AddField(header.ControlId);
  msh.AddField(QStringLiteral("P"));
  msh.AddField(QStringLiteral("2.5"));
  // The empty fields keep the character set at MSH-18, where a reader looks for it.
  for (int field = 13; field <= 17; ++field) msh.AddField(QString());
  msh.AddField(header.CharacterSet);
  for (int field = 19; field <= 21; ++field) msh.AddField(QString());
}

std::unique_ptr<THL72XMessage> CreateHL72XMessage(THL72XMessageType type, const THL72XHeader& header) {
  auto message = std::make_unique<THL72XMessage>(type);
  AddStdHeader(*message, header);
  return message;
}

std::unique_ptr<THL72XMessage> CreateHL72XMessageFromString(const QString& text) {
  auto message = std::make_unique<THL72XMessage>();
  if (!message->FromString(text)) return nullptr;
  return message;
}

}  // namespace THL72XFormat

}  // namespace pulvo
