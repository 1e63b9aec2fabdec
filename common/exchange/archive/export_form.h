// The export form ("Data export"): hands one data file to the device library's export in one of four
// file types (RPT and CSV, RPT, RPT of the PC340 kind, the chronobiology file) into the export folder.
// The folder changes only through its folder dialog. The chronobiology export first asks for its trends
// (TChronosFitExpOptForm) on the file's open handle: the caller's, or one the form opens and frees.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace pulvo {

class TChronosFitExpOptForm;

class TFrmExport : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmExport(QWidget* parent = nullptr);

  // Set by the caller before showing.
  QString ExpFileName;
  // The file's handle when the caller has it open; -1 otherwise (and after each export).
  int32_t AFileHandle = -1;

  // The target folder and the text of the last failure.
  QString ExportPathStr;
  QString LastOperationStatus;
  bool ChronosFitCancel = false;

  // Showing: caption, folder from the export setting.
  void PrepareShow();
  // OK: exports, reports the outcome and closes.
  void OkButtonClick();
  // The export itself (without its message); true on success.
  bool Export();

  // Shows the trends form modally and answers its result; tests answer for the user.
  std::function<int(TChronosFitExpOptForm* options)> RunOptionsForm;
  // Chooses another export folder; empty keeps the folder. Tests answer for the user.
  std::function<QString(const QString& start)> ChooseFolder;

  QComboBox* FileTypeBox;
  QLineEdit* FolderEdit;
  QToolButton* FolderButton;
  QPushButton* OkButton;
  QPushButton* CancelButton;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool ExportChronosFit();
};

}  // namespace pulvo
