// The installation behind Setup's "Install" button: from the installation medium into the program
// folder, with the settings file, the registrations with the desktop, the access rule of the monitors'
// adapters and the install record. The window (setup_form.h) asks for the choices and shows the outcome;
// messages and questions go through the one message box.
//
// The medium: the setup folder holds Setup, the program archive "kvinstw.kvz", "LOCALE" and "DICOM"; its
// parent folder holds "Doc" (the user guides), "SAMPLES.EN" and "SAMPLES.RU" (additional sample records),
// "TEMPLATES.RU" (conclusion templates) and "UTILS/udev" (the adapters' access rule).
#pragma once

#include "component_selection.h"
#include "install/install_places.h"
#include "install/running_programs.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace pulvo {

inline constexpr char kProgramArchiveName[] = "kvinstw.kvz";
inline constexpr char kInstallerEdition[] = "Orin";

struct TInstallRequest {
  QString setupDir;            // the setup folder, with "/"
  QString destDir;             // the program folder, with "/"; empty when not given
  QString language;            // the installation language ("en", "ru" ...)
  QStringList fileList;        // the program files to take out of the archive
  bool updateInstall = false;  // an installation was found in destDir
  bool copyStandardExample = true;
  bool copyAdditionalExamples = false;  // offered (the samples folder exists) and ticked
  bool desktopIcons = true;
  bool startMenu = true;
  bool machine = false;        // the machine-wide settings are in use
  bool helpWarningsAsErrors = false;  // Setup was started with a language argument
  QString versionText;         // kept as the installed version
  TInstallPlaces places;
  // The "Extended options" dialog: shows the selectable rows, marks the chosen ones; false for Cancel.
  std::function<bool(TExtComponentArr&)> selectComponents;
  // Lets the window repaint between steps.
  std::function<void()> processEvents;
  // Where the running programs are looked up: a program of the suite running from the program folder
  // stops the installation.
  TProcessSnapshot processes = RunningProcesses;
};

struct TInstallOutcome {
  bool ok = false;              // installed
  bool failed = false;          // the failure page, with the cause
  QString cause;
  bool closeSetup = false;      // the component choice was cancelled: Setup closes
  bool pulvoStatInstalled = false;
};

// The medium's folders for the language.
QString ParentFolderOf(const QString& setupDir);
QString SamplesDirFor(const QString& setupDir, const QString& language);
QString TemplatesDirFor(const QString& setupDir, const QString& language);  // empty for most languages
QString AdapterRuleOf(const QString& setupDir);

// Runs the installation.
TInstallOutcome RunInstallation(TInstallRequest request);

}  // namespace pulvo
