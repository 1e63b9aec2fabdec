// Setup and PulvoUninst speak the chosen language whole: Setup's title puts the edition's name where the
// language wants it ("редакция «Орин»", not "Орин редакция"), the menu's read-me entry and the uninstall
// entry carry translated names, and no window cuts a text.
#include "controls/text_fit.h"
#include "install_sandbox.h"
#include "install/registrations.h"
#include "installation.h"
#include "language_form.h"
#include "setup_form.h"

#include <QComboBox>
#include <QDir>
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
    context.processes = OwnProcesses;
    TForm1 form(context);
    form.show();
    EXPECT_EQ(form.TitleLabel->text(), QString::fromUtf8(c.title));
    cut = CutTexts(&form);
    EXPECT_TRUE(cut.isEmpty()) << c.language << " installation window: " << cut.join(QStringLiteral("; ")).toStdString();
  }
}

// The first window names each language of the medium in the interface's language, as every text: no
// English name in a Russian window, and the choice is the language's code whatever its name.
TEST_F(SetupLanguagesTest, TheLanguagesAreNamedInTheInterfacesLanguage) {
  const QString setup = MakeMedium(ArchiveFiles());
  ASSERT_TRUE(QDir().mkpath(setup + QStringLiteral("LOCALE/de")));
  struct Case {
    const char* language;
    QStringList names;
  } cases[] = {{"ru", {"Английский", "Немецкий", "Русский"}}, {"en", {"English", "German", "Russian"}}};
  for (const Case& c : cases) {
    UseLanguage(QLatin1String(c.language));
    TFrmSettings choice(setup, QStringLiteral("ru"));
    QStringList names;
    for (int i = 0; i < choice.CBLanguage->count(); ++i) names << choice.CBLanguage->itemText(i);
    EXPECT_EQ(names.join(u',').toStdString(), c.names.join(u',').toStdString()) << c.language;
    EXPECT_EQ(choice.Language(), QStringLiteral("ru")) << c.language;
    choice.CBLanguage->setCurrentIndex(1);
    EXPECT_EQ(choice.Language(), QStringLiteral("de")) << c.language;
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
    r.processes = OwnProcesses;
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
