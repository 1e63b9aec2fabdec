// The large buttons of the start page with the navigation-pane styles of the style data module:
// psmActive (white buttons, Trebuchet MS 16, bold dark blue while the mouse is over them) and psmPassive.
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>

namespace pulvo {

struct TNavPaneStyle {
  QColor Button;
  QColor ButtonHot;
  QColor Frame;
  QFont ButtonFont;
  QColor ButtonFontColor;
  QFont HotTrackFont;
  QColor HotTrackFontColor;
};

const TNavPaneStyle& psmActive();
const TNavPaneStyle& psmPassive();

class TNavPanelButton : public QAbstractButton {
  Q_OBJECT
 public:
  explicit TNavPanelButton(QWidget* parent = nullptr, const TNavPaneStyle& style = psmActive());

  QSize sizeHint() const override;
  // Another navigation-pane style (the passive one for a button that leads nowhere here).
  void SetStyle(const TNavPaneStyle& style);
  bool IsHot() const { return FHot; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  const TNavPaneStyle* FStyle;
  bool FHot = false;
};

}  // namespace pulvo
