// The programs' style: the desktop's own style with two differences.
//  - Dialog buttons (OK, Cancel, Yes, No, Open, Save ...) show the desktop icon theme's picture or none,
//    never the pictures Qt falls back to when the theme has none, which look foreign on every desktop.
//  - The style's other standard pictures are loaded when they are first painted, not when a widget that
//    might show one is made (a menu bar makes its overflow arrow at once), so that a program does not
//    load image plugins at its start for pictures it does not show.
#pragma once

#include <QProxyStyle>

namespace pulvo {

class TDesktopStyle : public QProxyStyle {
 public:
  // Over the platform's default style.
  TDesktopStyle();
  QIcon standardIcon(StandardPixmap which, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;
};

// The icon-theme name of a dialog button's picture; empty for any other standard picture.
QString DialogButtonThemeIconName(QStyle::StandardPixmap which);

// Makes TDesktopStyle the application's style (once; later calls keep it).
void UseDesktopStyle();

}  // namespace pulvo
