#include "uninst_form.h"

#include "install/adapter_access.h"
#include "install/created_folders.h"
#include "install/install_record.h"
#include "install/machine_scope.h"
#include "install/running_programs.h"
#include "removal.h"
#include "ui/message_box.h"
#include "util/folders.h"
#include "util/translate.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include <unistd.h>

namespace pulvo {

TFrmMain::TFrmMain(const QString& progDir, TProcessSnapshot processes, QWidget* parent)
    : QWidget(parent), processes_(processes) {
  setObjectName(QStringLiteral("FrmMain"));
  setWindowTitle(TranslateText("Pulvo Uninstall"));
  ProgDir = QDir::cleanPath(progDir.isEmpty() ? ExeDir() : progDir);
  UninstallerFile = QCoreApplication::applicationFilePath();
  places_ = TInstallPlaces::ForScope(CanUseLocalMachine());

  Line1 = new QLabel(TranslateText("This program will completely remove Pulvo and all of its components, except KVF-files."), this);
  Line2 = new QLabel(TranslateText("Press \"Remove Pulvo\" if you want to remove it from your system. If you are not sure, "
                                   "press \"Cancel\"."),
                     this);
  Line3 = new QLabel(this);
  Line3->hide();
  // A clinic's users may be many: their folders scroll rather than stretch the window past the screen.
  UserFolders = new QPlainTextEdit(this);
  UserFolders->setReadOnly(true);
  UserFolders->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  const int margins = 2 * (UserFolders->frameWidth() + static_cast<int>(UserFolders->document()->documentMargin()));
  UserFolders->setMaximumHeight(UserFolders->fontMetrics().lineSpacing() * 6 + margins);
  UserFolders->hide();
  for (QLabel* line : {Line1, Line2, Line3}) {
    line->setWordWrap(true);
    line->setTextInteractionFlags(Qt::TextSelectableByMouse);
  }
  CBAdapterRule = new QCheckBox(TranslateText("Delete the monitors' USB access rule"), this);
  // Only a rule of this machine that this user may remove is offered.
  const bool ruleHere = places_.machine && QFileInfo::exists(places_.udevRulesDir + QLatin1String(kAdapterRuleName));
  CBAdapterRule->setChecked(ruleHere);
  CBAdapterRule->setEnabled(ruleHere);
  BtnNext = new QPushButton(TranslateText("Remove Pulvo"), this);
  BtnCancel = new QPushButton(TranslateText("Cancel"), this);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(BtnNext);
  buttons->addWidget(BtnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Line1);
  layout->addSpacing(8);
  layout->addWidget(Line2);
  layout->addWidget(UserFolders);
  layout->addWidget(Line3);
  layout->addStretch(1);
  layout->addWidget(CBAdapterRule);
  layout->addLayout(buttons);
  resize(500, 260);

  connect(BtnNext, &QPushButton::clicked, this, &TFrmMain::BtnNextClick);
  connect(BtnCancel, &QPushButton::clicked, this, &TFrmMain::BtnCancelClick);
  FormCreate();
}

void TFrmMain::FormCreate() {
  Record = ReadInstallLog(ProgDir);
  if (!Record) {
    ShowMessageBox(TranslateText("Missing file: ") + ProgDir + u'/' + QLatin1String(kInstallLogName) + u'\n' +
                       TranslateText("Continuing with uninstall leads to unpredictable results!"),
                   TranslateText("Pulvo Uninstall"), MB_OK);
    BtnNext->setEnabled(false);
  }
  // Only the programs of the installation it removes hinder it, as they hinder Setup.
  const std::optional<TRunningProcess> running =
      BtnNext->isEnabled() ? PulvoProgramRunning(processes_(), ProgDir, ::getpid()) : std::nullopt;
  if (running) {
    BtnNext->setEnabled(false);
    ShowMessageBox(RunningProgramMessage(*running), TranslateText("Pulvo Uninstall"), MB_ICONERROR);
    Terminated = true;
  }
  ExpDir = true;
  // Read before the removal, which deletes the key that keeps them.
  CreatedFolders_ = CreatedFolders(places_.machine);
}

void TFrmMain::BtnNextClick() {
  if (!Record) return;
  TRemovalRequest request;
  request.progDir = ProgDir;
  request.uninstaller = UninstallerFile;
  request.record = *Record;
  request.deleteAdapterRule = CBAdapterRule->isEnabled() && CBAdapterRule->isChecked();
  request.places = places_;
  request.createdFolders = CreatedFolders_;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Read before the removal, which deletes the installation's settings file and the machine's store.
  const QStringList ownerFolders = OwnerRecordFolders(ProgDir);
  const QStringList userFolders = places_.machine ? UsersRecordFolders(ProgDir, Accounts()) : QStringList();
  const TRemovalOutcome outcome = RunRemoval(request);
  QApplication::restoreOverrideCursor();
  ExpDir = outcome.expDirKept;
  Removed = true;

  Line1->setText(TranslateText("Pulvo removed successfully."));
  // The program folder, and the folders the settings chose elsewhere.
  QString kept = TranslateText("All \"Archive\" KVF-files (ABPM test files) and exported files you can find in folder:") +
                 u'\n' + ProgDir;
  for (const QString& folder : ownerFolders) kept += u'\n' + folder;
  // In an installation for every user the users may not write the program folder: each keeps his archive
  // and exports in his own program folder (ProgramFolder), or where his settings say.
  if (!userFolders.isEmpty()) {
    kept += u'\n' + TranslateText("Each user's own KVF-files and exported files are in the folders his settings name; "
                                  "he may have chosen others as well:");
    UserFolders->setPlainText(userFolders.join(u'\n'));
    UserFolders->show();
  } else if (places_.machine) {
    kept += u'\n' + TranslateText("Each user's own KVF-files and exported files are in the folder %1 of his home folder.")
                        .arg(QStringLiteral("~/.local/share/pulvo"));
  }
  Line2->setText(kept);
  // The text names the button as it reads.
  Line3->setText(TranslateText("Press \"Done\" to exit."));
  Line3->show();
  CBAdapterRule->hide();
  BtnNext->hide();
  BtnCancel->setText(TranslateText("Done"));
  BtnCancel->setFocus();
  // Tall enough for what it says now (the users' folders among it).
  resize(width(), std::max(height(), sizeHint().height()));
}

void TFrmMain::closeEvent(QCloseEvent* event) {
  // The uninstaller removes its own file last: a program that runs may delete its file here.
  if (Removed && Record && !RemoveLeftovers(ProgDir, UninstallerFile, *Record, CreatedFolders_, places_))
    ShowMessageBox(TranslateText("Cannot delete file") + QStringLiteral(": ") + UninstallerFile, TranslateText("Error"),
                   MB_ICONERROR);
  event->accept();
}

}  // namespace pulvo
