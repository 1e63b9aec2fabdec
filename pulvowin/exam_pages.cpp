/*
 * Hands TExamForm three factories, each of which builds a page on the window's file handle and
 * ties it to that window by signals. The selected row travels both ways between the window and the
 * trends page, while the other two pages listen to DataRefreshed alone. The set-up windows are
 * given a function instead of a window, so the examination window is looked up through Forms()
 * when they ask for it.
 */
#include "exam_pages.h"

#include "examination/exam_form.h"
#include "examination/readings_table.h"
#include "exampages/analysis_page.h"
#include "exampages/charts_setup_form.h"
#include "exampages/regressions_page.h"
#include "exampages/trends_page.h"
#include "main_form.h"
#include "program_forms.h"
#include "settings/bp_config.h"

namespace pulvo {
namespace {

// What the set-up windows change, in the examination window now open.
class TOpenExamView final : public TExamViewControl {
 public:
  // The overrides use Form unchecked, so it has to be an open window; OpenExamView() sets it anew
  // on each call.
  TExamForm* Form = nullptr;
  void SetChartVisible(int chartIdx, bool visible) override { Form->SetChartVisible(chartIdx, visible); }
  void ChartsPanelResize() override { Form->ChartsPanelResize(); }
  void SetExamResultsColVisible(int column, bool visible) override { Form->SetExamResultsColVisible(column, visible); }
  void RefreshTable() override { Form->Readings->RefreshTable(); }
  void SetAllTimeLineVisible(bool visible) override { Form->SetAllTimeLineVisible(visible); }
};

// Returns null without a main window or an open examination. The one static view is shared, so a
// later call also redirects a pointer handed out earlier.
TExamViewControl* OpenExamView() {
  static TOpenExamView view;
  view.Form = Forms().MainForm != nullptr ? Forms().MainForm->ExamForm() : nullptr;
  return view.Form != nullptr ? &view : nullptr;
}

}  // namespace

void RegisterExamPages() {
  TExamForm::RegisterPage(TExamForm::epTrends, [](TExamForm& form) -> QWidget* {
    auto* page = new TTrendsPage(form.GetFileHandle());
    page->SetAllTimeLineVisible(InterfaceSettings.timelineview);
    page->ApplyTrendsOptions(UserOptions.Trends);
    QObject::connect(&form, &TExamForm::CurrentRowChanged, page, &TTrendsPage::SetCurrentRow);
    QObject::connect(&form, &TExamForm::DataRefreshed, page, &TTrendsPage::FillTrendCharts);
    // The form is also the context object, so Qt drops the connection before the captured
    // reference can dangle.
    QObject::connect(page, &TTrendsPage::RowSelected, &form, [&form](int row) { form.Readings->SelectRow(row); });
    return page;
  });
  TExamForm::RegisterPage(TExamForm::epAnalysis, [](TExamForm& form) -> QWidget* {
    auto* page = new TAnalysisPage(form.GetFileHandle());
    QObject::connect(&form, &TExamForm::DataRefreshed, page, &TAnalysisPage::FillAnalysisPages);
    return page;
  });
  TExamForm::RegisterPage(TExamForm::epRegressions, [](TExamForm& form) -> QWidget* {
    auto* page = new TRegressionsPage(form.GetFileHandle());
    // In the window's list, the page's shortcuts are suspended and restored together with the
    // others there.
    form.RegressionsActions->Add(page->actSelectX);
    form.RegressionsActions->Add(page->actSelectY);
    QObject::connect(&form, &TExamForm::DataRefreshed, page, &TRegressionsPage::FillCorrelationPage);
    return page;
  });
  TChartsSetupForm::DefaultExamView = OpenExamView;
}

}  // namespace pulvo
