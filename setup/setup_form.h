// Setup's installation window: the settings page (program folder and options) or, when an installation
// was found, the update page; then the progress page and the page of the outcome. Its "Install" button
// runs the installation (installation.h).
#pragma once

#include "install/install_places.h"
#include "install/running_programs.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "component_selection.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace pulvo {

// What the start-up decided for the installation window.
struct TSetupContext {
  QString setupDir;                 // the setup folder of the medium, with "/"
  QString language = QStringLiteral("en");
  bool machine = false;             // the machine-wide settings are in use
  bool helpWarningsAsErrors = false;
  QStringList fileList;             // the program files of the archive
  TProcessSnapshot processes = RunningProcesses;  // where the running programs are looked up
};

class TForm1 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm1(const TSetupContext& context, QWidget* parent = nullptr);

  // The folder edit's text with "/" appended (empty stays empty).
  QString DestDir() const;
  QString InstalledVersion() const;
  QString InstalledEdition() const;

  void FormCreate();
  // "Install" (or "Update").
  void Button2Click();
  // "Cancel" (or "Exit").
  void Button3Click();

  // The component dialog; tests put their own choice here.
  std::function<bool(TExtComponentArr&)> SelectComponents;

  bool UpdateInstall = false;
  bool PulvoStatFound = false;
  bool PulvoStatInstalled = false;
  bool Success = false;
  bool FFormCanClose = false;

  QLabel* TitleLabel;
  QLabel* VersionLabel;
  QStackedWidget* Pages;
  QWidget* SettingsPage;
  QWidget* ProgressPage;
  QWidget* SuccessPage;
  QWidget* FailurePage;
  QWidget* UpdatePage;
  QLineEdit* FolderEdit;
  QToolButton* FolderBrowse;
  QCheckBox* CBStandardExample;
  QCheckBox* CBAdditionalExamples;
  QCheckBox* CBDesktopIcons;
  QCheckBox* CBStartMenu;
  QLabel* PrinterWarning;
  QLabel* PdfReaderNote;
  QLabel* FailureCause = nullptr;
  QLabel* UpdateVersionLabel;
  QLabel* UpdateFolderLabel;
  QPushButton* Button2;
  QPushButton* Button3;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void ShowPage(QWidget* page);
  void ShowOutcomePage(QWidget* page, bool success);
  QWidget* MakeSettingsPage();
  QWidget* MakeTextPage(const QStringList& lines, QLabel** firstLabel = nullptr);

  TSetupContext context_;
  TInstallPlaces places_;
  QString versionText_;
};

}  // namespace pulvo
