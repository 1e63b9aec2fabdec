/*
 * Fixes the width at which conclusion text wraps, on screen or in an unseen copy, so line counts
 * follow the unzoomed page and the font passed in, not the zoom.
 */
#include "conclusion/conclusion_page.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <cmath>

namespace pulvo {

int ConclusionPageWidth(int zoomPercent) {
  // At 100 the product rounds to 696, at 150 to 1044; the margin is not scaled, so text wraps at
  // 666 and 1014 pixels.
  return static_cast<int>(std::lround(zoomPercent / 100.0 * 7.52 * 96 / 72 * 696 / 10.0266));
}

void SetConclusionPage(QTextEdit& edit, int zoomPercent) {
  const int width = ConclusionPageWidth(zoomPercent);
  edit.setLineWrapMode(QTextEdit::FixedPixelWidth);
  edit.setLineWrapColumnOrWidth(width - kConclusionPageMargin);
  edit.setFixedWidth(width);
}

std::unique_ptr<QTextDocument> LaidOutConclusion(const QTextDocument& document, const QFont& font) {
  std::unique_ptr<QTextDocument> copy(document.clone());
  copy->setDefaultFont(font);
  copy->setTextWidth(ConclusionPageWidth(100) - kConclusionPageMargin);
  // Without this call the block layouts could still hold no lines, and ConclusionBlockLines would
  // count each paragraph as one.
  copy->documentLayout()->documentSize();  // lays out every paragraph
  return copy;
}

int ConclusionBlockLines(const QTextBlock& block) {
  const QTextLayout* layout = block.layout();
  return layout != nullptr && layout->lineCount() > 0 ? layout->lineCount() : 1;
}

int ConclusionLineCount(const QTextDocument& document, const QFont& font) {
  const std::unique_ptr<QTextDocument> copy = LaidOutConclusion(document, font);
  int lines = 0;
  for (QTextBlock block = copy->begin(); block.isValid(); block = block.next()) lines += ConclusionBlockLines(block);
  return lines;
}

}  // namespace pulvo
