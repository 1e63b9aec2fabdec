// PulvoUninst's window cuts none of its texts in Russian or English.
#include "controls/text_fit.h"
#include "installed_sandbox.h"
#include "uninst_form.h"

namespace pulvo {
namespace {

class UninstLanguagesTest : public InstalledSandbox {
 protected:
  void TearDown() override {
    // The language outlives the fixture, so it is put back to English for whatever test runs next.
    UseLanguage(QStringLiteral("en"));
    InstalledSandbox::TearDown();
  }
};

TEST_F(UninstLanguagesTest, NoTextOfTheWindowIsCut) {
  ASSERT_TRUE(InstallForTheUser());
  for (const char* language : {"ru", "en"}) {
    UseLanguage(QLatin1String(language));
    // Built anew for each language, after the switch, so that the texts set during construction
    // are in that language.
    TFrmMain form(Path("prog"), OwnProcesses);
    form.show();
    const QStringList cut = CutTexts(&form);
    EXPECT_TRUE(cut.isEmpty()) << language << ": " << cut.join(QStringLiteral("; ")).toStdString();
    // Nothing was removed, so the installation still stands for the next language.
    form.close();
  }
}

}  // namespace
}  // namespace pulvo
