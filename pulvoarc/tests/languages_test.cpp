// PulvoArc's wizard cuts none of its texts in Russian or English, on any of its pages.
#include "arc_merge_wizard.h"
#include "controls/text_fit.h"
#include "settings/tests/sandbox.h"
#include "ui/tests/message_recorder.h"
#include "util/translate.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>

namespace pulvo::test {
namespace {

class ArcLanguagesTest : public SettingsSandbox {
 protected:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "pulvoarc_test";
    static char* argv[] = {name, nullptr};
    // Qt allows one application object per process and keeps referring to argc and argv, so both
    // are static and the object is never deleted.
    if (!QApplication::instance()) new QApplication(argc, argv);
    SettingsSandbox::SetUp();
  }
  void TearDown() override {
    // A failed ASSERT_EQ in the Russian pass leaves the test early, so English is restored here
    // rather than at the loop's end.
    UseLanguage(QStringLiteral("en"));
    SettingsSandbox::TearDown();
  }
  MessageRecorder Boxes;
};

TEST_F(ArcLanguagesTest, NoTextOfTheWizardIsCut) {
  InitTranslation(QStringLiteral(PULVO_TEST_CATALOGUES));
  QDir().mkpath(Path("main"));
  // QFile::copy creates no folders, hence the mkpath first.
  ASSERT_TRUE(QFile::copy(QStringLiteral(PULVO_SAMPLE_DIR "/DIP00001.kvf"), Path("main/DIP00001.kvf")));
  for (const char* language : {"ru", "en"}) {
    UseLanguage(QLatin1String(language));
    // A new wizard per language is built after the switch and starts again from the archive page.
    TfrmMain wizard;
    wizard.show();
    QStringList cut = CutTexts(&wizard);
    EXPECT_TRUE(cut.isEmpty()) << language << " archive page: " << cut.join(QStringLiteral("; ")).toStdString();
    wizard.JvDirectoryEditMainArc->setText(Path("main") + u'/');
    wizard.next();
    // Without this check, a wizard that stayed put would have its archive page measured twice.
    ASSERT_EQ(wizard.currentId(), TfrmMain::kSourcePage) << language << Boxes.Texts().join(u' ').toStdString();
    cut = CutTexts(&wizard);
    EXPECT_TRUE(cut.isEmpty()) << language << " source page: " << cut.join(QStringLiteral("; ")).toStdString();
    Boxes.Boxes.clear();
    wizard.hide();
  }
}

}  // namespace
}  // namespace pulvo::test
