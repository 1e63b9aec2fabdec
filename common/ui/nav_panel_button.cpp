/*
 * Paints a flat navigation button from a style of colours and fonts, with a second look while the
 * pointer is over it. Enter and leave events only set a flag and request a repaint; the paint
 * handler makes every choice of colour and font. The button keeps a pointer to its style, so a
 * style passed in must outlive it, as the two static ones here do.
 */
#include "ui/nav_panel_button.h"

#include "ui/design.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

namespace pulvo {

const TNavPaneStyle& psmActive() {
  // Built on the first call, so the palette colours are those in force then and stay fixed.
  static const TNavPaneStyle style{
      Qt::white,
      QApplication::palette().color(QPalette::Base),
      ColorFromStored(8684676),
      DesignFont(QStringLiteral("Trebuchet MS"), 16),
      QApplication::palette().color(QPalette::WindowText),
      DesignFont(QStringLiteral("Trebuchet MS"), 16, true),
      ColorFromStored(7224576),
  };
  return style;
}

const TNavPaneStyle& psmPassive() {
  static const TNavPaneStyle style{
      Qt::white,
      ColorFromStored(16511206),
      ColorFromStored(8684676),
      DesignFont(QStringLiteral("Times New Roman"), 19),
      QApplication::palette().color(QPalette::Inactive, QPalette::WindowText),
      DesignFont(QStringLiteral("Times New Roman"), 19, true),
      QApplication::palette().color(QPalette::WindowText),
  };
  return style;
}

TNavPanelButton::TNavPanelButton(QWidget* parent, const TNavPaneStyle& style)
    : QAbstractButton(parent), FStyle(&style) {
  setCursor(Qt::PointingHandCursor);
  setIconSize(QSize(32, 32));
  setAttribute(Qt::WA_Hover);
}

QSize TNavPanelButton::sizeHint() const { return QSize(548, 47); }

void TNavPanelButton::SetStyle(const TNavPaneStyle& style) {
  FStyle = &style;
  update();
}

void TNavPanelButton::enterEvent(QEnterEvent* event) {
  FHot = true;
  update();
  QAbstractButton::enterEvent(event);
}

void TNavPanelButton::leaveEvent(QEvent* event) {
  FHot = false;
  update();
  QAbstractButton::leaveEvent(event);
}

void TNavPanelButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The flag survives disabling, so a button enabled again under the pointer is drawn hot at once.
  const bool hot = FHot && isEnabled();
  painter.fillRect(rect(), hot ? FStyle->ButtonHot : FStyle->Button);
  if (hot || hasFocus()) {
    painter.setPen(FStyle->Frame);
    // A one-pixel outline reaches one pixel past the rectangle's width and height, hence the -1.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
  const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
  // At the hinted height of 47 a 32-pixel icon starts at 7; the text begins at 52, 12 pixels after
  // the icon.
  const int iconTop = (height() - iconSize().height()) / 2;
  painter.drawPixmap(8, iconTop, icon().pixmap(iconSize(), mode));
  painter.setFont(hot ? FStyle->HotTrackFont : FStyle->ButtonFont);
  QColor text = hot ? FStyle->HotTrackFontColor : FStyle->ButtonFontColor;
  if (!isEnabled()) text = palette().color(QPalette::Disabled, QPalette::WindowText);
  painter.setPen(text);
  painter.drawText(rect().adjusted(iconSize().width() + 20, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, this->text());
}

}  // namespace pulvo
