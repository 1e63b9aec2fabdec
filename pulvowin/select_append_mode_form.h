// The question of a read into a data file that already exists: add the monitor's data to it, rewrite it,
// make a new file with a new identifier, or cancel. Its widgets are made when it is first asked or shown.
#pragma once

#include "ui/deferred_contents.h"

#include <QDialog>
#include <cstdint>

class QLabel;
class QPushButton;

namespace pulvo {

class TSelectAppendModeForm : public TDeferredContents<QDialog> {
  Q_OBJECT
 public:
  explicit TSelectAppendModeForm(QWidget* parent = nullptr);

  // Asks about the file, as the dialog of the window of `owner` (without one, of the modal or active
  // window); the answer is an append mode: 1 add, 2 rewrite, 3 new file, 0 cancel.
  uint8_t Execute(const QString& fileName, QWidget* owner = nullptr);
  // The first line for a file.
  static QString QuestionText(const QString& fileName);

  // The widgets, made on first show or by Execute.
  QLabel* Label1 = nullptr;
  QPushButton* AddButton = nullptr;
  QPushButton* RewriteButton = nullptr;
  QPushButton* NewFileButton = nullptr;
  QPushButton* CancelButton = nullptr;

 protected:
  void BuildContents() override;
};

}  // namespace pulvo
