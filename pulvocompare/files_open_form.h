// The opening dialog of the pair ("Files Opening"): first the newer record (test 2), then the older one
// (test 1), each from any folder or from the archive browser, which then lists only earlier records of
// the same patient. Once both are open the pair is checked (same file, same patient, plausible ages,
// order) and "Compare" builds the comparison.
#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QRadioButton;

namespace pulvo {
class TSelectFileFromArcForm;
}

namespace pulvo::compare {

class TMainForm;

class TFrmFilesOpen : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmFilesOpen(TMainForm* main, QWidget* parent = nullptr);

  // Resets the dialog and closes both records.
  void ClearExamData();
  // The pair checks into the status line.
  void CheckFilesOpenedStatus();
  // Opens a record into slot 1 (the older) or 2 (the newer) by the chosen method.
  void OpenInto(int slot);
  void CompareClick();
  // The archive browser of this program (made on first use, Delete and Pack hidden).
  TSelectFileFromArcForm* ArchiveBrowser();

  // Chooses a file from any folder, starting in the folder; empty when cancelled. Tests answer for the
  // user, as for the archive browser (its result: 1 chosen).
  std::function<QString(const QString& folder)> ChooseFile;
  std::function<int(TSelectFileFromArcForm* browser)> RunArchiveBrowser;

  QPushButton* ButOpen1;  // "Open the older file"
  QPushButton* ButOpen2;  // "Open the newer file"
  QPushButton* ButView1;
  QPushButton* ButView2;
  QRadioButton* FromArchive;
  QRadioButton* FromAnyplace;
  QPushButton* ButCompare;
  QPushButton* ButCancel;
  QPushButton* ButClear;
  QLabel* StatusLine;
  // Per test: file, patient name, test start, patient card number.
  QLabel* Values[2][4];

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void SetStatus(const QString& text, bool warning);
  void FillLabels(int slot);
  // After a failed open into the slot: its labels emptied, its details, "Compare" and "Report" off.
  void ForgetSlot(int slot);
  void MethodClicked(bool fromArchive);

  TMainForm* FMain;
};

}  // namespace pulvo::compare
