// Takes pictures of the analysis views and the preparation dialogs on one data file, each in a window of
// its own as the examination window would host it: the trends page, every sheet of the analysis page,
// the regressions page, the chart set-up window, the analysis parameters, the preparation wizard's
// analysis page and the verification readings.
//
//   pulvowin_views_screenshot <data file> <folder>
//
// Writes trends.png, trends-all.png (every chart the record can fill), analysis-<n>.png (the sheets in
// order, hidden sheets left out), regressions.png, charts-setup.png, analysis-parameters.png,
// wizard-analysis.png and verification.png into the folder. The data file is worked on in a copy; the
// original stays as it is. Exit code 0 when the record opened.
#include "ui/window_picture.h"
#include "controls/bp_spin_edit.h"
#include "exampages/analysis_page.h"
#include "exampages/charts_setup_form.h"
#include "exampages/regressions_page.h"
#include "exampages/trends_page.h"
#include "preparation/edit_analise_form.h"
#include "preparation/exam_wizard.h"
#include "preparation/test_meas_form.h"
#include "settings/bp_config.h"
#include "util/translate.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdio>
#include <sfygox/sfygox.h>

namespace {

bool Save(QWidget* window, const QString& path) { return pulvo::SaveWindowPicture(window, path); }

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: pulvowin_views_screenshot <data file> <folder>\n");
    return 2;
  }
  // In the interface language of the settings, as the program starts.
  pulvo::InitTranslation();
  pulvo::LoadLanguageSettings();
  pulvo::UseLanguage(pulvo::LanguageCode);
  const QString file = QString::fromLocal8Bit(argv[1]);
  const QString folder = QDir(QString::fromLocal8Bit(argv[2])).absolutePath() + u'/';
  QDir().mkpath(folder);
  QTemporaryDir work;
  const QString copy = work.filePath(QFileInfo(file).fileName());
  QFile::copy(file, copy);
  QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::WriteOwner);
  const int32_t h = OpenKVFFile(QFile::encodeName(copy).constData());
  if (h <= 0) {
    std::fprintf(stderr, "%s did not open: status %d\n", qPrintable(file), int(GetCurrentWizardState()));
    return 1;
  }

  {
    pulvo::TTrendsPage trends(h);
    trends.resize(1200, 760);
    trends.SetChartVisible(0, IsMAPdataInFile(h) != SFX_FALSE);
    trends.show();
    trends.ChartsPanelResize();
    Save(&trends, folder + QStringLiteral("trends.png"));
    const int chosen[] = {1, 2, 3, 6, 7};
    for (int i = 0; i < pulvo::kTrendSlotCount; ++i) trends.SetChartVisible(i, false);
    for (int i : chosen) trends.SetChartVisible(i, true);
    trends.SetAllTimeLineVisible(false);
    trends.ChartsPanelResize();
    trends.SetCurrentRow(20);
    Save(&trends, folder + QStringLiteral("trends-all.png"));
  }
  {
    pulvo::TAnalysisPage analysis(h);
    analysis.resize(1200, 820);
    analysis.show();
    int n = 0;
    for (int i = 0; i < analysis.AnalysisPage->count(); ++i) {
      if (!analysis.AnalysisPage->isTabVisible(i)) continue;
      analysis.AnalysisPage->setCurrentIndex(i);
      Save(&analysis, folder + QStringLiteral("analysis-%1.png").arg(++n));
      // The second page of the hourly sheet holds the limit pies.
      if (auto* inner = analysis.AnalysisPage->widget(i)->findChild<QTabWidget*>(); inner != nullptr && inner->count() > 1) {
        inner->setCurrentIndex(inner->count() - 1);
        Save(&analysis, folder + QStringLiteral("analysis-%1-last.png").arg(n));
        inner->setCurrentIndex(0);
      }
    }
  }
  {
    pulvo::TRegressionsPage regressions(h);
    regressions.resize(1100, 640);
    regressions.show();
    Save(&regressions, folder + QStringLiteral("regressions.png"));
  }
  {
    pulvo::TChartsSetupForm setup;
    setup.SetTypeSetupForm(pulvo::tsfCharts);
    setup.SetFH(h);
    setup.show();
    Save(&setup, folder + QStringLiteral("charts-setup.png"));
    setup.hide();
  }
  pulvo::TEditAnaliseForm analysis;
  analysis.PrepareFormData(h);
  analysis.show();
  Save(&analysis, folder + QStringLiteral("analysis-parameters.png"));
  analysis.hide();
  {
    pulvo::TExamWizard wizard;
    wizard.SetAnalysisForm(&analysis);
    pulvo::TWizardExamFields fields;
    fields.FileHandle = h;
    wizard.SetExamFields(fields);
    wizard.show();
    wizard.SexEdit->addItems({QStringLiteral(""), QStringLiteral("Male"), QStringLiteral("Female")});
    wizard.next();
    wizard.SexEdit->setCurrentIndex(1);
    wizard.AgeEdit->SetIsEmpty(false);
    wizard.AgeEdit->SetValue(15);
    wizard.HeightEdit->SetIsEmpty(false);
    wizard.HeightEdit->SetValue(150);
    Save(&wizard, folder + QStringLiteral("wizard-patient.png"));
    wizard.next();
    Save(&wizard, folder + QStringLiteral("wizard-analysis.png"));
    wizard.reject();
  }
  {
    pulvo::TTestMeasForm verification;
    verification.PrepareFormData(h);
    verification.show();
    Save(&verification, folder + QStringLiteral("verification.png"));
    verification.hide();
  }
  FreeKVFFile(h);
  return 0;
}
