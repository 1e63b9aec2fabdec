/*
 * Translates between an editor's document and a list of paragraphs holding runs. One text block
 * matches one paragraph, and one fragment of equal format matches one run. Only text, bold and
 * underline make the trip, so other formatting is lost on the way to the model and back.
 */
#include "ui/rtf_document.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

namespace pulvo {

TRtfDocument RtfFromTextDocument(const QTextDocument& document) {
  TRtfDocument rtf;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    TRtfParagraph paragraph;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid()) continue;
      const QTextCharFormat format = fragment.charFormat();
      // Soft line breaks of the editor stay inside the paragraph as blanks.
      QString text = fragment.text();
      text.replace(QChar::LineSeparator, u' ');
      // Weights from Bold upward count as bold, so a demi-bold fragment comes back as normal.
      paragraph.Runs << TRtfRun{text, format.fontWeight() >= QFont::Bold, format.fontUnderline()};
    }
    rtf << paragraph;
  }
  return NormalizedRtf(rtf);
}

void RtfToTextDocument(const TRtfDocument& rtf, QTextDocument& document) {
  QTextCursor cursor(&document);
  cursor.beginEditBlock();
  cursor.select(QTextCursor::Document);
  cursor.removeSelectedText();
  QTextCharFormat plain;
  plain.setFontWeight(QFont::Normal);
  plain.setFontUnderline(false);
  cursor.setBlockCharFormat(plain);
  const TRtfDocument paragraphs = rtf.isEmpty() ? TRtfDocument{TRtfParagraph{}} : rtf;
  for (qsizetype p = 0; p < paragraphs.size(); ++p) {
    // The removal leaves one empty block, which paragraph 0 fills; three paragraphs therefore
    // insert two blocks.
    if (p > 0) cursor.insertBlock(QTextBlockFormat(), plain);
    for (const TRtfRun& run : paragraphs[p].Runs) {
      QTextCharFormat format = plain;
      format.setFontWeight(run.Bold ? QFont::Bold : QFont::Normal);
      format.setFontUnderline(run.Underline);
      cursor.insertText(run.Text, format);
    }
  }
  cursor.setCharFormat(plain);
  cursor.endEditBlock();
}

}  // namespace pulvo
