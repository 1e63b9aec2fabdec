/*
 * Reads patient data from short texts and writes the coded forms back. Each parse for a parameter
 * first stores the raw text, then tries to read it, and on failure marks the parameter bad and
 * returns its empty number or undefined value. Numbers pass through ParseStrToInt; words pass
 * through EqualsAny and ContainsAny, where the order of the tests decides. No parse clears a bad
 * flag, so a user who reads a corrected text must do that with SetBadBaseParamStatus. The static
 * functions touch no state.
 */
#include "exam/exam_parser.h"

#include <algorithm>
#include <initializer_list>
#include <limits>

namespace pulvo {

namespace {

// Compares the whole text. It serves the one-letter forms, which would turn up inside many other
// words if they were searched for.
bool EqualsAny(const QString& text, std::initializer_list<const char16_t*> words) {
  return std::any_of(words.begin(), words.end(), [&](const char16_t* w) {
    return text.compare(QString::fromUtf16(w), Qt::CaseInsensitive) == 0;
  });
}

bool ContainsAny(const QString& text, std::initializer_list<const char16_t*> words) {
  return std::any_of(words.begin(), words.end(),
                     [&](const char16_t* w) { return text.contains(QString::fromUtf16(w), Qt::CaseInsensitive); });
}

}  // namespace

int TExamParser::GetBadParamsCount() const {
  return static_cast<int>(std::count_if(FBadBaseParams.begin(), FBadBaseParams.end(),
                                        [](const TParamStatusAndValue& p) { return p.IsBad; }));
}

// Only blanks in front are skipped: "  +72" gives 72, while "72 ", "7.5", a lone sign and an empty
// text give kNotANumber.
int TExamParser::ParseStrToInt(const QString& text) {
  int i = 0;
  while (i < text.size() && text[i] == QLatin1Char(' ')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
    negative = text[i] == QLatin1Char('-');
    ++i;
  }
  if (i >= text.size()) return kNotANumber;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return kNotANumber;
    value = value * 10 + (c.unicode() - u'0');
    // 2147483648 may pass here because it is valid behind a minus sign; the last range test
    // rejects it without one. Stopping at once also keeps the 64-bit value from overflowing on a
    // long row of digits.
    if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1) return kNotANumber;
  }
  if (negative) value = -value;
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) return kNotANumber;
  return static_cast<int>(value);
}

// There is no range check. A readable text can give the same number as a failure, as "2" does for
// an age, so only the bad flag tells them apart.
int TExamParser::ParseNumber(TBaseParam param, const QString& text, int emptyValue) {
  Remember(param, text);
  const int value = ParseStrToInt(text);
  if (value != kNotANumber) return value;
  MarkBad(param);
  return emptyValue;
}

int TExamParser::ParseAge(const QString& text) { return ParseNumber(parAge, text, EmptyAge); }
int TExamParser::ParseHeight(const QString& text) { return ParseNumber(parHeight, text, EmptyHeight); }
int TExamParser::ParseWeight(const QString& text) { return ParseNumber(parWeight, text, EmptyWeight); }

TSex TExamParser::ParseSex(const QString& text) {
  Remember(parSex, text);
  const QString t = text.trimmed();
  if (EqualsAny(t, {u"M", u"м"})) return sMale;
  if (EqualsAny(t, {u"f", u"ж"})) return sFemale;
  // "female" holds "ma" too: the female words are looked for first.
  if (ContainsAny(t, {u"же", u"fe"})) return sFemale;
  if (ContainsAny(t, {u"му", u"ma"})) return sMale;
  MarkBad(parSex);
  return sUndef;
}

// ParseSex reads "ma" and "fe" back to the same value, but "und" matches none of its words and
// marks the parameter bad.
QString TExamParser::DeparseSex(TSex sex) {
  switch (sex) {
    case sMale: return QStringLiteral("ma");
    case sFemale: return QStringLiteral("fe");
    default: return QStringLiteral("und");
  }
}

TArm TExamParser::ParseArm(const QString& text) {
  Remember(parArm, text);
  const QString t = text.trimmed();
  // The whole stored "ri|27|AdMe" may be given: no cuff code holds "ri" or "le".
  if (EqualsAny(t, {u"r", u"п"}) || ContainsAny(t, {u"ri", u"пр"})) return aRight;
  if (EqualsAny(t, {u"l", u"л"}) || ContainsAny(t, {u"le", u"ле"})) return aLeft;
  MarkBad(parArm);
  return aUndef;
}

int TExamParser::ParseArmCircum(const QString& text) {
  Remember(parArmCircum, text);
  QString number = text.trimmed();
  const qsizetype bar = number.indexOf(QLatin1Char('|'));
  // In "ri|27|AdMe" the bars stand at 2 and 5, so two characters from position 3 give "27". With
  // one bar the rest is taken, with none the whole trimmed text.
  if (bar >= 0) {
    const qsizetype next = number.indexOf(QLatin1Char('|'), bar + 1);
    number = number.mid(bar + 1, next < 0 ? -1 : next - bar - 1);
  }
  const int value = ParseStrToInt(number);
  if (value != kNotANumber) return value;
  MarkBad(parArmCircum);
  return EmptyArmCircum;
}

TCuffSize TExamParser::ParseCuffSize(const QString& text) {
  Remember(parCuffSize, text);
  // There is no early exit, so the highest matching code wins. A text without a code, such as
  // "ri|27|und", leaves csUndef and counts as bad.
  TCuffSize result = csUndef;
  for (int code = csAdultSmall; code <= csChildLarge; ++code)
    if (text.contains(QLatin1String(kCuffCodes[code]), Qt::CaseSensitive)) result = static_cast<TCuffSize>(code);
  if (result == csUndef) MarkBad(parCuffSize);
  return result;
}

QString TExamParser::DeparseArmAndCuff(int arm, int circumference, int cuff) {
  QString text;
  switch (arm) {
    case aUndef: text = QStringLiteral("und"); break;
    case aRight: text = QStringLiteral("ri"); break;
    case aLeft: text = QStringLiteral("le"); break;
    default: break;
  }
  // Both bars are written even when a piece is left out, so ParseArmCircum still finds the middle
  // number.
  text += QLatin1Char('|') + QString::number(circumference) + QLatin1Char('|');
  if (cuff == csUndef) text += QStringLiteral("und");
  else if (cuff > csUndef && cuff <= csChildLarge) text += QLatin1String(kCuffCodes[cuff]);
  return text;
}

TSleepQual TExamParser::ParseSleepQualNight(const QString& text) {
  Remember(parSleepQualNight, text);
  const QString t = text.trimmed();
  if (ContainsAny(t, {u"Good", u"хор"})) return sqGood;
  if (ContainsAny(t, {u"sat", u"уд"})) return sqSatis;
  // A monitor word counts only together with a poor one; alone it leaves the quality undefined.
  if (ContainsAny(t, {u"Poor", u"плох"}))
    return ContainsAny(t, {u"monitor", u"монитор"}) ? sqBadMonitor : sqBad;
  MarkBad(parSleepQualNight);
  return sqUndef;
}

}  // namespace pulvo
