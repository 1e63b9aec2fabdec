// The "Extended options" dialog: the components that can be installed, with those installed already
// ticked and fixed.
#pragma once

#include "component_selection.h"

#include <QDialog>

class QListWidget;
class QPushButton;

namespace pulvo {

class TExtOptionsForm : public QDialog {
  Q_OBJECT
 public:
  explicit TExtOptionsForm(TExtComponentArr& rows, QWidget* parent = nullptr);

  // Ok: every ticked row is marked for installation.
  void OkClick();

  QListWidget* CheckList;
  QPushButton* OkButton;
  QPushButton* CancelButton;

 private:
  void UpdateOk();
  TExtComponentArr& rows_;
};

// Shows the dialog; false for Cancel.
bool ExecuteExtOptions(TExtComponentArr& rows, QWidget* parent);

}  // namespace pulvo
