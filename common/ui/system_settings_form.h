// The system settings dialog: how the monitor's raw pressure curves are read, whether the monitor
// programming offers additional special intervals and a deflation-speed choice, the interface language
// and the archive folder. Reached only through ShowSystemSettings, which asks for confirmation first.
// Also PlaceFormAtCursor, with which windows place a form next to the mouse cursor.
#pragma once

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace pulvo {

enum TShowMode {
  smStandard = 0,    // everything
  smSpecial = 1,     // the language and the archive folder
  smTestKestra = 2,  // nothing (the archive folder shows empty)
};

class TSystemSettingsForm : public QDialog {
  Q_OBJECT
 public:
  explicit TSystemSettingsForm(QWidget* parent = nullptr);

  TShowMode FShowMode = smStandard;

  // Fills the controls from the settings for the mode.
  void FillControls();
  // Hides every control but the archive folder's and the language's (a program whose dialog offers no
  // more than those, in any mode).
  void ShowOnlyArchiveAndLanguage();
  // The languages, each named in the interface's language and carrying its code.
  void FillLanguages();
  // The code of the chosen language ("en" when none is chosen).
  QString ChosenLanguageCode() const;
  // True when the edit names an existing folder; the text turns red when it does not.
  bool CheckArcPath(QLineEdit* edit);
  // Stores what the mode lets the user change, then hands the settings on and saves them all.
  void ApplySettings();

  // Apply: stores and closes, or reports a missing archive folder and stays open.
  void OkButtonClick();
  void CancelButtonClick() { reject(); }
  void CBLanguageSelect();
  void PortNumberBoxChange();

  QLabel* ProcessesLabel;
  QComboBox* ProcessesBox;
  QLabel* LabSpecInterv;
  QCheckBox* CBSpecInterv;
  QLabel* Label2;
  QCheckBox* CBDeflationSpeed;
  QLabel* Label3;
  QComboBox* CBLanguage;
  QLabel* Label1;
  QLineEdit* ArcPathEdit;
  QToolButton* ArcPathBrowse;
  QPushButton* OkButton;
  QPushButton* CancelButton;
};

// Asks "This could affect the system stability! Do you still want to proceed?"; on Yes shows the dialog
// (made on first use and kept) in the mode.
void ShowSystemSettings(TShowMode mode);
// The dialog of ShowSystemSettings; null before its first use.
TSystemSettingsForm* SystemSettingsForm();
// The dialog of ShowSystemSettings, made now when it was not yet.
TSystemSettingsForm& EnsureSystemSettingsForm();

// Moves the form next to the mouse cursor, kept inside the work area, and shows it when show is set
// (modally when modal is set).
void PlaceFormAtCursor(QWidget* form, bool show, int offsetX, int offsetY, bool modal);
// Where such a form goes: the cursor plus the offsets; a form that would leave the work area on the
// right (bottom) goes 20 pixels inside its right (bottom) edge. Left and top are not corrected.
QPoint FormPlaceAtCursor(QPoint cursor, QSize form, QSize workArea, int offsetX, int offsetY);

}  // namespace pulvo
