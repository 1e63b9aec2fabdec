// Small design helpers the forms share: the fonts they were drawn with (with the closest fonts of this
// system as fall-backs) and the colours of the settings, which keep red in the low byte.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <cstdint>

class QFrame;
class QWidget;

namespace pulvo {

// The design font of a form: the named family when it is installed, else a sans-serif font of this
// system, at the given pixel height. For the GUI thread: it keeps what it learnt of the installed families.
QFont DesignFont(const QString& family, int pixelHeight, bool bold = false);

// A stored colour (red in the low byte, then green, then blue) and back.
QColor ColorFromStored(int32_t value);
int32_t ColorToStored(const QColor& color);

// A white panel with a one-pixel silver line round it (the splash and the start page). Drawn through
// the palette, not a style sheet: style sheets cost the program's start several milliseconds.
void MakeWhitePanel(QFrame* panel);
// The widget's text in that colour.
void SetTextColor(QWidget* widget, const QColor& color);

// The dark blue of the wait and progress windows and of the start page's hot buttons.
inline constexpr int32_t kWaitWindowColor = 7224576;

}  // namespace pulvo
