/*
 * Decides whether a text may go into a DICOM element, and makes identifiers for new objects.
 * DicomValueProblem takes the limits of the VR from kRules, then tests for backslash, control
 * characters, length and last the form the VR asks for, returning at the first problem found. An
 * empty value passes all of these tests, so a caller that needs a value has to check for that
 * itself.
 */
#include "integrations/dicom_values.h"

#include "util/translate.h"

#include <QDate>
#include <QRegularExpression>
#include <QUuid>

namespace pulvo {
namespace {

struct TVrRule {
  TDicomVr Vr;
  int MaxLength;  // characters of one value (of one component group for PN)
  bool Text;      // a text VR: backslash and line breaks are characters like any other
};

constexpr TVrRule kRules[] = {
    {TDicomVr::AE, 16, false}, {TDicomVr::CS, 16, false}, {TDicomVr::DA, 8, false},   {TDicomVr::TM, 14, false},
    {TDicomVr::LO, 64, false}, {TDicomVr::SH, 16, false}, {TDicomVr::PN, 64, false}, {TDicomVr::ST, 1024, true},
    {TDicomVr::UI, 64, false},
};

const TVrRule& Rule(TDicomVr vr) {
  for (const TVrRule& rule : kRules)
    if (rule.Vr == vr) return rule;
  // Not reached while kRules has a row for each TDicomVr; a new enumerator without a row would be
  // held to the AE limits.
  return kRules[0];
}

QString Quoted(const QString& field) { return u'"' + field + u'"'; }

}  // namespace

QString DicomValueProblem(TDicomVr vr, const QString& value, const QString& field) {
  const TVrRule& rule = Rule(vr);
  if (!rule.Text && value.contains(u'\\'))
    return TranslateText("%1 holds a backslash (\\), which DICOM reads as the start of a second value: "
                         "remove it.")
        .arg(Quoted(field));
  for (const QChar c : value) {
    const bool lineBreak = c == u'\r' || c == u'\n' || c == u'\t' || c == u'\f';
    // Even a text VR admits only tab, line feed, form feed and carriage return here; ESC (0x1B) or
    // DEL (0x7F) is refused in both kinds.
    if ((c.unicode() < 0x20 || c.unicode() == 0x7F) && !(rule.Text && lineBreak))
      return TranslateText("%1 holds a control character, which its DICOM element cannot hold.").arg(Quoted(field));
  }
  if (vr == TDicomVr::PN) {
    // Up to three component groups (alphabetic, ideographic, phonetic), each of at most 64 characters.
    const QStringList groups = value.split(u'=');
    if (groups.size() > 3)
      return TranslateText("%1 has more than three parts separated by \"=\".").arg(Quoted(field));
    for (const QString& group : groups)
      if (group.size() > rule.MaxLength)
        return TranslateText("%1 is longer than the %2 characters its DICOM element holds.")
            .arg(Quoted(field))
            .arg(rule.MaxLength);
  } else if (value.size() > rule.MaxLength) {
    return TranslateText("%1 is longer than the %2 characters its DICOM element holds.")
        .arg(Quoted(field))
        .arg(rule.MaxLength);
  }
  // In these patterns "$" would also match before a final line feed, but the control character
  // test above has already refused such a value.
  static const QRegularExpression cs(QStringLiteral("^[A-Z0-9 _]*$"));
  // No part may start with a needless zero: "1.0.2" passes, "1.02" does not.
  static const QRegularExpression uid(QStringLiteral("^(0|[1-9][0-9]*)(\\.(0|[1-9][0-9]*))*$"));
  // Hours, then optional minutes, then optional seconds: "0930" passes, "093" and "093015.5" do
  // not.
  static const QRegularExpression time(QStringLiteral("^([01][0-9]|2[0-3])([0-5][0-9]([0-5][0-9])?)?$"));
  const auto invalid = [&field] { return TranslateText("%1 is no valid DICOM value.").arg(Quoted(field)); };
  switch (vr) {
    case TDicomVr::CS:
      if (!cs.match(value).hasMatch()) return invalid();
      break;
    case TDicomVr::UI:
      if (!value.isEmpty() && !uid.match(value).hasMatch()) return invalid();
      break;
    case TDicomVr::DA:
      // The calendar is checked too: "20240229" passes, "20230229" does not.
      if (!value.isEmpty() && !QDate::fromString(value, QStringLiteral("yyyyMMdd")).isValid()) return invalid();
      break;
    case TDicomVr::TM:
      if (!value.isEmpty() && !time.match(value).hasMatch()) return invalid();
      break;
    default: break;
  }
  return {};
}

QString NewDicomUid() {
  // The UUID's 128 bits as one decimal number.
  const QByteArray bytes = QUuid::createUuid().toRfc4122();
  // The 16 bytes fill the number exactly, first byte highest. It has at most 39 digits, so with
  // the prefix the result is at most 44 characters, within the 64 of UI.
  unsigned __int128 number = 0;
  // Without the cast a negative char would be sign-extended and set all the higher bits.
  for (const char b : bytes) number = (number << 8) | static_cast<uint8_t>(b);
  QString digits;
  // Digits come out lowest first, hence the prepend; the loop runs at least once so that zero
  // gives "0".
  do {
    digits.prepend(QChar(u'0' + static_cast<int>(number % 10)));
    number /= 10;
  } while (number != 0);
  return QStringLiteral("2.25.") + digits;
}

}  // namespace pulvo
