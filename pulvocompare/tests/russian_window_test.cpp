// PulvoCompare in Russian cuts none of its texts: the start page's subtitle, the opening dialog's buttons
// and warning, the comparison window once two records are compared, and the report's header.
#include "compare_main_form.h"
#include "compare_program_fixture.h"
#include "controls/text_fit.h"
#include "report/prepared_report.h"
#include "report/report_engine.h"
#include "report_form.h"

#include <QCheckBox>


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

// The header of each report page names the two records, a line each. In Russian as in English no line
// is broken ("Исследование" above "1.") and none runs out of its box.
TEST_F(LanguagesTest, TheReportHeaderKeepsEachOfItsLinesWhole) {
  const struct {
    const char* language;
    const char* test1;
  } cases[] = {{"ru", "Исследование 1."}, {"en", "Test 1."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    ASSERT_NO_FATAL_FAILURE(Start(QLatin1String(c.language)));
    TFrmFilesOpen* dialog = CompareForms().FrmFilesOpen;
    ChooseTwoPatients(*dialog, QLatin1String(c.language) + QStringLiteral("report"));
    dialog->ButCompare->click();
    dialog->hide();
    TFrmReport* report = CompareForms().FrmReport;
    report->CBGraph->setChecked(true);
    report->CBDynamics->setChecked(true);
    ASSERT_TRUE(report->PrepareReport());
    const QStringList lines = report->ReportGetValue(QStringLiteral("PatLogo")).split(u'\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[2].endsWith(QString::fromUtf8(c.test1))) << lines[2].toStdString();
    int titles = 0;
    for (const report::TPreparedPage& page : report->Engine().Prepared()->Pages) {
      for (const report::TPreparedItem& item : page.Items) {
        if (!item.Name.startsWith(QLatin1String("PatLogo"))) continue;
        ++titles;
        QStringList shown;
        for (const report::TTextLine& line : item.Lines) {
          shown << line.Text;
          EXPECT_LE(report::ReportTextWidth(item.Font, line.Text), item.Rect.width())
              << "runs out of its box: " << line.Text.toStdString();
        }
        EXPECT_EQ(shown.join(QStringLiteral(" | ")).toStdString(), lines.join(QStringLiteral(" | ")).toStdString());
      }
    }
    EXPECT_EQ(titles, 2) << "one on each page";
    CompareForms().MainForm->CloseExecute();
    Startup.reset();
  }
}

}  // namespace
}  // namespace pulvo::compare::test
