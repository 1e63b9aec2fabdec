// The search wait window ("Pulvo Setup") shown while the program looks for another program's files;
// its Cancel button stops the search.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace pulvo {

class TForm2 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm2(QWidget* parent = nullptr);

  QLabel* Label10 = nullptr;  // the large message
  QLabel* Label1 = nullptr;   // the folder being searched
  QPushButton* CancelButton = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace pulvo
