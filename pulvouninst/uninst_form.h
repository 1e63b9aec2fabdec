// PulvoUninst's window: what it will do, the choice to remove the monitors' USB access rule, and after
// "Remove Pulvo" where the archive stayed.
#pragma once

#include "install/install_places.h"
#include "install/running_programs.h"

#include <QStringList>
#include <QWidget>
#include <optional>

class QCheckBox;
class QLabel;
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

  QLabel* Line1;
  QLabel* Line2;
  QLabel* Line3;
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
