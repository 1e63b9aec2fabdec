// The main window on a doctor's 1280x800 screen: with a sample record open, every page fits the window
// that such a screen leaves (less a panel and the title bar), its buttons on it; pages that do not fit
// the room the docked conclusion editor leaves them scroll. On that screen and on a 1600x1000 one, in
// English and Russian, the trend, load, cosinor and histogram charts keep a plot that can be read, and
// their pages scroll instead of squeezing them.
#include "program_fixture.h"

#include "conclusion/conclusion_editor.h"
#include "exam/bp_param_manager.h"
#include "examination/exam_form.h"
#include "examination/patient_page.h"
#include "controls/bp_spin_edit.h"
#include "examination/readings_table.h"
#include "controls/charts/bp_chart.h"
#include "exampages/analysis_page.h"
#include "exampages/regressions_page.h"
#include "exampages/trends_page.h"
#include "settings/bp_config.h"
#include "signal_pages/raw_record_pages.h"
#include "util/translate.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace pulvo::test {
namespace {

// 1280x800 less a desktop panel and the window's title bar.
constexpr QSize kWindow(1280, 740);

class WindowFitTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    SetExamLib(nullptr);
    CreateBPParamManager();
  }
  TExamForm* Open(const char* sample) {
    const QString file = Archive + QString::fromLatin1(sample);
    EXPECT_TRUE(QFile::copy(QStringLiteral(PULVO_TEST_SAMPLES "/") + QString::fromLatin1(sample), file));
    QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    Main->resize(kWindow);
    Main->show();
    EXPECT_TRUE(OpenAndWait(file));
    return Main->ExamForm();
  }
  void Settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }
  // The widget (or the part of it given) is shown, wholly in the view of every scroll area it lies in and
  // on the main window's client area: the user sees it as the window stands. A part higher than a view
  // fills that view.
  ::testing::AssertionResult InView(const QWidget* w, QRect part = QRect()) const {
    const std::string name = w->objectName().toStdString();
    if (!w->isVisible()) return ::testing::AssertionFailure() << name << " hidden";
    if (part.isNull()) part = w->rect();
    for (const QWidget* p = w->parentWidget(); p != nullptr; p = p->parentWidget()) {
      const auto* area = qobject_cast<const QAbstractScrollArea*>(p);
      if (area == nullptr) continue;
      const QRect inView(w->mapTo(area->viewport(), part.topLeft()), part.size());
      const QRect view = area->viewport()->rect();
      const bool fills = inView.height() > view.height() && inView.top() <= view.top() &&
                         inView.bottom() >= view.bottom() && inView.left() >= view.left() && inView.right() <= view.right();
      if (!view.contains(inView) && !fills)
        return ::testing::AssertionFailure() << name << " at " << inView.y() << "+" << inView.height() << " outside the "
                                             << area->viewport()->height() << " px view of "
                                             << area->objectName().toStdString();
    }
    const QRect onMain(w->mapTo(Main, part.topLeft()), part.size());
    if (!Main->rect().contains(onMain))
      return ::testing::AssertionFailure() << name << " at " << onMain.y() << "+" << onMain.height()
                                           << " outside the window's " << Main->height();
    return ::testing::AssertionSuccess();
  }
  // The widget (or its part) can be brought into view by the scroll areas it lies in, the innermost first,
  // as the user would scroll them.
  ::testing::AssertionResult Reachable(QWidget* w, QRect part = QRect()) const {
    if (part.isNull()) part = w->rect();
    // The whole part is scrolled to, not the widget's text cursor (a chart's view has none to offer).
    for (QWidget* p = w->parentWidget(); p != nullptr; p = p->parentWidget())
      if (auto* area = qobject_cast<QScrollArea*>(p); area != nullptr && area->widget() != nullptr) {
        const QPoint centre = w->mapTo(area->widget(), part.center());
        const QSize view = area->viewport()->size();
        area->ensureVisible(centre.x(), centre.y(), std::min(part.width() / 2 + 2, view.width() / 2),
                            std::min(part.height() / 2 + 2, view.height() / 2));
      }
    return InView(w, part);
  }
  // The chart's plot is of a readable height and can be scrolled into view whole.
  void ExpectReadable(TBPChart* chart) const {
    const std::string name = chart->objectName().toStdString() + " \"" + chart->Title().toStdString() + '"';
    const QRect plot = chart->PlotRect().toAlignedRect();
    EXPECT_GE(plot.height(), kReadablePlotHeight) << name << " in " << chart->height() << " px";
    EXPECT_TRUE(Reachable(chart, plot)) << name;
  }
  // Every chart shown on the trends page is readable; answers how many are shown.
  int ExpectReadableTrends(TExamForm* exam) const {
    auto* trends = qobject_cast<TTrendsPage*>(exam->HostedPage(TExamForm::epTrends));
    EXPECT_NE(trends, nullptr);
    if (trends == nullptr) return 0;
    int shown = 0;
    for (const auto& slot : trends->BPChartArray) {
      if (!slot.Panel->isVisibleTo(trends)) continue;
      ++shown;
      ExpectReadable(slot.Chart);
    }
    return shown;
  }
};

TEST_F(WindowFitTest, EveryPageFitsA1280x800Screen) {
  TExamForm* exam = Open("DIP00001.kvf");
  ASSERT_NE(exam, nullptr);
  for (QAction* arrangement : {Main->actViewVertical, Main->actViewHorizontal}) {
    SCOPED_TRACE(arrangement->objectName().toStdString());
    for (int page = 0; page < exam->MainPageControl->count(); ++page) {
      SCOPED_TRACE(exam->MainPageControl->tabText(page).toStdString());
      exam->MainPageControl->setCurrentIndex(page);
      if (arrangement->isEnabled()) arrangement->trigger();
      Settle();
      const QSize least = Main->minimumSizeHint().expandedTo(Main->minimumSize());
      EXPECT_LE(least.width(), kWindow.width());
      EXPECT_LE(least.height(), kWindow.height());
      Main->resize(kWindow);
      Settle();
      QWidget* current = exam->MainPageControl->currentWidget();
      EXPECT_FALSE(exam->horizontalScrollBar()->isVisible()) << "content " << exam->widget()->minimumSizeHint().width() << " min " << exam->widget()->minimumWidth() << " view " << exam->viewport()->width() << " dock " << exam->DockHost->minimumSizeHint().width();
      EXPECT_FALSE(exam->verticalScrollBar()->isVisible());
      if (current == exam->ExamSheet) {
        for (QWidget* button : {static_cast<QWidget*>(exam->Readings->AddEventButton), static_cast<QWidget*>(exam->Readings->DelEventButton),
                                static_cast<QWidget*>(exam->Readings->EditButton)})
          EXPECT_TRUE(InView(button));
      } else if (current == exam->CorrSheet) {
        auto* regressions = qobject_cast<TRegressionsPage*>(exam->HostedPage(TExamForm::epRegressions));
        ASSERT_NE(regressions, nullptr);
        EXPECT_TRUE(InView(regressions->sbBCorr3)) << "the X-axis button";
        EXPECT_TRUE(InView(regressions->sbLCorr3)) << "the Y-axis button";
      }
    }
  }
}

TEST_F(WindowFitTest, WithTheEditorDockedPagesScrollAndChartsKeepTheirHeight) {
  TExamForm* exam = Open("DIP00001.kvf");
  ASSERT_NE(exam, nullptr);
  Main->actViewVertical->trigger();
  TConclusionEditor* editor = exam->ConclusionEditor();
  editor->setFloating(false);
  Main->ViewResume->setChecked(true);
  Main->ViewResumeExecute();
  exam->DockHost->resizeDocks({editor}, {kWindow.height() / 2}, Qt::Vertical);
  Settle();

  exam->MainPageControl->setCurrentWidget(exam->PatDataSheet);
  Settle();
  TPatientDataPage* patient = exam->PatientPage;
  for (QWidget* field : {static_cast<QWidget*>(patient->ArmEdit), static_cast<QWidget*>(patient->ArmCircum),
                         static_cast<QWidget*>(patient->MangetaEdit), static_cast<QWidget*>(patient->SleepQEdit)})
    EXPECT_TRUE(Reachable(field));

  exam->MainPageControl->setCurrentWidget(exam->ExamSheet);
  exam->GraphPageControl->setCurrentWidget(exam->SYSDIASheet);
  for (int chart = 0; chart < 14; ++chart) exam->SetChartVisible(chart, true);
  exam->ChartsPanelResize();
  Settle();
  auto* trends = qobject_cast<TTrendsPage*>(exam->HostedPage(TExamForm::epTrends));
  ASSERT_NE(trends, nullptr);
  EXPECT_GT(ExpectReadableTrends(exam), 4);
}

// On "Analysis" at 1280x800 the page keys scroll the sheet shown, wherever the user left the keyboard:
// where the change of page put it, or on a chart he clicked. Page Down and Page Up go a page, Ctrl+End
// and Ctrl+Home to the bottom and the top (the wheel was the only way to the lower load charts).
TEST_F(WindowFitTest, ThePageKeysScrollTheAnalysisSheets) {
  TExamForm* exam = Open("DIP00001.kvf");
  ASSERT_NE(exam, nullptr);
  QApplication::setActiveWindow(Main);
  ASSERT_TRUE(QTest::qWaitForWindowActive(Main));
  auto* analysis = qobject_cast<TAnalysisPage*>(exam->HostedPage(TExamForm::epAnalysis));
  ASSERT_NE(analysis, nullptr);
  enum TWhere { kPageDown, kTop, kBottom };
  const struct {
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    TWhere Expected;
    const char* Why;
  } steps[] = {
      {Qt::Key_PageDown, Qt::NoModifier, kPageDown, "Page Down: a page"},
      {Qt::Key_PageUp, Qt::NoModifier, kTop, "Page Up: a page back, to the top"},
      {Qt::Key_End, Qt::ControlModifier, kBottom, "Ctrl+End: the bottom"},
      {Qt::Key_Home, Qt::ControlModifier, kTop, "Ctrl+Home: the top"},
  };
  const struct {
    bool ClickChart;
    const char* Why;
  } keyboards[] = {{false, "the keyboard where the change of page put it"}, {true, "after a click on a load chart"}};
  for (const auto& keyboard : keyboards) {
    SCOPED_TRACE(keyboard.Why);
    // The record opens on the patient's page, the name field with the keyboard; the user then opens the
    // analysis and its pressure loads.
    exam->MainPageControl->setCurrentWidget(exam->PatDataSheet);
    Settle();
    exam->MainPageControl->setCurrentWidget(exam->AnalysysSheet);
    analysis->AnalysisPage->setCurrentWidget(analysis->TabSheet2);
    Settle();
    QScrollBar* bar = analysis->SheetScroll(analysis->TabSheet2)->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the pressure loads are higher than the window leaves them";
    bar->setValue(0);
    if (keyboard.ClickChart) QTest::mouseClick(analysis->SYSLoadChart->viewport(), Qt::LeftButton, {}, QPoint(40, 20));
    for (const auto& step : steps) {
      QWidget* focus = QApplication::focusWidget();
      ASSERT_NE(focus, nullptr) << step.Why;
      QTest::keyClick(focus, step.Key, step.Modifiers);
      const int expected = step.Expected == kTop ? 0 : step.Expected == kBottom ? bar->maximum()
                                                                                 : std::min(bar->pageStep(), bar->maximum());
      EXPECT_EQ(bar->value(), expected) << step.Why << "; the keyboard on " << focus->metaObject()->className() << ' '
                                        << focus->objectName().toStdString();
    }
  }
}

// The screens a doctor works on, the window as large as each leaves it (less a desktop panel and the
// title bar), with the charts above the table or beside it, and with the conclusion editor docked under
// the pages, taking half the window's height.
struct TChartScreen {
  const char* Name;
  QSize Window;
  QAction* TMainForm::*Arrangement;
  bool EditorDocked;
};
const TChartScreen kChartScreens[] = {
    {"1280x800, charts above the table", QSize(1280, 740), &TMainForm::actViewHorizontal, false},
    {"1280x800, charts beside the table", QSize(1280, 740), &TMainForm::actViewVertical, false},
    {"1280x800, the editor docked", QSize(1280, 740), &TMainForm::actViewVertical, true},
    {"1600x1000, the editor docked", QSize(1600, 940), &TMainForm::actViewVertical, true},
    {"1600x1000, charts above the table, the editor docked", QSize(1600, 940), &TMainForm::actViewHorizontal, true},
};

// In each interface language, since the titles and labels of a chart take their room in it.
class ReadableChartsTest : public WindowFitTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    Language = QString::fromLatin1(GetParam());
    WindowFitTest::SetUp();
  }
};

TEST_P(ReadableChartsTest, TrendAndLoadChartsKeepAReadablePlotAndThePagesScroll) {
  TExamForm* exam = Open("DIP00001.kvf");
  ASSERT_NE(exam, nullptr);
  ASSERT_EQ(TranslateText("Trends") == QStringLiteral("Trends"), Language == QLatin1String("en"));
  TConclusionEditor* editor = exam->ConclusionEditor();
  auto* trends = qobject_cast<TTrendsPage*>(exam->HostedPage(TExamForm::epTrends));
  ASSERT_NE(trends, nullptr);
  std::array<bool, kTrendSlotCount> opened{};
  for (int chart = 0; chart < kTrendSlotCount; ++chart) opened[static_cast<size_t>(chart)] = trends->ChartVisible(chart);
  for (const TChartScreen& screen : kChartScreens) {
    SCOPED_TRACE(screen.Name);
    Main->resize(screen.Window);
    (Main->*screen.Arrangement)->trigger();
    editor->setFloating(false);
    Main->ViewResume->setChecked(screen.EditorDocked);
    Main->ViewResumeExecute();
    if (screen.EditorDocked) exam->DockHost->resizeDocks({editor}, {screen.Window.height() / 2}, Qt::Vertical);
    Settle();

    exam->MainPageControl->setCurrentWidget(exam->ExamSheet);
    exam->GraphPageControl->setCurrentWidget(exam->SYSDIASheet);
    Settle();
    {
      SCOPED_TRACE("the charts the record opens with");
      EXPECT_GE(ExpectReadableTrends(exam), 3);
    }
    for (int chart = 0; chart < kTrendSlotCount; ++chart) exam->SetChartVisible(chart, true);
    exam->ChartsPanelResize();
    Settle();
    {
      SCOPED_TRACE("every chart");
      EXPECT_GT(ExpectReadableTrends(exam), 4);
    }
    for (int chart = 0; chart < kTrendSlotCount; ++chart) exam->SetChartVisible(chart, opened[static_cast<size_t>(chart)]);
    exam->ChartsPanelResize();

    exam->MainPageControl->setCurrentWidget(exam->AnalysysSheet);
    auto* analysis = qobject_cast<TAnalysisPage*>(exam->HostedPage(TExamForm::epAnalysis));
    ASSERT_NE(analysis, nullptr);
    for (QWidget* sheet : {analysis->TabSheet2, analysis->TabSheet9, analysis->TabSheet24}) {
      analysis->AnalysisPage->setCurrentWidget(sheet);
      Settle();
      SCOPED_TRACE(analysis->AnalysisPage->tabText(analysis->AnalysisPage->currentIndex()).toStdString());
      for (TBPChart* chart : sheet->findChildren<TBPChart*>()) ExpectReadable(chart);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, ReadableChartsTest, ::testing::Values("en", "ru"));

}  // namespace
}  // namespace pulvo::test
