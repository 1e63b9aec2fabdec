// PulvoUninst's window: what it will do, the choice to remove the monitors' USB access rule, and after
// "Remove Pulvo" where the archive stayed.
#pragma once

#include "install/install_places.h"
#include "install/running_programs.h"
#include "record_folders.h"

#include <QStringList>
#include <QWidget>
#include <optional>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace pulvo {

class TFrmMain : public QWidget {
  Q_OBJECT
 public:
  // progDir: the program folder (the uninstaller's own folder when empty); processes: where the running
  // programs are looked up.
  explicit TFrmMain(const QString& progDir = QString(), TProcessSnapshot processes = RunningProcesses,
                    QWidget* parent = nullptr);

  void FormCreate();
  // "Remove Pulvo".
  void BtnNextClick();
  void BtnCancelClick() { close(); }

  QString ProgDir;                      // without its closing "/"
  bool ExpDir = true;                   // the export folder stays
  std::optional<QStringList> Record;    // the install record, none when it could not be read
  bool Terminated = false;              // a program of the suite runs: the uninstaller ends
  bool Removed = false;
  // The uninstaller's own file, removed when the window closes after the removal.
  QString UninstallerFile;
  // Where the accounts whose settings name their records are looked up.
  TUserAccountList Accounts = SystemUserAccounts;

  QLabel* Line1;
  QLabel* Line2;
  QLabel* Line3;
  // After the removal of an installation for every user: the folders each user's settings name.
  QPlainTextEdit* UserFolders;
  QCheckBox* CBAdapterRule;
  QPushButton* BtnNext;
  QPushButton* BtnCancel;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  TInstallPlaces places_;
  QStringList CreatedFolders_;  // the folders the installation made
  TProcessSnapshot processes_;
};

}  // namespace pulvo
