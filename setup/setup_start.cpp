/*
 * Decides whether Setup may go on and which window comes first. Start runs its refusals before it
 * settles the scope, which it keeps in machine_ for the installation window. A language given as
 * the first argument leads straight to OpenInstallWindow; without one, the language window comes
 * first and its Next callback calls the same method with the chosen language. This object owns
 * both windows, so it has to outlive their use.
 */
#include "setup_start.h"

#include "debian_package.h"
#include "install/machine_scope.h"
#include "install/registrations.h"
#include "install/running_programs.h"
#include "language_form.h"
#include "settings/bp_ini.h"
#include "setup_files.h"
#include "setup_form.h"
#include "ui/message_box.h"
#include "util/folders.h"
#include "util/language.h"
#include "util/translate.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace pulvo {

// Start appends "LOCALE" directly to setupDir_, so a given folder gets its closing slash here.
TSetupStart::TSetupStart(const QString& setupDir, TProcessSnapshot processes)
    : setupDir_(setupDir.isEmpty() ? ExeDir() : IncludeBackslash(setupDir)), processes_(processes) {}

// Defined here because the unique_ptr members need the complete window types, which the header
// only declares.
TSetupStart::~TSetupStart() = default;

bool TSetupStart::Start(const QStringList& arguments) {
  InitTranslation(setupDir_ + QStringLiteral("LOCALE"));
  const bool languageGiven = !arguments.isEmpty();
  QString language = languageGiven ? arguments.first() : DefaultLanguageCode(setupDir_);
  UseLanguage(language);
  helpWarningsAsErrors_ = languageGiven;

  const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  if (IsGuestUser()) {
    ShowMessageBox(self + u' ' + TranslateText("cannot be run under the \"Guest\" user account") + u'!',
                   TranslateText("Error"), MB_ICONERROR);
    return false;
  }
  // Only the programs of the installation this Setup would change hinder it.
  const TInstallPlaces places = TInstallPlaces::ForScope(CanUseLocalMachine());
  if (const std::optional<TRunningProcess> running = PulvoProgramRunning(processes_(), InstallationFolder(places))) {
    ShowMessageBox(RunningProgramMessage(*running), TranslateText("Error"), MB_ICONERROR);
    return false;
  }
  // Nor does one for every user go beside the suite's Debian package.
  if (places.machine) {
    if (const std::optional<QString> package = SuitePackageState()) {
      ShowMessageBox(SuitePackageMessage(*package), TranslateText("Error"), MB_ICONERROR);
      return false;
    }
  }
  // Reached only after every refusal has been passed. A scope that could not be stored brings a
  // message but does not end the start.
  const TMachineScope scope = SetUseLocalMachine();
  machine_ = scope.machine;
  if (!scope.stored)
    ShowMessageBox(TranslateText("Error: Proc \"CanUseLOCAL_MACHINE\" failed!"), TranslateText("Error"), MB_ICONERROR);

  if (languageGiven) {
    OpenInstallWindow(language);
    return true;
  }
  language = DefaultLanguageCode(setupDir_);
  UseLanguage(language);
  languageWindow_ = std::make_unique<TFrmSettings>(setupDir_, language);
  // OpenInstallWindow leaves languageWindow_ alive, since this callback may still be running
  // inside it.
  languageWindow_->Next = [this](const QString& chosen) { OpenInstallWindow(chosen); };
  languageWindow_->show();
  return true;
}

void TSetupStart::OpenInstallWindow(const QString& language) {
  TSetupContext context;
  context.setupDir = setupDir_;
  context.language = language;
  context.machine = machine_;
  context.helpWarningsAsErrors = helpWarningsAsErrors_;
  context.fileList = ProgramFileList();
  context.processes = processes_;
  installWindow_ = std::make_unique<TForm1>(context);
  installWindow_->show();
}

}  // namespace pulvo
