// The HL7 engine: turns the link's small internal request (a JSON object) into an HL7 2.5 message, sends
// it to the HL7 peer over one TCP connection in MLLP framing and judges the peer's acknowledgement.
//
// Internal request keys (all JSON strings; a missing key reads as empty): "subject" ("SfygoMessage"),
// "type" (1 connection test, 2 add patient, 3 add exam), "PatID", "FamilyName", "FirstName",
// "MiddleName", "Sex" ("M", "F", "U") and, for an exam, "data" (the report PDF in base64).
//
// A message never carries bytes its MSH-18 does not declare: with the ASCII setting a text outside ASCII
// goes in ISO 8859-5 or UTF-8, named there. MSH-10, the message control id, is unique across program
// starts and machines: a random part drawn at start and the message counter. The answer is read for at
// most AnswerTimeoutMs and kMaxAnswerBytes.
//
// A send counts as accepted only when the answer is an acknowledgement (MSA) of this very message
// (MSA-2 equals the MSH-10 sent) with MSA-1 "AA" or "CA"; "AE"/"AR"/"CE"/"CR" is a rejection with the
// peer's reason; anything else, including an answer without MSA, is a bad answer.
#pragma once

#include "integrations/hl7_message.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>

namespace pulvo {

// The messenger's settings, shared by every message of the process.
struct THL7MessagerSettings {
  int Charset = 0;  // 0 "ASCII": ASCII, or a declared set for other texts; 1 UTF-8
  QString RemoteHost;
  uint16_t RemotePort = 0;
  QString SendingApplication, SendingFacility, ReceivingApplication, ReceivingFacility;
};

class TSfygoMessager {
 public:
  // The settings and the message counter (MSH-10, QRD-4) live as long as the process; the counter goes
  // up by one after each message written to a connection.
  static THL7MessagerSettings& Settings();
  static qint64& MessageCounter();
  // MSH-10 of the message with the counter: the start's random part (12 characters of 0-9 and A-Z) and the
  // counter in base 36, at most 20 characters in all.
  static QString ControlId(qint64 counter);
  // Draws a new random part and sets the counter to 0, as a new start of the program does.
  static void NewSession();
  // The longest answer taken: an acknowledgement has a few hundred bytes.
  static constexpr qsizetype kMaxAnswerBytes = 1024 * 1024;
  // The clock of the time stamps; tests set their own.
  static std::function<QDateTime()>& Clock();

  // The internal request skeleton: {"subject": "SfygoMessage", "type": "<n>"}.
  static QString CreateMessage(TSfygoMessageType type);
  // The HL7 text of an internal request; empty when it is not a JSON object of type 1, 2 or 3.
  static QString ConvertSfygoToHL72XMessage(const QString& message);
  // The HL7 text parsed and written again; empty when it is not a message.
  static QString ConvertHL72XToSfygoMessage(const QString& text);
  // The MSH-18 under which the message text is sent with the charset setting, and its bytes.
  static QString CharacterSet(const QString& text, int charset);
  static QByteArray Encode(const QString& text, int charset);

  // Converts, frames, sends and waits (the event loop keeps running, user input waits) for the answer:
  // at most ConnectTimeoutMs to connect and AnswerTimeoutMs from the write. Returns the answer as HL7
  // text (empty when there is none); _send_status and _send_status_err tell the outcome.
  QString _send(const QString& message, THL7Version version);

  TSendStatus _send_status = ssUnknown;
  QString _send_status_err;
  int ConnectTimeoutMs = 10000;
  int AnswerTimeoutMs = 10000;

 private:
  // The status of a parsed answer to the message with the control id.
  void JudgeAnswer(const THL72XMessage& answer, const QString& controlId);
};

}  // namespace pulvo
