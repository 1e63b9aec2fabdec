// Setup's start-up: the installation language (from the command line or chosen in the language
// window), the checks that may refuse the installation (the guest account, a program of the suite
// running, the suite's Debian package beside an installation for every user), whether the installation
// works for the whole machine, and the first window.
#pragma once

#include "install/running_programs.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace pulvo {

class TForm1;
class TFrmSettings;

class TSetupStart {
 public:
  // setupDir: the setup folder of the medium (the program's own folder when empty); processes: where the
  // running programs are looked up.
  explicit TSetupStart(const QString& setupDir = QString(), TProcessSnapshot processes = RunningProcesses);
  ~TSetupStart();

  // Runs the checks and opens the first window; false when Setup must end (a box said why).
  bool Start(const QStringList& arguments);

  TFrmSettings* LanguageWindow() const { return languageWindow_.get(); }
  TForm1* InstallWindow() const { return installWindow_.get(); }

 private:
  void OpenInstallWindow(const QString& language);

  QString setupDir_;
  TProcessSnapshot processes_;
  bool machine_ = false;
  bool helpWarningsAsErrors_ = false;
  std::unique_ptr<TFrmSettings> languageWindow_;
  std::unique_ptr<TForm1> installWindow_;
};

}  // namespace pulvo
