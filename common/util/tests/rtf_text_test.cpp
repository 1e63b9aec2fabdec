/*
 * Tests the RTF writer and reader against each other, then each against something independent of
 * the other. Round trips write a document, read it back and compare the two in normalized form.
 * The writer is further held to plain ASCII output and to what the unrtf program makes of its
 * files, whose HTML is parsed back here into a document. The reader is further given hand-written
 * RTF with constructs from other programs, and data it must refuse.
 */
#include "util/rtf_text.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pulvo {
namespace {

// An empty list gives a paragraph with no runs, which stands for an empty line.
TRtfParagraph Para(std::initializer_list<TRtfRun> runs) { return TRtfParagraph{QList<TRtfRun>(runs)}; }
// The two flags are bold, then underline, in this and the three helpers below. The text is decoded
// as UTF-8.
TRtfRun Plain(const char* text) { return {QString::fromUtf8(text), false, false}; }
TRtfRun Bold(const char* text) { return {QString::fromUtf8(text), true, false}; }
TRtfRun Under(const char* text) { return {QString::fromUtf8(text), false, true}; }
TRtfRun BoldUnder(const char* text) { return {QString::fromUtf8(text), true, true}; }

struct RoundTripCase {
  const char* why;
  TRtfDocument document;
};

const RoundTripCase kRoundTrips[] = {
    {"one plain line", {Para({Plain("Hello")})}},
    {"Cyrillic through \\'hh", {Para({Plain("Показатели в дневные часы: ёЁ №")})}},
    {"bold and underlined label before a plain body",
     {Para({BoldUnder("Показатели в дневные часы:"), Plain(" среднее значение SYS - норма")})}},
    {"bold, underline and both in one line", {Para({Bold("b"), Under("u"), BoldUnder("bu"), Plain("p")})}},
    {"characters the code page lacks go as \\uN", {Para({Plain("€ ∑ 中 — “q”")})}},
    {"the RTF specials", {Para({Plain("a\\b{c}d")})}},
    {"a tab", {Para({Plain("a\tb")})}},
    {"empty lines between and after", {Para({Plain("first")}), Para({}), Para({Plain("third")}), Para({})}},
    {"only an empty line", {Para({})}},
    {"letters right after a style change", {Para({Bold("x"), Plain("1y")})}},
};

TEST(RtfText, DocumentsSurviveWritingAndReading) {
  for (const RoundTripCase& c : kRoundTrips) {
    const QByteArray rtf = WriteRtf(c.document);
    const std::optional<TRtfDocument> back = ReadRtf(rtf);
    ASSERT_TRUE(back.has_value()) << c.why;
    EXPECT_EQ(NormalizedRtf(*back), NormalizedRtf(c.document)) << c.why << "\n" << rtf.toStdString();
  }
}

TEST(RtfText, TheWriterStaysInsideSevenBitText) {
  // A file of the 1251 code page: every non-ASCII character escaped, so the file is plain ASCII.
  const QByteArray rtf = WriteRtf({Para({Plain("Пульс € ∑ ok")})});
  // Without the cast a signed char of 0xCF would be negative, hence below 0x80, and the check
  // would pass for a raw Cyrillic byte.
  for (char c : rtf) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << rtf.toStdString();
  EXPECT_TRUE(rtf.contains("\\'cf")) << "П is 0xCF in 1251";
  EXPECT_TRUE(rtf.contains("\\'88")) << "the euro sign is 0x88 in 1251";
  EXPECT_TRUE(rtf.contains("\\u8721?")) << "the n-ary sum is not in 1251";
}

struct ReadCase {
  const char* why;
  QByteArray rtf;
  QString plain;
};

TEST(RtfText, ForeignFilesGiveTheirTextAndNothingElse) {
  const ReadCase cases[] = {
      {"fonts, colours and information are skipped",
       "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}{\\info{\\title T}}"
       "\\pard Hi\\par}",
       "Hi"},
      {"an ignorable destination", "{\\rtf1 a{\\*\\generator Foo 1.0;}b\\par}", "ab"},
      {"\\u with a fallback of two bytes after \\uc2", "{\\rtf1\\uc2 x\\u1046\\'3f\\'3fy\\par}", "xЖy"},
      {"a negative \\u", "{\\rtf1 \\u-4064?\\par}", QString(QChar(char16_t(0xF020)))},
      {"\\ansicpg1252 decodes bytes as Western", "{\\rtf1\\ansi\\ansicpg1252 caf\\'e9\\par}", "café"},
      {"no code page means 1251", "{\\rtf1 \\'c0\\'e1\\par}", "Аб"},
      {"\\line breaks the line", "{\\rtf1 a\\line b}", "a\nb"},
      {"a field keeps its result, not its instruction",
       "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}\\par}", "link"},
      {"binary data is skipped by length", "{\\rtf1 a{\\pict\\bin3 }}}}b\\par}", "ab"},
      {"line breaks in the file are not text", "{\\rtf1 a\r\nb\\par}", "ab"},
      {"unbalanced closing braces do no harm", "{\\rtf1 a}}}b", "ab"},
  };
  for (const ReadCase& c : cases) {
    const std::optional<TRtfDocument> document = ReadRtf(c.rtf);
    ASSERT_TRUE(document.has_value()) << c.why;
    EXPECT_EQ(RtfPlainText(*document), c.plain) << c.why;
  }
}

TEST(RtfText, StylesAreTakenFromTheControlWords) {
  const std::optional<TRtfDocument> document =
      ReadRtf("{\\rtf1 \\b bold\\b0 plain \\ul u\\ulnone  \\b\\ul both{\\plain  inner} outer\\par}");
  ASSERT_TRUE(document.has_value());
  EXPECT_EQ(NormalizedRtf(*document),
            TRtfDocument({Para({Bold("bold"), Plain("plain "), Under("u"), Plain(" "), BoldUnder("both"),
                                Plain(" inner"), BoldUnder(" outer")})}));
}

TEST(RtfText, DataThatIsNotRtfIsRefused) {
  // Refusal is an empty optional, distinct from a document without text. The last sample differs
  // from real RTF in one letter of its signature.
  for (const QByteArray& data : {QByteArray(), QByteArray("plain text"), QByteArray("{\\rtx1 a}")})
    EXPECT_FALSE(ReadRtf(data).has_value()) << data.toStdString();
}

// ---- unrtf as the outside reader ------------------------------------------------------------------------

// The body of unrtf's HTML as paragraphs of styled runs: <b>, <u> and <br> are read, every other tag is
// dropped, and the entities are decoded.
TRtfDocument ParseUnrtfHtml(const QString& html) {
  QString body = html.section(QStringLiteral("<body>"), 1).section(QStringLiteral("</body>"), 0, 0);
  // A newline in the HTML source is no line break; only <br> starts a paragraph.
  body.remove(u'\n');
  // One paragraph is there from the start, because add() appends to the last one.
  TRtfDocument document{TRtfParagraph{}};
  bool bold = false, underline = false;
  auto add = [&](const QString& text) {
    if (text.isEmpty()) return;
    document.last().Runs << TRtfRun{text, bold, underline};
  };
  // Group 2 is set for a tag, 3 for a numeric entity and 4 for a named one; with none of them set
  // the match is plain text. The branches below test the groups in that order.
  static const QRegularExpression token(QStringLiteral("<(/?)([a-zA-Z]+)[^>]*>|&#(\\d+);|&([a-z]+);|[^<&]+"));
  for (auto it = token.globalMatch(body); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (!m.captured(2).isEmpty()) {
      const QString tag = m.captured(2).toLower();
      // Styles are switches, not counters: a closing tag turns the style off however many were
      // opened.
      const bool open = m.captured(1).isEmpty();
      if (tag == u"b") bold = open;
      if (tag == u"u") underline = open;
      if (tag == u"br") document << TRtfParagraph{};
    } else if (!m.captured(3).isEmpty()) {
      add(QString(QChar(char16_t(m.captured(3).toInt()))));
    } else if (!m.captured(4).isEmpty()) {
      const QString name = m.captured(4);
      // An unknown entity becomes a question mark, so it shows up as a difference in the
      // comparison instead of vanishing.
      add(name == u"amp" ? QStringLiteral("&") : name == u"lt" ? QStringLiteral("<")
          : name == u"gt" ? QStringLiteral(">") : name == u"euro" ? QStringLiteral("€")
          : name == u"nbsp" ? QStringLiteral(" ") : QStringLiteral("?"));
    } else {
      add(m.captured(0));
    }
  }
  // unrtf ends the last paragraph with a break of its own.
  if (document.size() > 1 && document.last().Runs.isEmpty()) document.removeLast();
  // Each entity and each stretch of text became a run of its own, so "a &amp; b" gives three; the
  // caller compares with a normalized document.
  return NormalizedRtf(document);
}

TEST(RtfText, UnrtfReadsWhatTheWriterWrites) {
  const QString unrtf = QStandardPaths::findExecutable(QStringLiteral("unrtf"));
  ASSERT_FALSE(unrtf.isEmpty()) << "unrtf is a build dependency (deps/debian-packages.txt)";
  const TRtfDocument cases[] = {
      {Para({BoldUnder("Показатели в ночные часы:"), Plain(" --- (недостаточно валидных измерений).")})},
      {Para({Plain("Line one")}), Para({Bold("Жирный"), Plain(" и "), Under("подчёркнутый")}),
       Para({Plain("a{b}c\\d € end")})},
  };
  QTemporaryDir dir;
  for (const TRtfDocument& document : cases) {
    // Both rounds use the same name; opening for writing empties the file left by the round
    // before.
    const QString path = dir.filePath(QStringLiteral("t.rtf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(WriteRtf(document));
    // Closing flushes the buffered bytes, which unrtf must find on disk when it starts.
    file.close();
    QProcess process;
    process.start(unrtf, {QStringLiteral("--html"), path});
    // False after ten seconds, and also when the program could not be started.
    ASSERT_TRUE(process.waitForFinished(10000));
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_EQ(ParseUnrtfHtml(html), NormalizedRtf(document)) << html.toStdString();
  }
}

}  // namespace
}  // namespace pulvo
