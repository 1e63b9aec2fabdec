// Setup and PulvoUninst speak the chosen language whole: Setup's title puts the edition's name where the
// language wants it ("редакция «Орин»", not "Орин редакция"), the menu's read-me entry and the uninstall
// entry carry translated names, and no window cuts a text.
#include "controls/text_fit.h"
#include "install_sandbox.h"
#include "install/registrations.h"
#include "installation.h"
#include "language_form.h"
#include "setup_form.h"

#include <QLabel>

namespace pulvo {
namespace {

class SetupLanguagesTest : public InstallSandbox {
 protected:
  void TearDown() override {
    UseLanguage(QStringLiteral("en"));
    InstallSandbox::TearDown();
  }
};

TEST_F(SetupLanguagesTest, TheWindowsSayTheEditionInTheLanguagesOrderAndCutNoText) {
  const QString setup = MakeMedium(ArchiveFiles());
  struct Case {
    const char* language;
    const char* title;
  } cases[] = {{"ru", "Установка Pulvo: редакция «Орин»."}, {"en", "Install Pulvo: Orin edition."}};
  for (const Case& c : cases) {
    UseLanguage(QLatin1String(c.language));
    TFrmSettings choice(setup, QLatin1String(c.language));
    choice.show();
    QStringList cut = CutTexts(&choice);
    EXPECT_TRUE(cut.isEmpty()) << c.language << " language window: " << cut.join(QStringLiteral("; ")).toStdString();

    TSetupContext context;
    context.setupDir = setup;
    context.language = QLatin1String(c.language);
    context.fileList = BaseFileList();
    TForm1 form(context);
    form.show();
    EXPECT_EQ(form.TitleLabel->text(), QString::fromUtf8(c.title));
    cut = CutTexts(&form);
    EXPECT_TRUE(cut.isEmpty()) << c.language << " installation window: " << cut.join(QStringLiteral("; ")).toStdString();
  }
}

TEST_F(SetupLanguagesTest, TheReadMeAndUninstallEntriesAreNamedInTheLanguage) {
  struct Case {
    const char* language;
    const char* readme;
    const char* uninstall;
  } cases[] = {{"ru", "Name=Описание программы\n", "Name=Удаление Pulvo\n"},
               {"en", "Name=ReadMe\n", "Name=Pulvo Uninstall\n"}};
  for (const Case& c : cases) {
    UseLanguage(QLatin1String(c.language));
    const QString prog = Path(QStringLiteral("prog-%1/").arg(QLatin1String(c.language)));
    TInstallRequest r;
    r.setupDir = MakeMedium(ArchiveFiles());
    r.destDir = prog;
    r.language = QLatin1String(c.language);
    r.fileList = BaseFileList();
    r.versionText = QStringLiteral("0.1.0.0 w2025-01-01");
    r.places = TInstallPlaces::ForScope(false);
    ASSERT_TRUE(QDir().mkpath(prog));
    ASSERT_TRUE(RunInstallation(r).ok) << boxes_.join(u'\n').toStdString();
    const QByteArray readme = ReadFile(r.places.menuFolderDir + QStringLiteral("readme.desktop"));
    EXPECT_TRUE(readme.contains(c.readme)) << c.language << ": " << readme.toStdString();
    const QByteArray uninstall = ReadFile(UninstallEntryFile(r.places));
    EXPECT_TRUE(uninstall.contains(c.uninstall)) << c.language << ": " << uninstall.toStdString();
  }
}

}  // namespace
}  // namespace pulvo
