// The rich text of an editor as the RTF model of util/rtf_text.h and back: paragraphs of runs, bold
// where the text's weight is bold, underlined where it is underlined.
#pragma once

#include "util/rtf_text.h"

class QTextDocument;

namespace pulvo {

TRtfDocument RtfFromTextDocument(const QTextDocument& document);
// Replaces the whole content of the document (one undoable step).
void RtfToTextDocument(const TRtfDocument& rtf, QTextDocument& document);

}  // namespace pulvo
