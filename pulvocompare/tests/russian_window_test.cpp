// PulvoCompare in Russian cuts none of its texts: the start page's subtitle, the opening dialog's buttons
// and warning, and the comparison window once two records are compared.
#include "compare_fixture.h"
#include "compare_main_form.h"
#include "compare_start.h"
#include "controls/text_fit.h"
#include "files_open_form.h"
#include "ui/about_prog_form.h"
#include "util/translate.h"

#include <QPushButton>
#include <QRadioButton>

namespace pulvo::compare::test {
namespace {

class LanguagesTest : public CompareTest {
 protected:
  void TearDown() override {
    Startup.reset();
    TAboutProgForm::SetProgramName(QStringLiteral("Pulvowin"));
    UseLanguage(QStringLiteral("en"));
    CompareTest::TearDown();
  }
  std::unique_ptr<TStartup> Startup;
};

TEST_F(LanguagesTest, NoTextOfTheWindowsIsCutInRussianOrEnglish) {
  for (const char* language : {"ru", "en"}) {
    FreeBPParamManager();
    SystemOptions.ArcPath = Records;
    TStartupServices services = CompareServices();
    services.IsGuestUser = [] { return false; };
    services.CatalogueFolder = QStringLiteral(PULVO_TEST_CATALOGUES);
    services.LoadLanguageSettings = [language] { LanguageCode = QLatin1String(language); };
    Startup = std::make_unique<TStartup>(services, CompareVariant());
    ASSERT_TRUE(Startup->Start());
    SystemOptions.ArcPath = Records;
    TMainForm* main = CompareForms().MainForm;
    TFrmFilesOpen* dialog = CompareForms().FrmFilesOpen;
    main->resize(1280, 800);
    main->show();
    QStringList cut = CutTexts(main);
    EXPECT_TRUE(cut.isEmpty()) << language << " start: " << cut.join(QStringLiteral("; ")).toStdString();

    // The opening dialog with both records of different patients: its warning shows.
    const QString older = Copy(Sample("DIP00001.kvf"), QStringLiteral("OLD%1.kvf").arg(QLatin1String(language)));
    const QString newer = Copy(Sample("DIP00005.kvf"), QStringLiteral("NEW%1.kvf").arg(QLatin1String(language)));
    dialog->show();
    cut = CutTexts(dialog);
    EXPECT_TRUE(cut.isEmpty()) << language << " opening dialog: " << cut.join(QStringLiteral("; ")).toStdString();
    dialog->FromAnyplace->click();
    dialog->ClearExamData();
    QStringList answers{newer, older};
    dialog->ChooseFile = [answers](const QString&) mutable { return answers.takeFirst(); };
    dialog->ButOpen2->click();
    dialog->ButOpen1->click();
    cut = CutTexts(dialog);
    EXPECT_TRUE(cut.isEmpty()) << language << " opening dialog with two records: "
                               << cut.join(QStringLiteral("; ")).toStdString();
    dialog->ButCompare->click();
    cut = CutTexts(main);
    EXPECT_TRUE(cut.isEmpty()) << language << " comparison: " << cut.join(QStringLiteral("; ")).toStdString();
    main->CloseExecute();
    dialog->hide();
    main->hide();
    Startup.reset();
  }
}

}  // namespace
}  // namespace pulvo::compare::test
