// HL7 version 2 messages as the HL7 link builds and reads them: a message is a list of segments, a
// segment a list of field texts (field 0 is the segment identifier; in MSH field 1 is the field
// separator itself, so that MSH-n is field n). Texts from outside (patient data, settings) are escaped
// on the way in, so that a "|" or "^" in a name never splits a field.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace pulvo {

enum THL7Version { hl7_current, hl7_2x };
enum TSfygoMessageType { mtUnknownMessage, mtNOOP, mtAddPatient, mtAddExam };
enum TSendStatus { ssUnknown, ssOK, ssConnError, ssBadMessage, ssCommunicationError, ssBadAnswer,
                   ssServerRejectedError };
enum THL72XMessageType { mt2xUnknown, mt2xMSH9, mt2xQRYA19, mt2xADRA19, mt2xADT04, mt2xORUR01, mt2xACK };

// The text with the HL7 escape sequences for the escape character and the four delimiters ("\E\",
// "\F\", "\S\", "\T\", "\R\") and for line breaks ("\X0D\", "\X0A\"), so that it stays one value.
QString Hl7Escape(const QString& text);
// The reverse of Hl7Escape; unknown sequences stay as they are.
QString Hl7Unescape(const QString& text);

class THL72XMessageSegment {
 public:
  explicit THL72XMessageSegment(const QString& ident);
  QString Ident() const { return FIdent; }
  // Appends one field as it is (already escaped where needed).
  void AddField(const QString& value);
  int CountFields() const { return static_cast<int>(FFields.size()); }
  // The field text; empty past the last field.
  QString GetField(int index) const;
  // The index-th component (from 0) of the field split at "^"; empty when there are fewer.
  QString GetFieldValue(int field, int index) const;

 private:
  QString FIdent;
  QStringList FFields;
};

class THL72XMessage {
 public:
  explicit THL72XMessage(THL72XMessageType type = mt2xUnknown) : MessType(type) {}
  THL72XMessageSegment& AddSegment(const QString& ident);
  int CountSegments() const { return static_cast<int>(FSegments.size()); }
  // The first segment of that identifier (case-sensitive), or null.
  const THL72XMessageSegment* GetSegment(const QString& ident) const;
  const THL72XMessageSegment& Segment(int index) const { return *FSegments[index]; }
  // Every segment: its fields joined by "|", then CR.
  QString ToString() const;
  // Parses a text of segments; true when it holds an MSH segment with a message type in MSH-9.
  bool FromString(const QString& text);

  THL72XMessageType MessType;

 private:
  QList<std::shared_ptr<THL72XMessageSegment>> FSegments;
};

// The header values of every message the link sends.
struct THL72XHeader {
  QString SendingApplication, SendingFacility, ReceivingApplication, ReceivingFacility;
  QString CharacterSet;  // MSH-18
  QString ControlId;     // MSH-10
  qint64 MessageCounter = 0;
  QDateTime Now;
};

namespace THL72XFormat {
// A new message of the type with its MSH segment.
std::unique_ptr<THL72XMessage> CreateHL72XMessage(THL72XMessageType type, const THL72XHeader& header);
// A parsed message, or null when the text is not one.
std::unique_ptr<THL72XMessage> CreateHL72XMessageFromString(const QString& text);
void AddStdHeader(THL72XMessage& message, const THL72XHeader& header);
// "yyyyMMddhhmmss" of the local time.
QString TimeStamp(const QDateTime& time);
}  // namespace THL72XFormat

}  // namespace pulvo
