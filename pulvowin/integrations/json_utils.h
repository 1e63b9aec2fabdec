// Small JSON helpers of the links: reading values of a parsed object without caring whether a number came
// as a number or a text, and an object writer that keeps its keys in the order they are added (the
// information systems read some messages in a fixed key order) and escapes every text as JSON requires.
#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

namespace pulvo {

// The object of a UTF-8 text, or nothing when the text is not a JSON object.
std::optional<QJsonObject> JsonParseObject(const QByteArray& utf8);
bool JsonHasKey(const QJsonObject& object, const QString& key);
// The value as text: texts as they are, numbers in their text form, booleans "true"/"false"; empty when
// the key is missing.
QString JsonGetStr(const QJsonObject& object, const QString& key);
// The value as a whole number (a number, or a text holding one); 0 otherwise.
int JsonGetInt(const QJsonObject& object, const QString& key);
void JsonSetStr(QJsonObject& object, const QString& key, const QString& text);
void JsonSetInt(QJsonObject& object, const QString& key, int value);
void JsonSetObject(QJsonObject& object, const QString& key, const QJsonObject& value);

// A JSON object written pair by pair, in order.
class TOrderedJson {
 public:
  TOrderedJson& Str(const QString& key, const QString& value);
  TOrderedJson& Int(const QString& key, qint64 value);
  TOrderedJson& Object(const QString& key, const TOrderedJson& value);
  // A value already written as JSON (an object, an array).
  TOrderedJson& Raw(const QString& key, const QString& json);
  QString ToString() const { return u'{' + FBody + u'}'; }

 private:
  void Key(const QString& key);
  QString FBody;
};

// Whole years from a date written "yyyy-mm-dd" (as the information systems send birthdays) to today:
// the elapsed days divided by 365.25, truncated; 0 for a text that is no such date.
int AgeFromIsoDate(const QString& text);

// A text as a JSON string literal, quotes included.
QString JsonQuote(const QString& text);

}  // namespace pulvo
