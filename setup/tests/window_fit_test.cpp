// Setup on a doctor's 1280x800 screen, in English and in Russian: the language window, the installation
// window on each of its pages as an installation brings them (settings, outcome, failure, update) and the
// components dialog lie wholly on the screen and cut none of their texts.
#include "install_sandbox.h"
#include "installation.h"
#include "language_form.h"
#include "setup_form.h"
#include "ui/tests/screen_fit_check.h"

#include <QLineEdit>
#include <QStackedWidget>

namespace pulvo {
namespace {

using test::FitFaults;

const bool kDoctorsScreen = test::UseTestScreen(PULVO_TEST_SCREEN);

class SetupFitTest : public InstallSandbox, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kDoctorsScreen);
    InstallSandbox::SetUp();
    UseLanguage(Language());
  }
  void TearDown() override {
    UseLanguage(QStringLiteral("en"));
    InstallSandbox::TearDown();
  }
  static QString Language() { return QLatin1String(GetParam()); }
  TSetupContext Context(const QString& setup) const {
    TSetupContext context;
    context.setupDir = setup;
    context.language = Language();
    context.fileList = BaseFileList();
    context.processes = OwnProcesses;
    return context;
  }
  // The installation window as it stands, on its page.
  static void ExpectFits(TForm1& form, const char* what) {
    const QStringList faults = FitFaults(&form);
    EXPECT_TRUE(faults.isEmpty()) << what << ": " << faults.join(QStringLiteral("; ")).toStdString();
  }
};

TEST_P(SetupFitTest, EveryWindowLiesOnTheScreenAndCutsNoText) {
  ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1280, 800));
  const QString setup = MakeMedium(ArchiveFiles({QStringLiteral("arvelo")}));
  TFrmSettings choice(setup, Language());
  choice.show();
  QStringList faults = FitFaults(&choice);
  EXPECT_TRUE(faults.isEmpty()) << "language window: " << faults.join(QStringLiteral("; ")).toStdString();
  choice.hide();

  {
    TForm1 form(Context(setup));
    form.FolderEdit->setText(Path("prog/"));
    form.show();
    ExpectFits(form, "settings page");
    TExtComponentArr rows = ExtComponents();
    for (size_t i = 0; i < rows.size(); ++i) {
      rows[i].NeedToSelect = true;
      rows[i].NumInSelectList = static_cast<int>(i);
    }
    faults = test::ModalFitFaults([&] { form.SelectComponents(rows); });
    EXPECT_TRUE(faults.isEmpty()) << "components: " << faults.join(QStringLiteral("; ")).toStdString();
    form.SelectComponents = [](TExtComponentArr&) { return true; };
    form.Button2Click();
    ASSERT_EQ(form.Pages->currentWidget(), form.SuccessPage) << boxes_.join(u'\n').toStdString();
    ExpectFits(form, "outcome page");
  }
  {
    TForm1 form(Context(setup));
    ASSERT_EQ(form.Pages->currentWidget(), form.UpdatePage);
    form.show();
    ExpectFits(form, "update page");
    // The medium's archive gone: the installation fails and says why.
    ASSERT_TRUE(QFile::remove(setup + QLatin1String(kProgramArchiveName)));
    form.Button2Click();
    ASSERT_EQ(form.Pages->currentWidget(), form.FailurePage) << boxes_.join(u'\n').toStdString();
    ExpectFits(form, "failure page");
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, SetupFitTest, ::testing::Values("en", "ru"));

}  // namespace
}  // namespace pulvo
