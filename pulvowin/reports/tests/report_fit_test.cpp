// Every text of the report stays inside its box in every language: a translated table heading or row
// name ("Вариабельность", "Двойное произведение") is longer than the English one its cell was drawn for.
#include "report_fixture.h"
#include "report/report_engine.h"
#include "util/translate.h"

#include <QFontMetricsF>

namespace pulvo::test {
namespace {

using report::TPreparedItem;

class ReportFitTest : public PrintingReportTest {
 protected:
  void TearDown() override {
    UseLanguage(QStringLiteral("en"));
    PrintingReportTest::TearDown();
  }
};

// The texts of a page that leave their box: a line wider than the box, or, in a framed table cell, a line
// reaching below it.
QStringList Overflowing(const report::TPreparedPage& page) {
  QStringList found;
  for (const TPreparedItem& item : page.Items) {
    if (item.kind != TPreparedItem::Kind::Text) continue;
    const QFontMetricsF metrics(item.Font.ToQFont());
    for (const report::TTextLine& line : item.Lines) {
      const double left = line.Origin.x(), right = left + report::ReportTextWidth(item.Font, line.Text);
      const bool wide = left < item.Rect.left() - 0.5 || right > item.Rect.right() + 0.5;
      const bool low = item.Frame.Any() && line.Origin.y() + metrics.descent() > item.Rect.bottom() + 0.5;
      if (wide || low)
        found << QStringLiteral("%1 \"%2\" (%3 of %4 wide%5)")
                     .arg(item.Name, line.Text)
                     .arg(right - left, 0, 'f', 1)
                     .arg(item.Rect.width(), 0, 'f', 1)
                     .arg(low ? QStringLiteral(", below the box") : QString());
    }
  }
  return found;
}

TEST_F(ReportFitTest, EveryTextOfTheWholeReportStaysInsideItsBox) {
  InitTranslation(QStringLiteral(PULVO_TEST_CATALOGUES));
  struct Case {
    const char* record;
    TReportType type;
  };
  const Case cases[] = {{"full48.kvf", rtExpert}, {"allkinds.kvf", rtExpert}, {"full48.kvf", rtSimple}};
  for (const char* language : {"ru", "en"}) {
    for (const Case& c : cases) {
      UseLanguage(QLatin1String(language));
      TReportForm form;
      form.FileHandle = Open(c.record);
      form.SetReportType(c.type);
      form.IsPrint16 = form.IsPrint15 = form.IsPrint14 = form.IsPrint13 = form.IsPrint12 = form.IsPrint11 = true;
      form.IsPrint10 = form.IsPrint9 = form.IsPrint8 = form.IsPrint7 = form.IsPrint6 = form.IsPrint5 = true;
      form.IsPrint4 = form.IsPrint3 = form.IsPrint2 = form.IsPrint1 = true;
      form.IsPrint11_Extended = true;
      form.SetCorrXY(viSYS, viDIA, true);
      const QStringList pages = PrintedPages(form);
      const std::string what = std::string(language) + " " + c.record + (c.type == rtSimple ? " simple" : " expert");
      ASSERT_FALSE(pages.isEmpty()) << what;
      PdfOf(Printed, QStringLiteral("fit-%1-%2-%3.pdf").arg(QLatin1String(language), QLatin1String(c.record)).arg(int(c.type)));
      for (int i = 0; i < Printed.PageCount(); ++i) {
        const QStringList overflowing = Overflowing(Printed.Pages[static_cast<size_t>(i)]);
        EXPECT_TRUE(overflowing.isEmpty()) << what << " page " << i + 1 << " (" << pages[i].toStdString()
                                           << "): " << overflowing.join(QStringLiteral("; ")).toStdString();
      }
    }
  }
}

}  // namespace
}  // namespace pulvo::test
