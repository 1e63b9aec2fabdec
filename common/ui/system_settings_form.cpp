/*
 * Edits the system options, the archive path and the interface language in one reusable dialog.
 * ShowSystemSettings asks for confirmation, sets the show mode and has FillControls load the
 * current values before it runs the dialog. Apply checks the archive path, copies the controls
 * back and saves, while Cancel leaves the options untouched. The show mode decides which controls
 * are enabled, filled and written back, so FillControls and ApplySettings have to agree on it. At
 * the end stand helpers that place a form near the mouse cursor.
 */
#include "ui/system_settings_form.h"

#include "settings/bp_config.h"
#include "settings/library_settings.h"
#include "settings/settings_batch.h"
#include "ui/design.h"
#include "ui/message_box.h"
#include "util/folders.h"
#include "util/language.h"
#include "util/translate.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace pulvo {
namespace {

// The one shared form. QPointer turns null when the form is deleted, so EnsureSystemSettingsForm
// then makes a new one instead of returning a dangling pointer.
QPointer<TSystemSettingsForm>& Instance() {
  static QPointer<TSystemSettingsForm> form;
  return form;
}

// The hourglass for the lifetime of the object.
struct WaitCursor {
  // Qt stacks override cursors, so each set needs its restore; the destructor gives it on the
  // early return of FillControls too.
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

TSystemSettingsForm::TSystemSettingsForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SystemSettingsForm"));
  setWindowTitle(TranslateText("System settings"));
  setFont(DesignFont(QStringLiteral("MS Sans Serif"), 11));
  setMinimumSize(385, 263);
  resize(460, 263);

  ProcessesLabel = new QLabel(TranslateText("Native curves:"), this);
  ProcessesBox = new QComboBox(this);
  ProcessesBox->addItems({TranslateText("Don`t read"), TranslateText("Read all"), TranslateText("Some")});
  LabSpecInterv = new QLabel(TranslateText("Additional special intervals"), this);
  CBSpecInterv = new QCheckBox(this);
  Label2 = new QLabel(TranslateText("Deflation speed selection"), this);
  CBDeflationSpeed = new QCheckBox(this);
  Label3 = new QLabel(TranslateText("Language"), this);
  CBLanguage = new QComboBox(this);
  Label1 = new QLabel(TranslateText("Archive path:"), this);
  ArcPathEdit = new QLineEdit(this);
  ArcPathBrowse = new QToolButton(this);
  ArcPathBrowse->setText(QStringLiteral("..."));

  auto* grid = new QGridLayout;
  grid->setColumnStretch(1, 1);
  grid->addWidget(ProcessesLabel, 0, 0);
  grid->addWidget(ProcessesBox, 0, 1, 1, 2);
  grid->addWidget(LabSpecInterv, 1, 0);
  grid->addWidget(CBSpecInterv, 1, 1);
  grid->addWidget(Label2, 2, 0);
  grid->addWidget(CBDeflationSpeed, 2, 1);
  grid->addWidget(Label3, 3, 0);
  grid->addWidget(CBLanguage, 3, 1, 1, 2);
  grid->addWidget(Label1, 4, 0);
  grid->addWidget(ArcPathEdit, 4, 1);
  grid->addWidget(ArcPathBrowse, 4, 2);

  auto* bottomLine = new QFrame(this);
  bottomLine->setObjectName(QStringLiteral("BottomLine"));
  bottomLine->setFrameShape(QFrame::HLine);
  bottomLine->setFrameShadow(QFrame::Sunken);
  OkButton = new QPushButton(TranslateText("Apply"), this);
  OkButton->setDefault(true);
  CancelButton = new QPushButton(TranslateText("Cancel"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(OkButton);
  buttons->addStretch(1);
  buttons->addWidget(CancelButton);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addStretch(1);
  layout->addWidget(bottomLine);
  layout->addLayout(buttons);

  // The Tab key does not follow the rows: the deflation speed box comes after Cancel, though it
  // stands in the third row.
  setTabOrder(ProcessesBox, CBSpecInterv);
  setTabOrder(CBSpecInterv, CBLanguage);
  setTabOrder(CBLanguage, ArcPathEdit);
  setTabOrder(ArcPathEdit, OkButton);
  setTabOrder(OkButton, CancelButton);
  setTabOrder(CancelButton, CBDeflationSpeed);

  // Runs for typed text and for setText alike, so a folder picked by the browse button is checked
  // as well.
  connect(ArcPathEdit, &QLineEdit::textChanged, this, [this] { CheckArcPath(ArcPathEdit); });
  connect(ArcPathBrowse, &QToolButton::clicked, this, [this] {
    const QString folder = QFileDialog::getExistingDirectory(this, TranslateText("Archive path:"), ArcPathEdit->text());
    // An empty result means that the folder choice was cancelled; the path then stays as it was.
    if (!folder.isEmpty()) ArcPathEdit->setText(IncludeBackslash(folder));
  });
  connect(OkButton, &QPushButton::clicked, this, &TSystemSettingsForm::OkButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &TSystemSettingsForm::CancelButtonClick);
  // The activated signal comes only from a choice by the user, so filling the list in code does
  // not bring up the restart message.
  connect(CBLanguage, &QComboBox::activated, this, &TSystemSettingsForm::CBLanguageSelect);
}

// Has to run before each showing, since the form keeps its controls from the last time. FShowMode
// must be set first.
void TSystemSettingsForm::FillControls() {
  WaitCursor hourglass;
  const bool standard = FShowMode == smStandard;
  for (QWidget* control : std::initializer_list<QWidget*>{ProcessesLabel, ProcessesBox, LabSpecInterv, CBSpecInterv,
                                                          CBDeflationSpeed})
    control->setEnabled(standard);
  const bool kestra = FShowMode == smTestKestra;
  for (QWidget* control : std::initializer_list<QWidget*>{Label1, ArcPathEdit, ArcPathBrowse, CBLanguage})
    control->setEnabled(!kestra);
  // No path or language is loaded in this mode; to match, OkButtonClick skips the path check and
  // ApplySettings leaves both settings alone.
  if (kestra) {
    ArcPathEdit->clear();
    return;
  }
  if (standard) {
    // The stored number is the list position: 0 "Don`t read", 1 "Read all", 2 "Some". Reordering
    // the items would change the meaning of saved settings.
    ProcessesBox->setCurrentIndex(SystemOptions.LoadWave);
    CBSpecInterv->setChecked(SystemOptions.AddSpecInterv == 1);
    CBDeflationSpeed->setChecked(SystemOptions.DefationSpeedSelection);
  }
  // The default archive of the program folder is made when the dialog first shows it.
  MakeWorkFolderWhenMissing(SystemOptions.ArcPath);
  ArcPathEdit->setText(SystemOptions.ArcPath);
  // Needed although textChanged also checks: setText with the same path sends no signal, and the
  // folder may have vanished or come back since the last showing.
  CheckArcPath(ArcPathEdit);
  FillLanguages();
}

// Hiding changes neither mode nor values: in smStandard ApplySettings still writes the hidden
// controls back, so FillControls must have loaded them.
void TSystemSettingsForm::ShowOnlyArchiveAndLanguage() {
  for (QWidget* control : std::initializer_list<QWidget*>{ProcessesLabel, ProcessesBox, LabSpecInterv, CBSpecInterv,
                                                          Label2, CBDeflationSpeed})
    control->hide();
}

void TSystemSettingsForm::FillLanguages() {
  // The list is refilled at each showing and would otherwise hold every language twice.
  CBLanguage->clear();
  // Each language named in the interface's language; the code goes with it.
  for (const TInterfaceLanguage& language : InterfaceLanguages(ExeDir()))
    CBLanguage->addItem(language.Name, language.Code);
  // A code that is not in the list gives index -1, which leaves nothing selected.
  CBLanguage->setCurrentIndex(CBLanguage->findData(LanguageCode));
}

// Prefers the code stored with the item and falls back on the displayed name when no item is
// selected.
QString TSystemSettingsForm::ChosenLanguageCode() const {
  const QVariant code = CBLanguage->currentData();
  return code.isValid() ? code.toString() : LanguageNameToCode(CBLanguage->currentText());
}

bool TSystemSettingsForm::CheckArcPath(QLineEdit* edit) {
  // The test for empty text matters because QDir takes an empty path as the current folder, which
  // would count as existing.
  const bool exists = !edit->text().isEmpty() && QDir(edit->text()).exists();
  QPalette palette = edit->palette();
  // The normal colour comes from the application's palette, as the edit's own may still hold the
  // red of an earlier check.
  palette.setColor(QPalette::Text, exists ? QApplication::palette().color(QPalette::Text) : QColor(Qt::red));
  edit->setPalette(palette);
  return exists;
}

// Copies back only what the mode allows to be edited: smStandard writes all the options,
// smTestKestra none of them, and another mode just path and language. Applying and saving follow
// in each mode.
void TSystemSettingsForm::ApplySettings() {
  if (FShowMode == smStandard) {
    SystemOptions.AddSpecInterv = CBSpecInterv->isChecked() ? 1 : 0;
    SystemOptions.DefationSpeedSelection = CBDeflationSpeed->isChecked();
    SystemOptions.LoadWave = static_cast<int16_t>(ProcessesBox->currentIndex());
  }
  if (FShowMode != smTestKestra) {
    SystemOptions.ArcPath = ArcPathEdit->text();
    LanguageCode = ChosenLanguageCode();
  }
  // One batch: each settings file is written once. A file that cannot be written is named and the
  // program goes on with the settings applied.
  TSettingsBatch batch;
  // Both calls must come after the assignments above, so that they work with the new values, and
  // while the batch object still exists.
  ApplyExamSettings();
  SaveAllSettings();
}

void TSystemSettingsForm::OkButtonClick() {
  // Checks the folder once more, as it can disappear after the last change of the text. On failure
  // the dialog stays open and nothing is stored.
  if (FShowMode == smTestKestra || CheckArcPath(ArcPathEdit)) {
    ApplySettings();
    accept();
    return;
  }
  ShowMessageBox(TranslateText("Archive path does not exist"), TranslateText("Error"), MB_ICONERROR);
}

void TSystemSettingsForm::CBLanguageSelect() {
  // LanguageCode changes only on Apply, so picking the running language again brings no message.
  if (ChosenLanguageCode() != LanguageCode) {
    ShowMessageBox(TranslateText("Restart the program to apply the change of language."),
                   TranslateText("Information"), MB_ICONINFORMATION);
  }
}

// Moves the focus to the first usable control. In smStandard that is ProcessesBox; in smTestKestra
// all five are disabled and OkButton gets it. Before the dialog is shown isVisible is false, which
// also leads to OkButton.
void TSystemSettingsForm::PortNumberBoxChange() {
  for (QWidget* control : std::initializer_list<QWidget*>{ProcessesBox, CBSpecInterv, CBDeflationSpeed, CBLanguage,
                                                          ArcPathEdit}) {
    if (control->isEnabled() && control->isVisible()) {
      control->setFocus();
      return;
    }
  }
  OkButton->setFocus();
}

void ShowSystemSettings(TShowMode mode) {
  if (ShowMessageBox(TranslateText("This could affect the system stability! Do you still want to proceed?"),
                     TranslateText("Warning"), MB_YESNO | MB_ICONWARNING) != IDYES)
    return;
  TSystemSettingsForm& form = EnsureSystemSettingsForm();
  form.FShowMode = mode;
  form.FillControls();
  form.exec();
}

// Null until EnsureSystemSettingsForm has made the form, so callers must check.
TSystemSettingsForm* SystemSettingsForm() { return Instance(); }

TSystemSettingsForm& EnsureSystemSettingsForm() {
  if (Instance().isNull()) Instance() = new TSystemSettingsForm;
  return *Instance();
}

// Example with offsets 0: cursor 900,100, form 460 x 263 and area 1024 x 768. 900 + 460 passes
// 1024, so left becomes 1024 - 460 - 20 = 544; 100 + 263 fits, so top stays 100.
QPoint FormPlaceAtCursor(QPoint cursor, QSize form, QSize workArea, int offsetX, int offsetY) {
  int left = cursor.x() + offsetX;
  int top = cursor.y() + offsetY;
  if (left + form.width() > workArea.width()) left = workArea.width() - form.width() - 20;
  if (top + form.height() > workArea.height()) top = workArea.height() - form.height() - 20;
  return {left, top};
}

void PlaceFormAtCursor(QWidget* form, bool show, int offsetX, int offsetY, bool modal) {
  const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  // Without a screen a size of 1024 x 768 is assumed, so the arithmetic still has an area to work
  // with.
  const QSize workArea = screen != nullptr ? screen->availableGeometry().size() : QSize(1024, 768);
  form->move(FormPlaceAtCursor(QCursor::pos(), form->frameGeometry().size(), workArea, offsetX, offsetY));
  if (!show) return;
  // Only a QDialog can run modally, and exec returns when it is closed; another widget is just
  // shown, even with modal set.
  if (auto* dialog = qobject_cast<QDialog*>(form); dialog != nullptr && modal)
    dialog->exec();
  else
    form->show();
}

}  // namespace pulvo
