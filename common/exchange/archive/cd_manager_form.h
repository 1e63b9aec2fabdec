// The CD/DVD manager ("CD/DVD Manager"): chooses the folder of an alternative archive on a removable
// medium (AltArcPath), which the archive browser can show instead of the main archive. The media now
// mounted are offered by their mount points; any folder holding data files may be chosen.
#pragma once

#include <QDialog>
#include <functional>

class QComboBox;
class QPushButton;
class QToolButton;

namespace pulvo {

class TCDManagerForm : public QDialog {
  Q_OBJECT
 public:
  explicit TCDManagerForm(QWidget* parent = nullptr);

  // The vascular program's archive: the folder must hold ".arv" files instead of ".kvf" files.
  bool Arvelo = false;

  // Shows the manager modally; on OK the chosen folder (or none) becomes the alternative archive,
  // switched on when one was kept, and the ARCHIVE settings are saved. The dialog's result.
  int Execute();
  // Switches the alternative archive off (and saves the settings) when its folder can no longer be
  // read: the disc was taken out.
  void VerifyAltArcPath();

  // OK: refuses a folder without data files and stays open.
  void ApplyButtonClick();
  // Empties the folder and closes with OK, which switches the alternative archive off.
  void ResetButtonClick();
  // Takes the dialog's folder into the settings (done by Execute after OK).
  void StoreFolder();

  // Chooses a folder; tests answer for the user.
  std::function<QString(const QString& start)> ChooseFolder;

  QComboBox* PathEdit;  // "CD/DVD drive path:", editable, offering the mounted media
  QToolButton* BrowseButton;
  QPushButton* ResetButton;
  QPushButton* ApplyButton;
  QPushButton* CancelButton;
};

// Whether the folder holds a file of the extension (".kvf", ".arv"; case not considered).
bool FolderHoldsFilesOf(const QString& folder, const QString& extension);

}  // namespace pulvo
