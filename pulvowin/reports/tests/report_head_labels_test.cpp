// The labels of the overview pages in every language: a translated label longer than the English one
// its box was drawn for still stands on one line inside its box, and its value moves aside.
#include "report_fixture.h"
#include "report/report_engine.h"
#include "util/translate.h"

#include <QRegularExpression>

namespace pulvo::test {
namespace {

using report::TPreparedItem;

class HeadLabelsTest : public PrintingReportTest {
 protected:
  void TearDown() override {
    UseLanguage(QStringLiteral("en"));
    PrintingReportTest::TearDown();
  }
};

TEST_F(HeadLabelsTest, NoLabelOfTheOverviewPagesIsNarrowerThanItsText) {
  InitTranslation(QStringLiteral(PULVO_TEST_CATALOGUES));
  struct Case {
    const char* language;
    TReportType type;
    const char* page;
    std::vector<const char*> mustSee;  // labels that overflowed their boxes before they were fitted
  };
  const Case cases[] = {
      {"ru", rtExpert, "Page1", {"Телефон: ", "Палата: ", "№ карты пациента: "}},
      {"ru", rtExpert, "Page2", {"Лечащий врач: "}},
      {"ru", rtSimple, "Page14", {"Лечащий врач: "}},
      {"en", rtExpert, "Page1", {"Phone: ", "Room: "}},
      {"en", rtSimple, "Page14", {"Doctor: "}},
  };
  // A label: a short text ending with its colon (the values, tables and running texts do not).
  const QRegularExpression labelPattern(QStringLiteral("^[^:\\n]{1,40}:\\s*$"));
  for (const Case& c : cases) {
    UseLanguage(QLatin1String(c.language));
    TReportForm form;
    form.FileHandle = Open("full48.kvf");
    form.SetReportType(c.type);
    form.IsPrint1 = true;
    form.IsPrint2 = c.type == rtExpert;
    const QStringList pages = PrintedPages(form);
    const int index = static_cast<int>(pages.indexOf(QLatin1String(c.page)));
    ASSERT_GE(index, 0) << c.language << " " << c.page;
    QStringList seen;
    for (const TPreparedItem& item : Printed.Pages[static_cast<size_t>(index)].Items) {
      if (item.kind != TPreparedItem::Kind::Text || !labelPattern.match(item.Text).hasMatch()) continue;
      seen << item.Text;
      const double need = report::ReportTextWidth(item.Font, item.Text);
      EXPECT_EQ(item.Lines.size(), 1u) << c.language << " " << c.page << ": \"" << item.Text.toStdString() << "\" wraps";
      // The text starts 2 units inside the box (its padding) and must end inside it.
      EXPECT_LE(need + 2, item.Rect.width() + 0.01)
          << c.language << " " << c.page << ": \"" << item.Text.toStdString() << "\" needs " << need << " of "
          << item.Rect.width();
    }
    for (const char* label : c.mustSee)
      EXPECT_TRUE(seen.contains(QString::fromUtf8(label)))
          << c.language << " " << c.page << ": no label \"" << label << "\" among " << seen.join(QLatin1Char('|')).toStdString();
  }
}

}  // namespace
}  // namespace pulvo::test
