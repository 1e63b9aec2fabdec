/*
 * Builds a small wait window: the form applies the shared window look to itself, then puts one
 * shared-style label into a layout that fills it.
 */
#include "ui/file_open_wait_form.h"

#include "ui/design.h"
#include "util/translate.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace pulvo {

void MakeWaitWindow(QWidget* window) {
  // This replaces all window flags and hides a window already visible, so call it before showing.
  window->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  window->setFixedSize(248, 72);
  window->setAutoFillBackground(true);
  QPalette palette = window->palette();
  palette.setColor(QPalette::Window, ColorFromStored(kWaitWindowColor));
  window->setPalette(palette);
  // The fixed size must be set by now, as its centre is subtracted: on a 1920 x 1080 screen at the
  // origin, 959 - 123 and 539 - 35 give 836, 504.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    window->move(screen->geometry().center() - window->rect().center());
}

QLabel* MakeWaitLabel(QWidget* parent, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setFont(DesignFont(QStringLiteral("Trebuchet MS"), 15, true));
  label->setAlignment(Qt::AlignCenter);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, Qt::white);
  label->setPalette(palette);
  return label;
}

TFileOpenWaitForm::TFileOpenWaitForm(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FileOpenWaitForm"));
  MakeWaitWindow(this);
  Label1 = MakeWaitLabel(this, TranslateText("Please wait"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
}

}  // namespace pulvo
