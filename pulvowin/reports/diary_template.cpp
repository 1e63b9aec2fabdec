/*
 * Decodes a text file into lines and cuts one language's diary texts out of them.
 * ParseDiaryTemplate finds the language line and drives a TBlockReader whose position only moves
 * forward, so the sections are read in the order they stand in the file. The texts collect in a
 * local object and reach the caller only once the whole block has parsed.
 */
#include "reports/diary_template.h"

#include "util/codepage.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace pulvo {

namespace {

// Reads a block's lines with bounds: the block ends where the next language's block begins.
class TBlockReader {
 public:
  // FLines is a reference, so the list must outlive the reader. Section tags such as <Tab1> do not
  // match the two-letter pattern and so do not end the block.
  TBlockReader(const QStringList& lines, qsizetype first) : FLines(lines), FPos(first) {
    static const QRegularExpression language(QStringLiteral("^<[a-z]{2}>$"));
    FEnd = lines.size();
    for (qsizetype i = first; i < lines.size(); ++i)
      if (language.match(lines[i]).hasMatch()) {
        FEnd = i;
        break;
      }
  }

  bool Skip(int count) {
    if (FPos + count > FEnd) return false;
    FPos += count;
    return true;
  }
  bool Take(int count, QStringList& into) {
    if (FPos + count > FEnd) return false;
    into = FLines.mid(FPos, count);
    FPos += count;
    return true;
  }
  // The lines up to the closing tag, which stays the next line.
  bool Until(const QString& closing, QStringList& into) {
    // An empty section succeeds with an empty list.
    into.clear();
    for (qsizetype i = FPos; i < FEnd; ++i) {
      if (FLines[i] == closing) {
        FPos = i;
        return true;
      }
      into << FLines[i];
    }
    return false;
  }
  bool At(const QString& line) const { return FPos < FEnd && FLines[FPos] == line; }

 private:
  const QStringList& FLines;
  qsizetype FPos;
  qsizetype FEnd;
};

}  // namespace

TDiaryParse ParseDiaryTemplate(const QStringList& lines, const QString& code, TDiaryTexts& texts) {
  const qsizetype start = lines.indexOf(QLatin1Char('<') + code + QLatin1Char('>'));
  if (start < 0) return TDiaryParse::NoBlock;
  TBlockReader block(lines, start + 1);
  TDiaryTexts read;
  if (!block.At(QStringLiteral("<Tab1>")) || !block.Skip(1)) return TDiaryParse::Damaged;
  bool ok = block.Until(QStringLiteral("</Tab1>"), read.Tab1) && read.Tab1.size() >= 6;
  // Skip(2) passes the closing tag Until stopped at, here </Tab1>, and the next opening line,
  // whose text is not checked.
  ok = ok && block.Skip(2) && block.Until(QStringLiteral("</Tab2>"), read.Tab2) && read.Tab2.size() >= 11;
  ok = ok && block.Skip(2) && block.Until(QStringLiteral("</RE11>"), read.RE11);
  ok = ok && block.Skip(2) && block.Until(QStringLiteral("</RE12>"), read.RE12);
  // Take stops before the closing line, so the next Skip(2) passes that line and the opening of
  // RE14.
  ok = ok && block.Skip(2) && block.Take(5, read.PatInfo);
  ok = ok && block.Skip(2) && block.Until(QStringLiteral("</RE14>"), read.RE14);
  ok = ok && block.Skip(2) && block.Until(QStringLiteral("</RE15>"), read.RE15);
  ok = ok && block.Skip(2) && block.Until(QStringLiteral("</RE22>"), read.RE22);
  ok = ok && block.Skip(2) && block.Until(QStringLiteral("</RE23>"), read.RE23);
  ok = ok && block.Skip(2) && block.Until(QStringLiteral("</RE24>"), read.RE24);
  if (!ok) return TDiaryParse::Damaged;
  texts = std::move(read);
  return TDiaryParse::Ok;
}

bool ReadTextLines(const QString& path, QStringList& lines) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return false;
  QString text;
  if (const auto encoding = QStringConverter::encodingForData(bytes)) {
    QStringDecoder decode(*encoding);
    text = decode(bytes);
  } else {
    // Stateless makes a sequence cut off at the end of the data count as an error instead of
    // waiting for more bytes.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    text = utf8(bytes);
    if (utf8.hasError()) text = FromWindowsCodePage(std::string_view(bytes.constData(), bytes.size()), 1251);
  }
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  // The pairs go first; otherwise "a\r\nb" would become two breaks with an empty line between,
  // upsetting the line counts.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  lines = text.split(QLatin1Char('\n'));
  // A final line break ends the last line; it does not begin another.
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  return true;
}

}  // namespace pulvo
