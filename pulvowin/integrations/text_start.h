// The readable start of a text that came from a peer (an event name, a rejection's reason), for a window,
// a log line or an answer that repeats it: a peer may send megabytes, which a window cannot lay out and a
// reader cannot take in.
#pragma once

#include <QString>

namespace pulvo {

// The text itself when it has at most maxChars characters and maxLines lines; else its start within both
// bounds, followed by an ellipsis ("…"). A character made of two UTF-16 units is never split.
QString TextStart(const QString& text, qsizetype maxChars, qsizetype maxLines = 1);

// Whether TextStart cut the text.
bool TextCut(const QString& text, qsizetype maxChars, qsizetype maxLines = 1);

}  // namespace pulvo
