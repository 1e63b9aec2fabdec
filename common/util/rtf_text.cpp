/*
 * Converts styled paragraphs to and from RTF bytes and plain text. The writer walks the runs and
 * emits a control word only where a style changes. The reader scans the bytes once, keeping a
 * stack with one style state per open group. Text bytes gather in a buffer and are decoded
 * together; style changes, group borders and paragraph marks flush it first, so that the text gets
 * the style and paragraph it was read in.
 */
#include "util/rtf_text.h"

#include "util/codepage.h"

#include <QSet>
#include <QStringList>
#include <string>
#include <vector>

namespace pulvo {

QString TRtfParagraph::PlainText() const {
  QString text;
  for (const TRtfRun& run : Runs) text += run.Text;
  return text;
}

QString RtfPlainText(const TRtfDocument& document) {
  QStringList lines;
  for (const TRtfParagraph& paragraph : document) lines << paragraph.PlainText();
  return lines.join(u'\n');
}

TRtfDocument RtfFromPlainText(const QString& text) {
  TRtfDocument document;
  // The split yields at least one part, so an empty text gives one paragraph without runs, and
  // "a\n" gives two, the second one empty.
  for (const QString& line : text.split(u'\n')) {
    TRtfParagraph paragraph;
    if (!line.isEmpty()) paragraph.Runs << TRtfRun{line};
    document << paragraph;
  }
  return document;
}

TRtfDocument NormalizedRtf(const TRtfDocument& document) {
  TRtfDocument result;
  for (const TRtfParagraph& paragraph : document) {
    TRtfParagraph joined;
    for (const TRtfRun& run : paragraph.Runs) {
      if (run.Text.isEmpty()) continue;
      // The comparison is with the last run kept, not the last one read: plain "a", an empty bold
      // run and plain "b" become a single plain "ab".
      if (!joined.Runs.isEmpty() && joined.Runs.last().Bold == run.Bold &&
          joined.Runs.last().Underline == run.Underline)
        joined.Runs.last().Text += run.Text;
      else
        joined.Runs << run;
    }
    result << joined;
  }
  if (result.isEmpty()) result << TRtfParagraph{};
  return result;
}

// ---- Writer -------------------------------------------------------------------------------------------

namespace {

void AppendChar(QByteArray& out, QChar c) {
  const char16_t u = c.unicode();
  if (u == u'\\' || u == u'{' || u == u'}') {
    out += '\\';
    out += static_cast<char>(u);
  } else if (u == u'\t') {
    out += "\\tab ";
  } else if (u == u'\r' || u == u'\n') {
    // Paragraphs are the document's; a stray break inside a run is kept as a blank.
    out += ' ';
  } else if (u >= 0x20 && u < 0x7F) {
    out += static_cast<char>(u);
  } else {
    const std::string bytes = ToLibText(QString(c));
    if (bytes.size() == 1 && bytes[0] != '?') {
      out += QByteArray("\\'") + QByteArray::number(static_cast<uint8_t>(bytes[0]), 16).rightJustified(2, '0');
    } else {
      // RTF numbers are signed 16-bit: the upper half of the plane goes negative.
      out += "\\u" + QByteArray::number(static_cast<int16_t>(u)) + '?';
    }
  }
}

}  // namespace

QByteArray WriteRtf(const TRtfDocument& document) {
  QByteArray out =
      "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset204 Arial;}}\r\n"
      "\\uc1\\pard\\plain\\f0\\fs20 ";
  const TRtfDocument paragraphs = document.isEmpty() ? TRtfDocument{TRtfParagraph{}} : document;
  // Kept across paragraphs, because \par does not reset character style: a plain run after a bold
  // paragraph needs its own \b0.
  bool bold = false, underline = false;
  for (qsizetype p = 0; p < paragraphs.size(); ++p) {
    for (const TRtfRun& run : paragraphs[p].Runs) {
      if (run.Text.isEmpty()) continue;
      // The blank ending each control word is its delimiter and is swallowed on reading, so a run
      // that itself begins with a blank or a digit keeps it.
      if (run.Bold != bold) out += run.Bold ? "\\b " : "\\b0 ";
      if (run.Underline != underline) out += run.Underline ? "\\ul " : "\\ulnone ";
      bold = run.Bold;
      underline = run.Underline;
      for (QChar c : run.Text) AppendChar(out, c);
    }
    // Every paragraph ends with its mark, as word processors write it; the reader drops the empty
    // paragraph that follows the last mark.
    out += "\\par\r\n";
  }
  out += "}\r\n";
  return out;
}

// ---- Reader -------------------------------------------------------------------------------------------

namespace {

// Destinations whose content is not text of the document.
const QSet<QByteArray>& SkippedDestinations() {
  static const QSet<QByteArray> words = {
      "fonttbl",   "colortbl",  "stylesheet", "info",      "pict",       "header",     "headerl",
      "headerr",   "headerf",   "footer",     "footerl",   "footerr",    "footerf",    "object",
      "fldinst",   "listtable", "listoverridetable",       "rsidtbl",    "generator",  "xmlnstbl",
      "themedata", "colorschememapping",      "datastore", "latentstyles", "pgdsctbl", "footnote",
      "filetbl",   "revtbl",    "mmathPr",    "nonshppict", "shpinst",   "bkmkstart",  "bkmkend"};
  return words;
}

// Settings scoped to a group: copied at "{" and dropped at "}". Skip therefore covers all groups
// nested in a skipped destination and ends with it.
struct GroupState {
  bool Bold = false;
  bool Underline = false;
  bool Skip = false;
  int UnicodeSkip = 1;
};

// Serves one Read call, since position, stack and document are not reset. It holds a reference to
// the data, which must outlive it.
class RtfReader {
 public:
  explicit RtfReader(const QByteArray& data) : FData(data) {}

  TRtfDocument Read() {
    // A base state below the file's own groups; it is never popped, so State() stays valid even
    // with surplus closing braces.
    FStack.push_back(GroupState{});
    while (FPos < FData.size()) {
      const char c = FData[FPos];
      if (c == '{') {
        ++FPos;
        // Flushed before the stack changes, so that pending bytes get the style of the group they
        // stand in.
        FlushBytes();
        FStack.push_back(FStack.back());
        FGroupStart = true;
        continue;
      }
      if (c == '}') {
        ++FPos;
        FlushBytes();
        if (FStack.size() > 1) FStack.pop_back();
        FGroupStart = false;
        continue;
      }
      if (c == '\\') {
        ControlSequence();
        FGroupStart = false;
        continue;
      }
      ++FPos;
      FGroupStart = false;
      // Raw line breaks only lay out the file. They are passed over before the fallback count, so
      // they do not use it up.
      if (c == '\r' || c == '\n') continue;
      if (FSkipChars > 0) {
        --FSkipChars;
        continue;
      }
      AddByte(static_cast<uint8_t>(c));
    }
    FlushBytes();
    // An unfinished last paragraph is kept, but the empty one after a final \par is not: "a\par b"
    // and "a\par b\par" both give two paragraphs. Data without text gives one empty paragraph.
    if (FDocument.isEmpty() || !FParagraph.Runs.isEmpty()) EndParagraph();
    return FDocument;
  }

 private:
  GroupState& State() { return FStack.back(); }

  void AddByte(uint8_t byte) {
    if (State().Skip) return;
    FBytes.push_back(static_cast<char>(byte));
  }

  // Decoding a whole stretch at once keeps together characters that take two bytes in some code
  // pages.
  void FlushBytes() {
    if (FBytes.empty()) return;
    const std::string bytes = std::move(FBytes);
    // A moved-from string has an unspecified value, so it is emptied explicitly.
    FBytes.clear();
    AddText(FromWindowsCodePage(bytes, FCodePage));
  }

  void AddText(const QString& text) {
    if (State().Skip || text.isEmpty()) return;
    const bool bold = State().Bold, underline = State().Underline;
    if (!FParagraph.Runs.isEmpty() && FParagraph.Runs.last().Bold == bold &&
        FParagraph.Runs.last().Underline == underline)
      FParagraph.Runs.last().Text += text;
    else
      FParagraph.Runs << TRtfRun{text, bold, underline};
  }

  void EndParagraph() {
    FDocument << FParagraph;
    FParagraph = {};
  }

  // In "ab\b cd" the flush stores "ab" as plain before the state turns bold.
  void SetBold(bool on) {
    FlushBytes();
    State().Bold = on;
  }
  void SetUnderline(bool on) {
    FlushBytes();
    State().Underline = on;
  }

  static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  static int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // Reads a backslash and what belongs to it: either one symbol, or letters with an optional
  // signed number and one blank. From "\b0 x" it takes the word b with 0 and leaves "x" as text.
  void ControlSequence() {
    ++FPos;  // the backslash
    if (FPos >= FData.size()) return;
    const char c = FData[FPos];
    if (!IsLetter(c)) {
      ++FPos;
      ControlSymbol(c);
      return;
    }
    const qsizetype start = FPos;
    while (FPos < FData.size() && IsLetter(FData[FPos])) ++FPos;
    const QByteArray word = FData.mid(start, FPos - start);
    bool hasParam = false;
    long long param = 0;
    bool negative = false;
    if (FPos < FData.size() && FData[FPos] == '-') {
      negative = true;
      ++FPos;
    }
    while (FPos < FData.size() && IsDigit(FData[FPos])) {
      hasParam = true;
      // Further digits are consumed but no longer counted, which keeps the value below
      // 10,000,000,000 and free of overflow.
      if (param < 1000000000) param = param * 10 + (FData[FPos] - '0');
      ++FPos;
    }
    if (negative) param = -param;
    if (FPos < FData.size() && FData[FPos] == ' ') ++FPos;  // the delimiter belongs to the word
    ControlWord(word, hasParam, param);
  }

  void ControlSymbol(char c) {
    switch (c) {
      case '\'': {
        if (FPos + 1 < FData.size()) {
          const int hi = HexValue(FData[FPos]), lo = HexValue(FData[FPos + 1]);
          // Both digits are consumed even when they are not hex, so they do not turn up as text. A
          // valid pair counts as one character: \'e6 gives 14 * 16 + 6 = 230, or one step of a
          // pending fallback.
          FPos += 2;
          if (hi < 0 || lo < 0) return;
          if (FSkipChars > 0) {
            --FSkipChars;
            return;
          }
          AddByte(static_cast<uint8_t>(hi * 16 + lo));
        } else {
          FPos = FData.size();
        }
        return;
      }
      case '\\':
      case '{':
      case '}':
        if (FSkipChars > 0) {
          --FSkipChars;
          return;
        }
        AddByte(static_cast<uint8_t>(c));
        return;
      case '~':
        // AddText writes straight to the paragraph, so bytes read earlier must go in first or the
        // order would turn round.
        FlushBytes();
        AddText(QString(QChar(0x00A0)));
        return;
      case '_':
        FlushBytes();
        AddText(QStringLiteral("-"));
        return;
      case '*':
        // "{\*\dest ...}": a destination this reader does not know is skipped whole.
        State().Skip = true;
        return;
      case '\r':
      case '\n':
        // A backslash before a line break is a paragraph mark in older writers.
        FlushBytes();
        if (!State().Skip) EndParagraph();
        return;
      default:
        return;  // \- optional hyphen, \: index entries and the rest carry no text
    }
  }

  // Acts on the words the model can hold; others, such as \f0 or \fs20, fall through without
  // effect and the text after them is kept.
  void ControlWord(const QByteArray& word, bool hasParam, long long param) {
    if (word == "bin") {
      // Binary data of the given length follows; it is never text.
      FlushBytes();
      // The delimiter blank is already consumed, so the count starts at the first data byte. A
      // length beyond the end simply ends the reading loop.
      FPos += hasParam && param > 0 ? static_cast<qsizetype>(param) : 0;
      return;
    }
    // Only a word that opens its group names a destination; the flag is cleared after the first
    // control sequence.
    if (FGroupStart && SkippedDestinations().contains(word)) {
      FlushBytes();
      State().Skip = true;
      return;
    }
    if (word == "ansicpg" && hasParam) {
      FCodePage = static_cast<int>(param);
    } else if (word == "par" || word == "line" || word == "sect" || word == "page") {
      // The model has no softer break, so line, section and page breaks become paragraph ends too.
      // Those inside a skipped destination do not count.
      FlushBytes();
      if (!State().Skip) EndParagraph();
    } else if (word == "tab") {
      FlushBytes();
      AddText(QStringLiteral("\t"));
    } else if (word == "b") {
      SetBold(!hasParam || param != 0);
    } else if (word == "ul" || word == "uld" || word == "uldb" || word == "ulw" || word == "uldash" ||
               word == "ulth" || word == "ulwave") {
      SetUnderline(!hasParam || param != 0);
    } else if (word == "ulnone") {
      SetUnderline(false);
    } else if (word == "plain") {
      SetBold(false);
      SetUnderline(false);
    } else if (word == "uc" && hasParam) {
      State().UnicodeSkip = param < 0 ? 0 : static_cast<int>(param);
    } else if (word == "u" && hasParam) {
      FlushBytes();
      const long long code = param < 0 ? param + 65536 : param;
      if (code >= 0 && code <= 0xFFFF) AddText(QString(QChar(static_cast<char16_t>(code))));
      // The fallback characters that follow stand for the character just added and would otherwise
      // appear as well.
      FSkipChars = State().UnicodeSkip;
    } else if (word == "emdash") {
      Symbol(0x2014);
    } else if (word == "endash") {
      Symbol(0x2013);
    } else if (word == "bullet") {
      Symbol(0x2022);
    } else if (word == "lquote") {
      Symbol(0x2018);
    } else if (word == "rquote") {
      Symbol(0x2019);
    } else if (word == "ldblquote") {
      Symbol(0x201C);
    } else if (word == "rdblquote") {
      Symbol(0x201D);
    }
  }

  void Symbol(char16_t code) {
    FlushBytes();
    AddText(QString(QChar(code)));
  }

  const QByteArray& FData;
  qsizetype FPos = 0;
  std::vector<GroupState> FStack;
  bool FGroupStart = false;
  int FCodePage = 1251;
  int FSkipChars = 0;
  std::string FBytes;
  TRtfParagraph FParagraph;
  TRtfDocument FDocument;
};

}  // namespace

std::optional<TRtfDocument> ReadRtf(const QByteArray& data) {
  // Only the start is tested: a file cut short or with unbalanced groups still gives the text read
  // from it.
  if (!data.trimmed().startsWith("{\\rtf")) return std::nullopt;
  return RtfReader(data).Read();
}

}  // namespace pulvo
