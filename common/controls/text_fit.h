// The texts a window shows cut or elided: a label, button, group box title, tab, header section or cell
// of a table or of the system's grid narrower than its text. Translations are longer than the English texts the windows were laid out
// for; the tests render the programs' windows in each language and ask this for what does not fit.
#pragma once

#include <QStringList>

class QWidget;

namespace pulvo {

// One entry per text that does not fit: the widget's object name (else its class), the text, and the
// width it has against the width it needs. Only widgets visible in the window are looked at.
QStringList CutTexts(const QWidget* window);

}  // namespace pulvo
