/*
 * Reads values from parsed Qt objects with lenient conversions and builds ordered JSON as plain
 * text. QJsonObject sorts its keys, so TOrderedJson appends finished pairs to one string instead:
 * each adder has Key write the comma and name, then appends the value, and ToString adds the
 * braces.
 */
#include "integrations/json_utils.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>

namespace pulvo {

// An array at the top level is refused just like malformed text.
std::optional<QJsonObject> JsonParseObject(const QByteArray& utf8) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(utf8, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  return document.object();
}

bool JsonHasKey(const QJsonObject& object, const QString& key) { return object.contains(key); }

QString JsonGetStr(const QJsonObject& object, const QString& key) {
  const QJsonValue value = object.value(key);
  switch (value.type()) {
    case QJsonValue::String: return value.toString();
    case QJsonValue::Double: {
      const double number = value.toDouble();
      // Whole numbers go through qint64 to keep their digits: 12345678 stays "12345678", where the
      // plain conversion would give "1.23457e+07".
      return number == static_cast<double>(static_cast<qint64>(number)) ? QString::number(static_cast<qint64>(number))
                                                                        : QString::number(number);
    }
    case QJsonValue::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default: return {};
  }
}

// A fractional number such as 12.5 gives 0, as does the text "12.5"; the text " 12 " gives 12.
int JsonGetInt(const QJsonObject& object, const QString& key) {
  const QJsonValue value = object.value(key);
  if (value.isDouble()) return value.toInt();
  return value.toString().trimmed().toInt();
}

void JsonSetStr(QJsonObject& object, const QString& key, const QString& text) { object.insert(key, text); }

void JsonSetInt(QJsonObject& object, const QString& key, int value) { object.insert(key, value); }

void JsonSetObject(QJsonObject& object, const QString& key, const QJsonObject& value) { object.insert(key, value); }

int AgeFromIsoDate(const QString& text) {
  // Ten characters are enough for the date, so a time after it is ignored.
  const QDate date = QDate::fromString(text.trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
  if (!date.isValid()) return 0;
  // 14610 elapsed days give 40, 14609 give 39.
  return static_cast<int>(static_cast<double>(date.daysTo(QDate::currentDate())) / 365.25);
}

// Qt escapes the text as the only element of an array, and the two brackets are then cut off.
QString JsonQuote(const QString& text) {
  const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// An empty body means the first pair, which takes no comma. A value must follow at once.
void TOrderedJson::Key(const QString& key) {
  if (!FBody.isEmpty()) FBody += u',';
  FBody += JsonQuote(key) + u':';
}

TOrderedJson& TOrderedJson::Str(const QString& key, const QString& value) {
  Key(key);
  FBody += JsonQuote(value);
  return *this;
}

TOrderedJson& TOrderedJson::Int(const QString& key, qint64 value) {
  Key(key);
  FBody += QString::number(value);
  return *this;
}

TOrderedJson& TOrderedJson::Object(const QString& key, const TOrderedJson& value) { return Raw(key, value.ToString()); }

// The text goes in unchecked, so the caller must pass complete, valid JSON.
TOrderedJson& TOrderedJson::Raw(const QString& key, const QString& json) {
  Key(key);
  FBody += json;
  return *this;
}

}  // namespace pulvo
