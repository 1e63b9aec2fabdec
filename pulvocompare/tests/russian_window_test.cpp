// PulvoCompare in Russian cuts none of its texts: the start page's subtitle, the opening dialog's buttons
// and warning, and the comparison window once two records are compared.
#include "compare_main_form.h"
#include "compare_program_fixture.h"
#include "controls/text_fit.h"


namespace pulvo::compare::test {
namespace {

using LanguagesTest = CompareProgramTest;

TEST_F(LanguagesTest, NoTextOfTheWindowsIsCutInRussianOrEnglish) {
  for (const char* language : {"ru", "en"}) {
    ASSERT_NO_FATAL_FAILURE(Start(QLatin1String(language)));
    TMainForm* main = CompareForms().MainForm;
    TFrmFilesOpen* dialog = CompareForms().FrmFilesOpen;
    main->resize(1280, 800);
    main->show();
    QStringList cut = CutTexts(main);
    EXPECT_TRUE(cut.isEmpty()) << language << " start: " << cut.join(QStringLiteral("; ")).toStdString();

    // The opening dialog with both records of different patients: its warning shows.
    dialog->show();
    cut = CutTexts(dialog);
    EXPECT_TRUE(cut.isEmpty()) << language << " opening dialog: " << cut.join(QStringLiteral("; ")).toStdString();
    ChooseTwoPatients(*dialog, QLatin1String(language));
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
