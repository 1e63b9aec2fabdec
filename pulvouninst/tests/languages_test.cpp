// PulvoUninst's window cuts none of its texts in Russian or English.
#include "controls/text_fit.h"
#include "install_sandbox.h"
#include "installation.h"
#include "uninst_form.h"

namespace pulvo {
namespace {

class UninstLanguagesTest : public InstallSandbox {
 protected:
  void TearDown() override {
    UseLanguage(QStringLiteral("en"));
    InstallSandbox::TearDown();
  }
};

TEST_F(UninstLanguagesTest, NoTextOfTheWindowIsCut) {
  TInstallRequest r;
  r.setupDir = MakeMedium(ArchiveFiles());
  r.destDir = Path("prog/");
  r.fileList = BaseFileList();
  r.versionText = QStringLiteral("0.1.0.0 w2025-01-01");
  r.places = TInstallPlaces::ForScope(false);
  ASSERT_TRUE(QDir().mkpath(r.destDir));
  ASSERT_TRUE(RunInstallation(r).ok) << boxes_.join(u'\n').toStdString();
  for (const char* language : {"ru", "en"}) {
    UseLanguage(QLatin1String(language));
    TFrmMain form(Path("prog"), OwnProcesses);
    form.show();
    const QStringList cut = CutTexts(&form);
    EXPECT_TRUE(cut.isEmpty()) << language << ": " << cut.join(QStringLiteral("; ")).toStdString();
    form.close();
  }
}

}  // namespace
}  // namespace pulvo
