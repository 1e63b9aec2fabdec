#include "util/dates.h"

#include "util/translate.h"

#include <QDate>

namespace pulvo {
namespace {

// The value of a number text; 0 for anything that is not a whole decimal number that fits 32 bits.
int64_t NumberOrZero(const QString& text) {
  bool ok = false;
  const int value = text.toInt(&ok);
  return ok ? value : 0;
}

bool IsSeparator(QChar c) { return c == u' ' || c == u'-' || c == u'.' || c == u'/'; }

}  // namespace

QString DateLibToStr(const TDateLib& date) {
  return QString::asprintf("%.2d.%.2d.%d", date._Day, date._Month, date._Year);
}

TDateLib TodayDateLib() {
  const QDate today = QDate::currentDate();
  return TDateLib{static_cast<uint8_t>(today.day()), static_cast<uint8_t>(today.month()),
                  static_cast<int16_t>(today.year())};
}

bool StrToDateLib(TDateLib& date, QStringView text, bool dayFirst, const TDateLib& today) {
  // Fields held wide while parsing, checked against the record's widths at the end.
  int64_t day = 0, month = 0, year = 0;
  int64_t* order[3] = {&day, &month, &year};
  if (!dayFirst) std::swap(order[0], order[1]);

  QString number;
  int field = 0;
  for (QChar c : text) {
    if (IsSeparator(c)) {
      if (field < 3) *order[field] = NumberOrZero(number);
      number.clear();
      ++field;
    } else {
      number.append(c);
    }
  }

  const int64_t rest = NumberOrZero(number);
  if (day == 0) {
    day = rest & 0xFF;
    if (day == 0) day = today._Day;
    month = today._Month;
    year = today._Year;
  } else if (month == 0) {
    month = rest & 0xFF;
    if (month == 0) month = today._Month;
    year = today._Year;
  } else if (year == 0) {
    year = rest != 0 ? rest : today._Year;
  }
  if (year < 100) year += year < 71 ? 2000 : 1900;

  if (day > 255 || month > 255 || year > 32767) return false;
  date = TDateLib{static_cast<uint8_t>(day), static_cast<uint8_t>(month), static_cast<int16_t>(year)};
  return true;
}

bool StrToDateLib(TDateLib& date, QStringView text, bool dayFirst) {
  return StrToDateLib(date, text, dayFirst, TodayDateLib());
}

bool SameDateLib(const TDateLib& a, const TDateLib& b) {
  return a._Day == b._Day && a._Month == b._Month && a._Year == b._Year;
}

// The locale of the user's date formats, as the C library takes it from the environment. Not
// QLocale::system(): that one names the language of the LANGUAGE list (which the interface language sets)
// while its formats still come from LC_TIME.
QLocale UserDateLocale() {
  for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty()) return QLocale(value.section(u'.', 0, 0).section(u'@', 0, 0));
  }
  return QLocale::c();
}

QLocale InterfaceLocale() { return InterfaceLocale(CurrentLanguage(), UserDateLocale()); }

QLocale InterfaceLocale(const QString& language, const QLocale& user) {
  const QLocale main(language);
  const QLocale::Language spoken = user.language() == QLocale::C ? QLocale::English : user.language();
  return spoken == main.language() ? user : main;
}

QString ShortDateFormat(const QLocale& locale) {
  QString format = locale.dateFormat(QLocale::ShortFormat);
  // A record's date is read years later: a two-digit year ("M/d/yy") is widened.
  if (!format.contains(QLatin1String("yyyy"))) format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
  return format;
}

QString ShortDateText(const QDate& date) {
  const QLocale locale = InterfaceLocale();
  return locale.toString(date, ShortDateFormat(locale));
}

}  // namespace pulvo
