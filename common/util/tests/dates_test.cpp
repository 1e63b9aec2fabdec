/*
 * Checks how typed date texts become TDateLib records, how such records are printed and compared,
 * and how a date is shown in the interface language. Parsing is handed a fixed "today" and locale
 * choice a fixed user locale, so those tables give the same result on any day and machine. The
 * last part of the ShortDateText test goes through the process-wide interface language instead and
 * has to put it back.
 */
#include "util/dates.h"
#include "util/translate.h"

#include <gtest/gtest.h>

namespace pulvo {
namespace {

// Missing parts are filled from this date. Its day, month and year all differ, so a part taken
// from the wrong field shows up.
constexpr TDateLib kToday{14, 6, 2024};

TEST(StrToDateLib, ParsesTheDateTexts) {
  // In the "x.3.2021" case the day is one byte: 2021 is 7 * 256 + 229, so 229 remains. Month and
  // year then come from kToday.
  struct Case {
    const char* text;
    bool dayFirst;
    TDateLib expected;
    const char* why;
  } cases[] = {
      {"05.03.21", true, {5, 3, 2021}, "two-digit year below 71 lies in the 2000s"},
      {"12/31/99", false, {31, 12, 1999}, "month first; 99 lies in the 1900s"},
      {"7", true, {7, 6, 2024}, "a day alone takes today's month and year"},
      {"7.9", true, {7, 9, 2024}, "day and month take today's year"},
      {"1.2.1970", true, {1, 2, 1970}, "a full year is kept"},
      {"1.2.70", true, {1, 2, 2070}, "70 is below 71"},
      {"1.2.71", true, {1, 2, 1971}, "71 and above lie in the 1900s"},
      {"1.2.0", true, {1, 2, 2024}, "a year of 0 counts as missing"},
      {"", true, {14, 6, 2024}, "an empty text is today"},
      {"03-05-2021", false, {5, 3, 2021}, "minus as separator"},
      {"x.3.2021", true, {229, 6, 2024}, "a day that is no number counts as missing: the last number "
                                          "fills it with its low byte, the rest comes from today"},
      {"05.03.2021 ", true, {5, 3, 2021}, "a trailing separator ends the year"},
  };
  for (const Case& c : cases) {
    TDateLib date{};
    ASSERT_TRUE(StrToDateLib(date, QString::fromLatin1(c.text), c.dayFirst, kToday)) << c.why;
    EXPECT_TRUE(SameDateLib(date, c.expected))
        << c.why << ": " << DateLibToStr(date).toStdString();
  }
}

TEST(StrToDateLib, RefusesNumbersTooWideForTheRecord) {
  // Starts from a valid date, so that a refused parse which had already stored some of its parts
  // would be noticed. 300 and 256 do not fit a byte, and 40000 is past 32767, the top of a signed
  // 16-bit number.
  TDateLib date{1, 1, 2000};
  EXPECT_FALSE(StrToDateLib(date, u"300.1.2024", true, kToday));
  EXPECT_FALSE(StrToDateLib(date, u"1.256.2024", true, kToday));
  EXPECT_FALSE(StrToDateLib(date, u"1.2.40000", true, kToday));
  EXPECT_TRUE(SameDateLib(date, {1, 1, 2000})) << "the date is left alone";
}

TEST(DateLib, TextAndComparison) {
  EXPECT_EQ(DateLibToStr({5, 3, 2021}), QStringLiteral("05.03.2021"));
  EXPECT_EQ(DateLibToStr({31, 12, 1999}), QStringLiteral("31.12.1999"));
  EXPECT_FALSE(SameDateLib({5, 3, 2021}, {5, 3, 2022}));
  EXPECT_TRUE(SameDateLib({5, 3, 2021}, {5, 3, 2021}));
  // The real clock is read here, so only bounds can be checked.
  const TDateLib today = TodayDateLib();
  EXPECT_GE(today._Year, 2024);
  EXPECT_GE(today._Month, 1);
  EXPECT_LE(today._Month, 12);
}

// Dates are shown in the interface language whatever the user's locale: a Russian interface on an English
// or plain C system showed "6 Mar 2024".
TEST(ShortDateText, FollowsTheInterfaceLanguage) {
  struct Case {
    const char* language;
    QLocale user;
    const char* expected;
    const char* why;
  } cases[] = {
      {"ru", QLocale::c(), "06.03.2024", "Russian interface on the plain C locale"},
      {"ru", QLocale(QLocale::English, QLocale::UnitedStates), "06.03.2024", "Russian interface, US locale"},
      {"ru", QLocale(QLocale::Russian, QLocale::Ukraine), "06.03.2024", "the user's Russian locale is kept"},
      {"en", QLocale::c(), "6 Mar 2024", "the plain C locale counts as English"},
      {"en", QLocale(QLocale::English, QLocale::UnitedKingdom), "06/03/2024", "the user's English territory stays"},
      {"en", QLocale(QLocale::English, QLocale::UnitedStates), "3/6/2024", "a two-digit year is widened"},
      {"en", QLocale(QLocale::Russian, QLocale::Russia), "3/6/2024", "an English interface on a Russian system"},
      {"de", QLocale::c(), "06.03.2024", "any language with a locale"},
  };
  // Day 6 and month 3 differ, so swapped parts are visible: 06/03 in one territory, 3/6 in
  // another.
  const QDate date(2024, 3, 6);
  for (const Case& c : cases) {
    const QLocale locale = InterfaceLocale(QString::fromLatin1(c.language), c.user);
    EXPECT_EQ(locale.toString(date, ShortDateFormat(locale)), QString::fromUtf8(c.expected)) << c.why;
  }

  // The current language outlives the test. The checks up to the restoring call are EXPECTs, which
  // go on after a failure; an ASSERT here would return early and leave Russian set for later
  // tests.
  const QString before = CurrentLanguage();
  UseLanguage(QStringLiteral("ru"));
  EXPECT_EQ(ShortDateText(date), QStringLiteral("06.03.2024"));
  EXPECT_EQ(InterfaceLocale().language(), QLocale::Russian);
  UseLanguage(before);
}

}  // namespace
}  // namespace pulvo
