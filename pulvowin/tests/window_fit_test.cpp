// The main window on a doctor's 1280x800 screen: with a sample record open, every page fits the window
// that such a screen leaves (less a panel and the title bar), its buttons on it; pages that do not fit
// the room the docked conclusion editor leaves them scroll, and the trend charts keep a usable height.
#include "program_fixture.h"

#include "conclusion/conclusion_editor.h"
#include "exam/bp_param_manager.h"
#include "examination/exam_form.h"
#include "examination/patient_page.h"
#include "controls/bp_spin_edit.h"
#include "examination/readings_table.h"
#include "exampages/regressions_page.h"
#include "exampages/trends_page.h"
#include "settings/bp_config.h"
#include "signal_pages/raw_record_pages.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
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
  // The widget is shown, wholly in the view of every scroll area it lies in and on the main window's
  // client area: the user sees it as the window stands.
  ::testing::AssertionResult InView(const QWidget* w) const {
    const std::string name = w->objectName().toStdString();
    if (!w->isVisible()) return ::testing::AssertionFailure() << name << " hidden";
    for (const QWidget* p = w->parentWidget(); p != nullptr; p = p->parentWidget()) {
      const auto* area = qobject_cast<const QAbstractScrollArea*>(p);
      if (area == nullptr) continue;
      const QRect inView(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
      if (!area->viewport()->rect().contains(inView))
        return ::testing::AssertionFailure() << name << " at " << inView.y() << "+" << inView.height() << " outside the "
                                             << area->viewport()->height() << " px view of "
                                             << area->objectName().toStdString();
    }
    const QRect onMain(w->mapTo(Main, QPoint(0, 0)), w->size());
    if (!Main->rect().contains(onMain))
      return ::testing::AssertionFailure() << name << " at " << onMain.y() << "+" << onMain.height()
                                           << " outside the window's " << Main->height();
    return ::testing::AssertionSuccess();
  }
  // The widget can be brought into view by the scroll areas it lies in, the innermost first, as the user
  // would scroll them.
  ::testing::AssertionResult Reachable(QWidget* w) const {
    for (QWidget* p = w->parentWidget(); p != nullptr; p = p->parentWidget())
      if (auto* area = qobject_cast<QScrollArea*>(p)) area->ensureWidgetVisible(w, 0, 0);
    return InView(w);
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
  QWidget* last = nullptr;
  int shown = 0;
  for (const auto& slot : trends->BPChartArray) {
    if (!slot.Panel->isVisibleTo(trends)) continue;
    ++shown;
    last = slot.Panel;
    EXPECT_GE(slot.Panel->height(), kMinTrendChartHeight) << slot.Panel->objectName().toStdString();
  }
  ASSERT_GT(shown, 4);
  EXPECT_TRUE(Reachable(last)) << "the lowest chart is scrolled to";
}

}  // namespace
}  // namespace pulvo::test
