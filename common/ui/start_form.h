// The splash window shown while a program starts: the logo on white in a framed panel.
#pragma once

#include <QWidget>

namespace pulvo {

class TStartForm : public QWidget {
  Q_OBJECT
 public:
  explicit TStartForm(QWidget* parent = nullptr);
};

}  // namespace pulvo
