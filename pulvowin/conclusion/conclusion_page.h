// The page a conclusion is laid out on, so that the editor and the wizard count its lines alike: a
// 7.52-inch line at 96 pixels per inch at 100 % zoom, minus the room of the frame and scroll bar.
#pragma once

#include <memory>

class QFont;
class QTextBlock;
class QTextDocument;
class QTextEdit;

namespace pulvo {

// The width of the text control at a zoom in percent: 696 pixels at 100 %.
int ConclusionPageWidth(int zoomPercent);
inline constexpr int kConclusionPageMargin = 30;
// Makes the control lay its text out on the page of the zoom.
void SetConclusionPage(QTextEdit& edit, int zoomPercent);

// A copy of the document laid out on the unzoomed page in the font.
std::unique_ptr<QTextDocument> LaidOutConclusion(const QTextDocument& document, const QFont& font);
// Lines of a laid-out paragraph (an empty one counts as one).
int ConclusionBlockLines(const QTextBlock& block);
// Lines as the page shows them, a wrapped paragraph counting as several.
int ConclusionLineCount(const QTextDocument& document, const QFont& font);

}  // namespace pulvo
