/*
 * Builds the whole splash window in its constructor: a drawn logo centred in a framed panel, on a
 * frameless window that stays on top. The caller only has to show it and take it away.
 */
#include "ui/start_form.h"

#include "ui/design.h"
#include "ui/drawn_icons.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace pulvo {

TStartForm::TStartForm(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("StartForm"));
  setFixedSize(375, 209);
  setAutoFillBackground(true);
  // Whitens the window's own background, which shows in the 4-pixel margin around the panel.
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);

  auto* panel = new QFrame(this);
  MakeWhitePanel(panel);
  auto* logo = new QLabel(panel);
  logo->setPixmap(DrawLogo(QSize(260, 80)));
  logo->setAlignment(Qt::AlignCenter);
  auto* panelLayout = new QVBoxLayout(panel);
  panelLayout->addWidget(logo);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(panel);

  // The fixed size is already set, so rect() gives the right centre before the first show.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - rect().center());
}

}  // namespace pulvo
