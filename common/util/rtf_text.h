// Rich text as the conclusion templates and the report exports keep it: paragraphs of runs that are
// plain, bold or underlined, read from and written to RTF.
//
// The writer produces a small RTF 1 file in the Windows-1251 code page (what the conclusion templates of
// earlier versions use): characters of that code page as themselves or \'hh, every other character as
// \uN with "?" for readers without Unicode. The reader takes any RTF file and keeps only what this model
// holds (text, tabs, paragraphs, bold, underline); fonts, colours, pictures, tables and the other
// destinations are skipped. \'hh bytes are decoded in the file's \ansicpg code page (1251 when the file
// names none).
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace pulvo {

struct TRtfRun {
  QString Text;
  bool Bold = false;
  bool Underline = false;
  bool operator==(const TRtfRun&) const = default;
};

struct TRtfParagraph {
  QList<TRtfRun> Runs;
  QString PlainText() const;
  bool operator==(const TRtfParagraph&) const = default;
};

// A document has at least one paragraph once read; an empty list is written as one empty paragraph.
using TRtfDocument = QList<TRtfParagraph>;

// The paragraphs' plain texts joined with "\n".
QString RtfPlainText(const TRtfDocument& document);
// One plain run per line of the text ("\n" separates the lines).
TRtfDocument RtfFromPlainText(const QString& text);
// Joins neighbouring runs of equal style and drops empty runs, so that equal documents compare equal.
TRtfDocument NormalizedRtf(const TRtfDocument& document);

QByteArray WriteRtf(const TRtfDocument& document);
// The document of an RTF file; none when the data does not start as an RTF file ("{\rtf").
std::optional<TRtfDocument> ReadRtf(const QByteArray& data);

}  // namespace pulvo
