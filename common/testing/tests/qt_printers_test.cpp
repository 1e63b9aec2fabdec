// A compared QString shows in a failure message as its text, so that the message tells what differed.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

namespace {

// The field printed holds the exact output expected, with its quotes and escapes; why goes into
// the trace and names the row that failed.
struct Case {
  QString text;
  const char* printed;
  const char* why;
};

// In the last row QChar(1) prints as \x01 and the digit 1 follows it: PrintTo writes two hex
// digits for such a character.
TEST(QtStringPrinter, PrintsTheTextBetweenQuotes) {
  const Case cases[] = {
      {QStringLiteral("A"), "\"A\"", "a letter, not the bytes of the object"},
      {QString(), "\"\"", "a null text"},
      {QString::fromUtf8("Иванов И.И."), "\"Иванов И.И.\"", "a Russian text, readable"},
      {QStringLiteral("say \"no\""), "\"say \\\"no\\\"\"", "quotes inside"},
      {QStringLiteral("C:\\KVF"), "\"C:\\\\KVF\"", "a backslash"},
      {QStringLiteral("a\nb\tc\r"), "\"a\\nb\\tc\\r\"", "line breaks and tabs"},
      {QString(QChar(1)) + QStringLiteral("1"), "\"\\x011\"", "another control character"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(::testing::PrintToString(c.text), c.printed);
  }
  EXPECT_EQ(::testing::PrintToString(QStringList{QStringLiteral("DIP"), QStringLiteral("WCM")}),
            "{ \"DIP\", \"WCM\" }")
      << "a list prints its texts";
}

// The macro catches the inner failure and passes only if there is exactly one and its message
// contains the given text.
TEST(QtStringPrinter, AFailedComparisonShowsBothTexts) {
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(QStringLiteral("Petrov"), QString::fromUtf8("Петров")),
                          "Which is: \"Петров\"");
}

}  // namespace
