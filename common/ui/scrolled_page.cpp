/*
 * Puts a page's body into a scroll area and adds the missing document keys. ScrollPage builds the
 * area and hangs a key filter on it; the filter passes key presses to ScrollByPageKey, which turns
 * them into slider actions.
 */
#include "ui/scrolled_page.h"

#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QScrollBar>
#include <QVBoxLayout>

namespace pulvo {
namespace {

// The scroll area's own keys stop at Page Up and Page Down; the ends of the page are reached as in a
// document.
class TPageKeys : public QObject {
 public:
  // The area is the filter's parent, so the filter lives exactly as long as the area it points to.
  explicit TPageKeys(QScrollArea* area) : QObject(area), FArea(area) { area->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != FArea || event->type() != QEvent::KeyPress) return false;
    // True ends the event here; any other key goes on to the scroll area's own handling.
    return ScrollByPageKey(*FArea, *static_cast<QKeyEvent*>(event));
  }

 private:
  QScrollArea* FArea;
};

}  // namespace

QScrollArea* ScrollPage(QWidget* page, QWidget* body, const QString& name) {
  auto* scroll = new QScrollArea(page);
  scroll->setObjectName(name);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setWidget(body);
  new TPageKeys(scroll);
  // The page must not have a layout yet, because Qt keeps the first one set on a widget.
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroll);
  return scroll;
}

bool ScrollByPageKey(QScrollArea& area, const QKeyEvent& key) {
  QAbstractSlider::SliderAction action;
  if (key.matches(QKeySequence::MoveToNextPage))
    action = QAbstractSlider::SliderPageStepAdd;
  else if (key.matches(QKeySequence::MoveToPreviousPage))
    action = QAbstractSlider::SliderPageStepSub;
  else if (key.matches(QKeySequence::MoveToStartOfDocument))
    action = QAbstractSlider::SliderToMinimum;
  else if (key.matches(QKeySequence::MoveToEndOfDocument))
    action = QAbstractSlider::SliderToMaximum;
  else
    return false;
  area.verticalScrollBar()->triggerAction(action);
  return true;
}

}  // namespace pulvo
