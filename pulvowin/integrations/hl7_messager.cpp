#include "integrations/hl7_messager.h"

#include "integrations/event_wait.h"
#include "integrations/hl7_charset.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <map>

namespace pulvo {
namespace {

constexpr char kStartBlock = 0x0B;
constexpr char kEndBlock = 0x1C;
constexpr char kCarriageReturn = 0x0D;
const QString kLoinc = QStringLiteral("76532-1^BLOOD PRESSURE DEVICE");

QString Key(const QJsonObject& request, const char* key) {
  return request.value(QLatin1String(key)).toString();
}

// Fields 1..count of a segment, with the given ones set.
void AddFields(THL72XMessageSegment& segment, int count, const std::map<int, QString>& values) {
  for (int i = 1; i <= count; ++i) {
    const auto it = values.find(i);
    segment.AddField(it == values.end() ? QString() : it->second);
  }
}

// PID-5: the family name, then "^" and each further part that is not empty.
QString PatientName(const QJsonObject& request) {
  QString name = Hl7Escape(Key(request, "FamilyName"));
  for (const char* part : {"FirstName", "MiddleName"}) {
    const QString text = Key(request, part);
    if (!text.isEmpty()) name += u'^' + Hl7Escape(text);
  }
  return name;
}

void AddPid(THL72XMessage& message, const QJsonObject& request) {
  AddFields(message.AddSegment(QStringLiteral("PID")), 8,
            {{3, Hl7Escape(Key(request, "PatID"))}, {5, PatientName(request)}, {8, Hl7Escape(Key(request, "Sex"))}});
}

}  // namespace

THL7MessagerSettings& TSfygoMessager::Settings() {
  static THL7MessagerSettings settings;
  return settings;
}

qint64& TSfygoMessager::MessageCounter() {
  static qint64 counter = 0;
  return counter;
}

namespace {

QString& SessionPart() {
  static QString part;
  return part;
}

QString Base36(quint64 value, int width = 0) {
  QString text = QString::number(value, 36).toUpper();
  while (text.size() < width) text.prepend(u'0');
  return text;
}

}  // namespace

void TSfygoMessager::NewSession() {
  // 62 random bits from the system's generator: two starts, on one machine or two, draw the same part
  // about once in 2^31 starts of 2^31 programs.
  SessionPart() = Base36(QRandomGenerator::system()->generate64() >> 2, 12).right(12);
  MessageCounter() = 0;
}

QString TSfygoMessager::ControlId(qint64 counter) {
  if (SessionPart().isEmpty()) NewSession();
  return SessionPart() + Base36(static_cast<quint64>(counter));
}

std::function<QDateTime()>& TSfygoMessager::Clock() {
  static std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
  return clock;
}

QString TSfygoMessager::CreateMessage(TSfygoMessageType type) {
  QJsonObject request;
  request.insert(QStringLiteral("subject"), QStringLiteral("SfygoMessage"));
  request.insert(QStringLiteral("type"), QString::number(static_cast<int>(type)));
  return QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact));
}

QString TSfygoMessager::ConvertSfygoToHL72XMessage(const QString& message) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(message.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return {};
  const QJsonObject request = document.object();
  const QString type = Key(request, "type");

  const THL7MessagerSettings& s = Settings();
  THL72XHeader header{s.SendingApplication, s.SendingFacility, s.ReceivingApplication, s.ReceivingFacility,
                      s.Charset == 1 ? kHl7Utf8 : kHl7Ascii, ControlId(MessageCounter()), MessageCounter(),
                      Clock()()};
  const QString now = THL72XFormat::TimeStamp(header.Now);
  const auto build = [&]() -> std::unique_ptr<THL72XMessage> {
    std::unique_ptr<THL72XMessage> hl7;
    if (type == u"1") {
      hl7 = THL72XFormat::CreateHL72XMessage(mt2xQRYA19, header);
      AddFields(hl7->AddSegment(QStringLiteral("QRD")), 12,
                {{1, now}, {2, QStringLiteral("R")}, {3, QStringLiteral("I")}, {4, QString::number(header.MessageCounter)},
                 {8, QStringLiteral("NOOP^^^^^^^^^^^^NH")}, {9, QStringLiteral("DEM")}});
    } else if (type == u"2") {
      hl7 = THL72XFormat::CreateHL72XMessage(mt2xADT04, header);
      AddFields(hl7->AddSegment(QStringLiteral("EVN")), 6, {{1, QStringLiteral("A04")}, {2, now}, {3, now}, {4, QStringLiteral("01")}});
      AddPid(*hl7, request);
    } else if (type == u"3") {
      hl7 = THL72XFormat::CreateHL72XMessage(mt2xORUR01, header);
      AddPid(*hl7, request);
      AddFields(hl7->AddSegment(QStringLiteral("OBR")), 25,
                {{1, QStringLiteral("1")}, {4, kLoinc}, {6, now}, {7, now}, {25, QStringLiteral("F")}});
      AddFields(hl7->AddSegment(QStringLiteral("OBX")), 14,
                {{1, QStringLiteral("1")}, {2, QStringLiteral("ED")}, {3, kLoinc},
                 {5, QStringLiteral("^PDF^PDF^Base64^") + Hl7Escape(Key(request, "data"))}, {11, QStringLiteral("F")},
                 {14, now}});
    }
    return hl7;
  };
  std::unique_ptr<THL72XMessage> hl7 = build();
  if (!hl7) return {};
  // The header names the set the message's texts need.
  const QString characterSet = Hl7CharacterSet(hl7->ToString(), s.Charset == 1);
  if (characterSet != header.CharacterSet) {
    header.CharacterSet = characterSet;
    hl7 = build();
  }
  return hl7->ToString();
}

QString TSfygoMessager::ConvertHL72XToSfygoMessage(const QString& text) {
  const auto message = THL72XFormat::CreateHL72XMessageFromString(text);
  return message ? message->ToString() : QString();
}

QString TSfygoMessager::CharacterSet(const QString& text, int charset) { return Hl7CharacterSet(text, charset == 1); }

QByteArray TSfygoMessager::Encode(const QString& text, int charset) {
  return Hl7Encode(text, CharacterSet(text, charset));
}

namespace {

// The reason an HL7 2.5 error segment gives: ERR-8 (the user message), else the text of ERR-3 (the HL7
// error code), else its code, else ERR-7 (diagnostic information). HL7 2.5 keeps the reason there; ERR-1
// is the field older versions used.
QString Err25Reason(const THL72XMessageSegment& err) {
  const QString message = err.GetField(8);
  if (!message.isEmpty()) return message;
  const QString code = err.GetFieldValue(3, 0);
  const QString text = err.GetFieldValue(3, 1);
  if (!text.isEmpty()) return code.isEmpty() ? text : text + QStringLiteral(" (") + code + u')';
  if (!code.isEmpty()) return code;
  return err.GetField(7);
}

}  // namespace

void TSfygoMessager::JudgeAnswer(const THL72XMessage& answer, const QString& controlId) {
  const THL72XMessageSegment* msa = answer.GetSegment(QStringLiteral("MSA"));
  // An answer that does not acknowledge this very message says nothing about it.
  if (msa == nullptr || msa->GetField(2) != controlId) {
    _send_status = ssBadAnswer;
    return;
  }
  const QString code = msa->GetField(1).trimmed().toUpper();
  if (code == u"AA" || code == u"CA") {
    _send_status = ssOK;
  } else if (code == u"AE" || code == u"AR" || code == u"CE" || code == u"CR") {
    _send_status = ssServerRejectedError;
    const THL72XMessageSegment* err = answer.GetSegment(QStringLiteral("ERR"));
    QString reason = err != nullptr ? err->GetField(1) : QString();
    if (reason.isEmpty()) reason = msa->GetField(3);
    if (reason.isEmpty() && err != nullptr) reason = Err25Reason(*err);
    _send_status_err = Hl7Unescape(reason);
  } else {
    _send_status = ssBadAnswer;
  }
}

QString TSfygoMessager::_send(const QString& message, THL7Version version) {
  _send_status = ssBadMessage;
  _send_status_err.clear();
  if (version != hl7_2x) return {};
  const QString text = ConvertSfygoToHL72XMessage(message);
  if (text.isEmpty()) return {};
  const QString controlId = ControlId(MessageCounter());
  const THL7MessagerSettings& s = Settings();
  const QByteArray frame = kStartBlock + Encode(text, s.Charset) + kEndBlock + kCarriageReturn;

  QTcpSocket socket;
  // The socket takes no more from the system than the answer may hold; the rest waits there.
  socket.setReadBufferSize(64 * 1024);
  bool failed = false;
  QObject::connect(&socket, &QAbstractSocket::errorOccurred, [&failed, &socket](QAbstractSocket::SocketError e) {
    // The peer closing after its answer is the normal end, not a failure.
    if (e != QAbstractSocket::RemoteHostClosedError || socket.bytesAvailable() == 0) failed = true;
  });
  socket.connectToHost(s.RemoteHost, s.RemotePort);
  const bool connected = WaitWithEvents(
      [&] { return failed || socket.state() == QAbstractSocket::ConnectedState; },
      QDeadlineTimer(ConnectTimeoutMs));
  if (!connected || failed) {
    _send_status = ssConnError;
    return {};
  }
  socket.write(frame);
  if (!WaitWithEvents([&] { return failed || socket.bytesToWrite() == 0; }, QDeadlineTimer(ConnectTimeoutMs)) ||
      failed) {
    _send_status = ssConnError;
    return {};
  }
  ++MessageCounter();

  // The answer is whole when it ends with the MLLP end block and a carriage return; it is given up when it
  // grows past the bound or the time is up.
  QByteArray answer;
  auto complete = [&answer] { return answer.size() >= 2 && answer.endsWith(QByteArray("\x1c\x0d")); };
  const auto take = [&] { answer += socket.read(kMaxAnswerBytes + 1 - answer.size()); };
  const QDeadlineTimer deadline(AnswerTimeoutMs);
  bool closed = false;
  WaitWithEvents(
      [&] {
        take();
        closed = socket.state() != QAbstractSocket::ConnectedState;
        return complete() || closed || answer.size() > kMaxAnswerBytes;
      },
      deadline);
  if (answer.size() <= kMaxAnswerBytes) take();
  socket.abort();
  _send_status = ssBadAnswer;
  if (answer.size() > kMaxAnswerBytes) {
    _send_status_err = QStringLiteral("The answer is longer than %1 bytes").arg(kMaxAnswerBytes);
    return {};
  }
  if (!complete()) return {};

  const QByteArray body = answer.mid(1, answer.size() - 3);
  // Read first for its header (MSH is ASCII in every set), then in the set its MSH-18 names.
  auto parsed = THL72XFormat::CreateHL72XMessageFromString(QString::fromLatin1(body));
  if (parsed)
    parsed = THL72XFormat::CreateHL72XMessageFromString(
        Hl7Decode(body, parsed->GetSegment(QStringLiteral("MSH"))->GetField(18)));
  if (!parsed) return {};
  JudgeAnswer(*parsed, controlId);
  return parsed->ToString();
}

}  // namespace pulvo
