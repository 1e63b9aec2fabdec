#include "ui/scroll_man.h"

#include <QEvent>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QVariant>

namespace pulvo {
namespace {

constexpr char kDockProperty[] = "pulvoDock";
constexpr int kDesignWidth = 1024;
constexpr int kDesignHeight = 768;

QList<QWidget*> ChildControls(const QWidget* container) {
  return container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
}

QList<QWidget*> PagesOf(const QTabWidget* tabs) {
  QList<QWidget*> pages;
  for (int i = 0; i < tabs->count(); ++i) pages << tabs->widget(i);
  return pages;
}

// A control that scrolls its own content (a scroll area, a list, a table) takes no more room than it has:
// what lies beyond its edges is reached through its own scroll bars.
bool ScrollsItself(const QWidget* control) { return qobject_cast<const QAbstractScrollArea*>(control) != nullptr; }

}  // namespace

void SetDock(QWidget* control, TDock dock) { control->setProperty(kDockProperty, static_cast<int>(dock)); }

TDock DockOf(const QWidget* control) {
  const QVariant value = control->property(kDockProperty);
  return value.isValid() ? static_cast<TDock>(value.toInt()) : TDock::None;
}

TScrollMan::TScrollMan(QScrollArea* form, bool resizeControl) : QObject(form), FMyForm(form) {
  if (resizeControl) form->installEventFilter(this);
}

bool TScrollMan::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FMyForm && event->type() == QEvent::Resize) UpdateScrolls();
  return QObject::eventFilter(watched, event);
}

int TScrollMan::ContentRight(const QWidget* container, int offset) {
  int right = 0;
  for (const QWidget* control : ChildControls(container)) {
    if (const auto* tabs = qobject_cast<const QTabWidget*>(control)) {
      for (const QWidget* page : PagesOf(tabs)) right = qMax(right, ContentRight(page, offset + tabs->x()));
      continue;
    }
    const TDock dock = DockOf(control);
    if (dock != TDock::Client && dock != TDock::Top && dock != TDock::Bottom)
      right = qMax(right, offset + control->x() + control->width());
    if (ScrollsItself(control)) continue;
    right = qMax(right, ContentRight(control, offset + control->x()));
  }
  return right;
}

int TScrollMan::ContentBottom(const QWidget* container, int offset) {
  int bottom = 0;
  for (const QWidget* control : ChildControls(container)) {
    if (control->isHidden()) continue;
    if (const auto* tabs = qobject_cast<const QTabWidget*>(control)) {
      for (const QWidget* page : PagesOf(tabs)) bottom = qMax(bottom, ContentBottom(page, offset + tabs->y()));
      continue;
    }
    const TDock dock = DockOf(control);
    if (dock != TDock::Client && dock != TDock::Left && dock != TDock::Right)
      bottom = qMax(bottom, offset + control->y() + control->height());
    if (ScrollsItself(control)) continue;
    bottom = qMax(bottom, ContentBottom(control, offset + control->y()));
  }
  return bottom;
}

void TScrollMan::UpdateScrolls() {
  QWidget* content = FMyForm->widget();
  if (content == nullptr) return;
  // Content that a layout arranges is as small as the layout lets it be; its controls stand where the
  // layout put them for the room they have now, so measuring them would keep the content as large as it
  // once was. Content whose controls stand where they were put reaches as far as they do.
  const QLayout* arranged = content->layout();
  // A window as large as the design has no bar: one that an earlier, smaller size brought goes again.
  {
    const int width = FMyForm->width() >= kDesignWidth ? 0
                      : arranged != nullptr         ? content->minimumSizeHint().width()
                                                    : ContentRight(content, 0);
    const bool bar = FMyForm->width() < width;
    content->setMinimumWidth(bar ? width : 0);
    FMyForm->setHorizontalScrollBarPolicy(bar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  }
  {
    const int height = FMyForm->height() >= kDesignHeight ? 0
                       : arranged != nullptr          ? content->minimumSizeHint().height()
                                                      : ContentBottom(content, 0);
    const bool bar = FMyForm->height() < height;
    content->setMinimumHeight(bar ? height : 0);
    FMyForm->setVerticalScrollBarPolicy(bar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  }
  ResetScroll(FMyForm->verticalScrollBar());
  ResetScroll(FMyForm->horizontalScrollBar());
}

void TScrollMan::ResetScroll(QScrollBar* bar) {
  if (bar != nullptr) bar->setValue(0);
}

}  // namespace pulvo
