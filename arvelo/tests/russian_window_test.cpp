// Arvelo's window in Russian cuts none of its texts: labels, buttons and tabs, and the cells of its result
// grids (the ankle-brachial index with its conclusion) grow to their translated texts.
#include "arvelo_fixture.h"
#include "controls/text_fit.h"
#include "result_grid.h"
#include "util/translate.h"

#include <QTabWidget>

namespace pulvo::testing {
namespace {

// The cells of the result grids in view whose texts do not fit their columns.
QStringList CutGridCells(const QWidget& window) {
  QStringList cut;
  for (const QWidget* widget : window.findChildren<const QWidget*>()) {
    // Not qobject_cast: the grid declares no meta-object of its own.
    const auto* grid = dynamic_cast<const TResultGrid*>(widget);
    if (!grid || !grid->isVisibleTo(&window)) continue;
    const QFontMetrics fm(grid->font());
    const TResultTable& table = grid->Table();
    for (int r = 0; r < table.RowCount(); ++r)
      for (int c = 0; c < table.ColCount(); ++c) {
        const int needs = fm.horizontalAdvance(table.Text(c, r)) + 2 * TResultGrid::kTextInset;
        const int has = grid->ColumnWidths()[static_cast<size_t>(c)];
        if (has < needs) cut << QStringLiteral("\"%1\" (%2 of %3 px)").arg(table.Text(c, r)).arg(has).arg(needs);
      }
  }
  return cut;
}

TEST_F(ArveloTest, NoTextOfTheWindowIsCutInRussianOrEnglish) {
  InitTranslation(QStringLiteral(PULVO_TEST_CATALOGUES));
  const QString side = ArchivedExam("exam.kvf", {1, 2, 3}, {4, 5});
  for (const char* language : {"ru", "en"}) {
    Window.reset();
    UseLanguage(QLatin1String(language));
    Window = std::make_unique<TarvFrmMain>();
    Window->resize(1280, 800);
    Window->show();
    Window->FormShow({side});
    ASSERT_FALSE(Window->Exam().NewExam()) << language;
    for (QWidget* page : {Window->PatientPage, Window->ResultsPage}) {
      Window->PageControl->setCurrentWidget(page);
      TArvResultPages& results = *Window->ResultPages;
      for (QWidget* result : {results.StiffnessPage, results.CentralPage, results.ABIPage, results.AgePage}) {
        results.Pages->setCurrentWidget(result);
        const QStringList cut = CutTexts(Window.get()) + CutGridCells(*Window);
        EXPECT_TRUE(cut.isEmpty()) << language << " " << page->objectName().toStdString() << "/"
                                   << results.Pages->tabText(results.Pages->indexOf(result)).toStdString() << ": "
                                   << cut.join(QStringLiteral("; ")).toStdString();
      }
    }
    Window->Exam().SetMustSave(false);
  }
  UseLanguage(QStringLiteral("en"));
}

}  // namespace
}  // namespace pulvo::testing
