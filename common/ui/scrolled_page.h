// A page whose contents must keep their least size (charts a doctor can read, fields that stay whole): on
// a small screen the page scrolls rather than squeezing them.
#pragma once

#include <QScrollArea>
#include <QString>

class QKeyEvent;

namespace pulvo {

// Fills the page with a frameless scroll area named `name` that shows `body` at the page's size, or at
// the body's least size where the page is smaller. The scroll area takes the body. The page scrolls by
// the keys (ScrollByPageKey) that reach it unused from the controls on it.
QScrollArea* ScrollPage(QWidget* page, QWidget* body, const QString& name);

// Scrolls the area as the page keys ask: Page Down and Page Up by a page, Ctrl+Home and Ctrl+End to the
// top and to the bottom. False for any other key.
bool ScrollByPageKey(QScrollArea& area, const QKeyEvent& key);

}  // namespace pulvo
