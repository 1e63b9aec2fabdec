// The packing form ("Pack file"): rewrites one data file, or every data file of its folder but the one
// open in the main window, without the results of the signal analysis and without unused space.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QRadioButton;

namespace pulvo {

class TFrmPack : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmPack(QWidget* parent = nullptr);

  // Set by the caller before showing.
  QString PackFileName;
  QString OpenedFile;  // the file open in the main window, empty when none
  // Read by the caller afterwards: at least one file was packed.
  bool mrDone = false;
  QString LastOperationStatus;

  // Showing: caption, "Pack selected file" checked.
  void PrepareShow();
  // OK: packs as chosen, reports and closes.
  void OkButtonClick();

  QRadioButton* PackSelected;
  QRadioButton* PackAll;
  QLabel* Note;
  QPushButton* OkButton;
  QPushButton* CancelButton;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void PackOne();
  void PackAllFiles();
};

}  // namespace pulvo
