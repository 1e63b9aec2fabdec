/*
 * Finds where a text's start ends within both bounds; cutting and asking whether a cut is due
 * share that one length, so they agree.
 */
#include "integrations/text_start.h"

#include <algorithm>

namespace pulvo {
namespace {

// The length of the start within both bounds: the whole text when it fits.
qsizetype StartLength(const QString& text, qsizetype maxChars, qsizetype maxLines) {
  qsizetype end = std::min(text.size(), std::max<qsizetype>(maxChars, 0));
  qsizetype lines = 1;
  for (qsizetype i = 0; i < end; ++i) {
    if (text[i] != u'\n') continue;
    // With maxLines 1, "a\nb" ends at 1, so the break itself is left out; a trailing break counts
    // as a further line too.
    if (++lines > maxLines) {
      end = i;
      break;
    }
  }
  if (end < text.size() && end > 0 && text[end - 1].isHighSurrogate()) --end;
  return end;
}

}  // namespace

QString TextStart(const QString& text, qsizetype maxChars, qsizetype maxLines) {
  const qsizetype length = StartLength(text, maxChars, maxLines);
  if (length == text.size()) return text;
  return text.left(length) + u'\u2026';
}

bool TextCut(const QString& text, qsizetype maxChars, qsizetype maxLines) {
  return StartLength(text, maxChars, maxLines) < text.size();
}

}  // namespace pulvo
