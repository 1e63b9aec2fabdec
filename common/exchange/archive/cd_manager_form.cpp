/*
 * Lets the user pick the folder of the alternative archive and writes the choice into
 * SystemOptions. Execute fills the path box, runs the dialog and, only when it was accepted, calls
 * StoreFolder; the Apply and Reset handlers merely check or empty the text before accepting. An
 * empty text passes through these steps as the choice of no alternative archive. VerifyAltArcPath
 * works without the dialog being open.
 */
#include "exchange/archive/cd_manager_form.h"

#include "settings/bp_config.h"
#include "settings/settings_batch.h"
#include "ui/design.h"
#include "ui/message_box.h"
#include "util/folders.h"
#include "util/translate.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace pulvo {

// Looks at the folder's own files only, not at subfolders; hidden and system files count too. With
// ".kvf" a file "A0000001.KVF" is a match. A folder that does not exist lists no names and gives
// false.
bool FolderHoldsFilesOf(const QString& folder, const QString& extension) {
  const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& name : names)
    if (name.endsWith(extension, Qt::CaseInsensitive)) return true;
  return false;
}

TCDManagerForm::TCDManagerForm(QWidget* parent) : TDeferredContents<QDialog>(parent) {
  setObjectName(QStringLiteral("CDManagerForm"));
  setWindowTitle(TranslateText("CD/DVD Manager"));
  setFont(DesignFont(QStringLiteral("MS Sans Serif"), 11));
  ChooseFolder = [this](const QString& start) {
    return QFileDialog::getExistingDirectory(this, TranslateText("CD/DVD drive path:"), start);
  };
}

void TCDManagerForm::BuildContents() {
  auto* label = new QLabel(TranslateText("CD/DVD drive path:"), this);
  PathEdit = new QComboBox(this);
  PathEdit->setEditable(true);
  PathEdit->setInsertPolicy(QComboBox::NoInsert);
  BrowseButton = new QToolButton(this);
  BrowseButton->setText(QStringLiteral("..."));
  ResetButton = new QPushButton(TranslateText("Reset folder"), this);
  ApplyButton = new QPushButton(TranslateText("Apply"), this);
  ApplyButton->setDefault(true);
  CancelButton = new QPushButton(TranslateText("Cancel"), this);
  auto* pathRow = new QHBoxLayout;
  pathRow->addWidget(PathEdit, 1);
  pathRow->addWidget(BrowseButton);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ResetButton);
  buttons->addStretch(1);
  buttons->addWidget(ApplyButton);
  buttons->addWidget(CancelButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addLayout(pathRow);
  layout->addLayout(buttons);
  resize(420, 120);

  connect(BrowseButton, &QToolButton::clicked, this, [this] {
    const QStringList media = CdDvdMountPoints();
    // The chooser starts at the path in the box, else at the first mounted medium, else with no
    // start folder.
    const QString start = !PathEdit->currentText().isEmpty() ? PathEdit->currentText()
                                                              : (media.isEmpty() ? QString() : media.first());
    const QString folder = ChooseFolder(start);
    if (!folder.isEmpty()) PathEdit->setEditText(IncludeBackslash(folder));
  });
  connect(ResetButton, &QPushButton::clicked, this, &TCDManagerForm::ResetButtonClick);
  connect(ApplyButton, &QPushButton::clicked, this, &TCDManagerForm::ApplyButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

int TCDManagerForm::Execute() {
  EnsureContents();
  ApplyButton->setEnabled(true);
  PathEdit->clear();
  PathEdit->addItems(CdDvdMountPoints());
  const QString current = SystemOptions.AltArcPath;
  // Must come after addItems: filling an empty combo box selects its first entry, which would show
  // the first medium as if it had been chosen. The empty test is needed because QDir takes an
  // empty path as the working directory, which exists.
  PathEdit->setEditText(!current.isEmpty() && QDir(current).exists() ? current : QString());
  const int result = exec();
  if (result == QDialog::Accepted) StoreFolder();
  return result;
}

void TCDManagerForm::StoreFolder() {
  EnsureContents();
  const QString folder = PathEdit->currentText().trimmed();
  // A folder that does not exist is stored as an empty path, and the switch below follows the
  // path, so the two settings agree.
  SystemOptions.AltArcPath = !folder.isEmpty() && QDir(folder).exists() ? IncludeBackslash(folder) : QString();
  SystemOptions.AltArcPath_On = !SystemOptions.AltArcPath.isEmpty();
  SaveArchiveSettings();
}

void TCDManagerForm::ApplyButtonClick() {
  EnsureContents();
  const QString folder = PathEdit->currentText().trimmed();
  // Empty text skips the check and is accepted, which turns the alternative archive off. A missing
  // folder holds no matching file, so it is refused here as well.
  if (!folder.isEmpty() && !FolderHoldsFilesOf(folder, Arvelo ? QStringLiteral(".arv") : QStringLiteral(".kvf"))) {
    ShowWarningBox(Arvelo ? TranslateText("Selected folder does not contain arv files")
                          : TranslateText("Selected folder does not contain kvf files"));
    return;
  }
  accept();
}

void TCDManagerForm::ResetButtonClick() {
  EnsureContents();
  PathEdit->setEditText(QString());
  accept();
}

void TCDManagerForm::VerifyAltArcPath() {
  if (SystemOptions.AltArcPath.isEmpty() || IsVolumeReadable(SystemOptions.AltArcPath)) return;
  SystemOptions.AltArcPath.clear();
  SystemOptions.AltArcPath_On = false;
  {
    TSettingsBatch batch;
    SaveAllSettings();
  }
  // PathEdit is null until BuildContents has run.
  if (ContentsBuilt()) PathEdit->setEditText(QString());
}

}  // namespace pulvo
