// A control's font together with its text colour (a font of the controls carries its colour).
#pragma once

#include <QColor>
#include <QFont>

namespace pulvo {

struct TControlFont {
  QFont Font;
  QColor Color = Qt::black;
};

}  // namespace pulvo
