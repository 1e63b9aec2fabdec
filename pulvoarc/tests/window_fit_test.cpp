// PulvoArc's wizard on a doctor's 1280x800 screen, in English and in Russian: each of its pages (the
// main archive, the source archive, the merge with its log) lies wholly on the screen and cuts none of
// its texts.
#include "arc_merge_wizard.h"
#include "settings/tests/sandbox.h"
#include "ui/tests/message_recorder.h"
#include "ui/tests/screen_fit_check.h"
#include "util/translate.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>

namespace pulvo::test {
namespace {

// Initialised at namespace scope, so it runs before main and therefore before SetUp constructs the
// QApplication, which picks up its platform and screen settings at that moment.
const bool kDoctorsScreen = UseTestScreen(PULVO_TEST_SCREEN);

class ArcFitTest : public SettingsSandbox, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    // A fatal failure here skips the rest of SetUp and the test body, but TearDown still runs.
    ASSERT_TRUE(kDoctorsScreen);
    static int argc = 1;
    static char name[] = "pulvoarc_window_fit_test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    SettingsSandbox::SetUp();
    InitTranslation(QStringLiteral(PULVO_TEST_CATALOGUES));
    UseLanguage(QLatin1String(GetParam()));
  }
  void TearDown() override {
    UseLanguage(QStringLiteral("en"));
    SettingsSandbox::TearDown();
  }
  MessageRecorder Boxes;
};

TEST_P(ArcFitTest, EveryPageOfTheWizardLiesOnTheScreenAndCutsNoText) {
  // The fit checks mean something only at this size, so a different screen stops the test before
  // any page is measured.
  ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1280, 800));
  ASSERT_TRUE(QDir().mkpath(Path("main")));
  ASSERT_TRUE(QDir().mkpath(Path("source")));
  ASSERT_TRUE(QFile::copy(QStringLiteral(PULVO_SAMPLE_DIR "/DIP00001.kvf"), Path("main/DIP00001.kvf")));
  // The two folders get differently named samples, DIP00001 and DIP00005, so the archives to be
  // merged share no file name.
  ASSERT_TRUE(QFile::copy(QStringLiteral(PULVO_SAMPLE_DIR "/DIP00005.kvf"), Path("source/DIP00005.kvf")));
  TfrmMain wizard;
  wizard.show();
  QStringList faults = FitFaults(&wizard);
  EXPECT_TRUE(faults.isEmpty()) << "archive page: " << faults.join(QStringLiteral("; ")).toStdString();
  wizard.JvDirectoryEditMainArc->setText(Path("main") + u'/');
  wizard.next();
  // Stops here if the wizard did not move on, and prints the recorded message texts to help
  // explain it.
  ASSERT_EQ(wizard.currentId(), TfrmMain::kSourcePage) << Boxes.Texts().join(u' ').toStdString();
  faults = FitFaults(&wizard);
  EXPECT_TRUE(faults.isEmpty()) << "source page: " << faults.join(QStringLiteral("; ")).toStdString();
  wizard.JvDirectoryEditSecondArc->setText(Path("source") + u'/');
  // The folder and the code are both filled in before next(), since the assertion below requires
  // the merge page.
  wizard.EditEnterCode->setText(QStringLiteral("ABC"));
  wizard.next();
  ASSERT_EQ(wizard.currentId(), TfrmMain::kProcessPage) << Boxes.Texts().join(u' ').toStdString();
  Settle();
  faults = FitFaults(&wizard);
  EXPECT_TRUE(faults.isEmpty()) << "merge page: " << faults.join(QStringLiteral("; ")).toStdString();
}

// Each language is a separate test with its own sandbox and wizard, so a fatal failure in "en"
// does not keep "ru" from running.
INSTANTIATE_TEST_SUITE_P(Languages, ArcFitTest, ::testing::Values("en", "ru"));

}  // namespace
}  // namespace pulvo::test
