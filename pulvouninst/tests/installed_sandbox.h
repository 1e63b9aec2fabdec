// The install sandbox with a small installation for the user in its folder "prog/", as the uninstaller's
// window finds one.
#pragma once

#include "install_sandbox.h"
#include "installation.h"

namespace pulvo {

class InstalledSandbox : public InstallSandbox {
 protected:
  ::testing::AssertionResult InstallForTheUser() {
    TInstallRequest r;
    r.setupDir = MakeMedium(ArchiveFiles());
    r.destDir = Path("prog/");
    r.fileList = BaseFileList();
    r.versionText = QStringLiteral("0.1.0.0 w2025-01-01");
    r.places = TInstallPlaces::ForScope(false);
    r.processes = OwnProcesses;
    if (!QDir().mkpath(r.destDir)) return ::testing::AssertionFailure() << "cannot make " << r.destDir.toStdString();
    if (!RunInstallation(r).ok) return ::testing::AssertionFailure() << boxes_.join(u'\n').toStdString();
    return ::testing::AssertionSuccess();
  }
};

}  // namespace pulvo
