// The CD/DVD manager ("CD/DVD Manager"): chooses the folder of an alternative archive on a removable
// medium (AltArcPath), which the archive browser can show instead of the main archive. The media now
// mounted are offered by their mount points; any folder holding data files may be chosen. The programs
// make it at their start and seldom open it: its widgets are made when it is first shown or when a caller
// first needs them (EnsureContents).
#pragma once

#include "ui/deferred_contents.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QPushButton;
class QToolButton;

namespace pulvo {

class TCDManagerForm : public TDeferredContents<QDialog> {
  Q_OBJECT
 public:
  explicit TCDManagerForm(QWidget* parent = nullptr);

  // The vascular program's archive: the folder must hold ".arv" files instead of ".kvf" files.
  bool Arvelo = false;

  // Shows the manager modally; on OK the chosen folder (or none) becomes the alternative archive,
  // switched on when one was kept, and the ARCHIVE settings are saved. The dialog's result.
  int Execute();
  // Switches the alternative archive off (and saves the settings) when its folder can no longer be
  // read: the disc was taken out. Widgets not made yet stay unmade: showing fills them from the settings.
  void VerifyAltArcPath();

  // OK: refuses a folder without data files and stays open.
  void ApplyButtonClick();
  // Empties the folder and closes with OK, which switches the alternative archive off.
  void ResetButtonClick();
  // Takes the dialog's folder into the settings (done by Execute after OK).
  void StoreFolder();

  // Chooses a folder; tests answer for the user.
  std::function<QString(const QString& start)> ChooseFolder;

  // The widgets, made on first show, by the members above or by EnsureContents.
  QComboBox* PathEdit = nullptr;  // "CD/DVD drive path:", editable, offering the mounted media
  QToolButton* BrowseButton = nullptr;
  QPushButton* ResetButton = nullptr;
  QPushButton* ApplyButton = nullptr;
  QPushButton* CancelButton = nullptr;

 protected:
  void BuildContents() override;
};

// Whether the folder holds a file of the extension (".kvf", ".arv"; case not considered).
bool FolderHoldsFilesOf(const QString& folder, const QString& extension);

}  // namespace pulvo
