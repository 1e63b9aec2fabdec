// A page whose contents must keep their least size (charts a doctor can read, fields that stay whole): on
// a small screen the page scrolls rather than squeezing them.
#pragma once

#include <QScrollArea>
#include <QString>

namespace pulvo {

// Fills the page with a frameless scroll area named `name` that shows `body` at the page's size, or at
// the body's least size where the page is smaller. The scroll area takes the body.
QScrollArea* ScrollPage(QWidget* page, QWidget* body, const QString& name);

}  // namespace pulvo
