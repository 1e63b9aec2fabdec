#include "ui/scrolled_page.h"

#include <QVBoxLayout>

namespace pulvo {

QScrollArea* ScrollPage(QWidget* page, QWidget* body, const QString& name) {
  auto* scroll = new QScrollArea(page);
  scroll->setObjectName(name);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setWidget(body);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroll);
  return scroll;
}

}  // namespace pulvo
