/*
 * Shows a vascular exam's results in a tab widget whose tabs appear only when the exam has the
 * values for them. The tables and texts are computed from the shared TArvInfo by other functions,
 * and this widget puts them into grids, labels and charts. ShowArmResults and ShowAnkleResults
 * first hide their own pages, then show them again as their checks pass, while SetTabShown keeps
 * the empty page in step. The vascular-age text lives in FVascAgeCaption, which ShowVascularAge
 * refreshes and BuildVascularAgePage reads for its panel.
 */
#include "arv_result_pages.h"

#include "controls/signals/oscil_charts.h"
#include "controls/signals/plot_chart.h"
#include "device_state_text.h"
#include "records/lib_records.h"
#include "result_grid.h"
#include "ui/message_box.h"
#include "util/codepage.h"
#include "util/library_texts.h"
#include "util/translate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace pulvo {
namespace {

// The library's answers are compared with SFX_FALSE and not with a true value, so every other
// value counts as success.
bool IsTrue(bool16 v) { return v != SFX_FALSE; }

QWidget* Page(QWidget* parent) {
  auto* page = new QWidget(parent);
  page->setAutoFillBackground(true);
  return page;
}

}  // namespace

TArvResultPages::TArvResultPages(TArvInfo& arv, QWidget* parent) : QWidget(parent), FArv(arv) {
  Pages = new QTabWidget(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Pages);

  EmptyPage = Page(Pages);
  StiffnessPage = Page(Pages);
  CentralPage = Page(Pages);
  ABIPage = Page(Pages);
  AgePage = Page(Pages);
  // While no result shows, a page with its title says why.
  Pages->addTab(EmptyPage, TranslateText("Results"));
  NoResultsLabel = new QLabel(EmptyPage);
  NoResultsLabel->setObjectName(QStringLiteral("NoResultsLabel"));
  NoResultsLabel->setWordWrap(true);
  auto* empty = new QVBoxLayout(EmptyPage);
  empty->addWidget(NoResultsLabel);
  empty->addStretch(1);
  Pages->addTab(StiffnessPage, TranslateText("Stiffness"));
  Pages->addTab(CentralPage, TranslateText("Central aortic pressure"));
  Pages->addTab(ABIPage, TranslateText("ABI measurement results"));
  Pages->addTab(AgePage, TranslateText("Assessment Vascular Age"));

  // Stiffness: the vascular-age line above the two grids.
  VascularAgeLabel = new QLabel(StiffnessPage);
  StiffnessGrid1 = new TResultGrid(StiffnessPage);
  StiffnessGrid2 = new TResultGrid(StiffnessPage);
  // The classes first, the medians under them.
  auto* stiff = new QVBoxLayout(StiffnessPage);
  stiff->addWidget(VascularAgeLabel);
  stiff->addWidget(StiffnessGrid2, 0, Qt::AlignLeft);
  stiff->addWidget(StiffnessGrid1, 0, Qt::AlignLeft);
  stiff->addStretch(1);

  // Central aortic pressure: the parameters, and the pulse waves.
  CentralPages = new QTabWidget(CentralPage);
  auto* central = new QVBoxLayout(CentralPage);
  central->setContentsMargins(0, 0, 0, 0);
  central->addWidget(CentralPages);
  CentralParamsPage = Page(CentralPages);
  PulseWavePage = Page(CentralPages);
  CentralPages->addTab(CentralParamsPage, TranslateText("Parameters"));
  CentralPages->addTab(PulseWavePage, TranslateText("Pulse wave"));
  CentralGrid = new TResultGrid(CentralParamsPage);
  auto* params = new QVBoxLayout(CentralParamsPage);
  params->addWidget(CentralGrid, 0, Qt::AlignLeft | Qt::AlignTop);
  params->addStretch(1);
  BrachialChart = new TPlotChart(PulseWavePage);
  AortaChart = new TPlotChart(PulseWavePage);
  PreparePulseWaveChart(BrachialChart, TranslateText("Brachial artery"), QColor(0, 0, 200));
  PreparePulseWaveChart(AortaChart, TranslateText("Aorta"), QColor(200, 0, 0));
  auto* waves = new QHBoxLayout(PulseWavePage);
  waves->addWidget(BrachialChart);
  waves->addWidget(AortaChart);

  // ABI.
  ABIGrid = new TResultGrid(ABIPage);
  ABIMessageLabel = new QLabel(ABIPage);
  ABIMessageLabel->setWordWrap(true);
  QPalette red = ABIMessageLabel->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  ABIMessageLabel->setPalette(red);
  auto* abi = new QVBoxLayout(ABIPage);
  abi->addWidget(ABIGrid, 0, Qt::AlignLeft | Qt::AlignTop);
  abi->addWidget(ABIMessageLabel);
  abi->addStretch(1);

  // Vascular age: the panel of its values is made anew for every exam.
  auto* age = new QVBoxLayout(AgePage);
  age->setContentsMargins(0, 0, 0, 0);
  // Clear has to come last: it works on the tabs and labels made above, and through SetTabShown it
  // already reads FArv, so the exam object must be usable when this widget is constructed.
  Clear();
}

void TArvResultPages::SetTabShown(QWidget* page, bool shown) {
  Pages->setTabVisible(Pages->indexOf(page), shown);
  // The empty page's tab shows only while no result does.
  bool any = false;
  // The state is worked out afresh from all four result tabs on each call, so the order of calls
  // does not matter: once Clear has hidden the last visible one, the empty page's tab comes back.
  for (QWidget* p : {StiffnessPage, CentralPage, ABIPage, AgePage}) any |= Pages->isTabVisible(Pages->indexOf(p));
  Pages->setTabVisible(Pages->indexOf(EmptyPage), !any);
  NoResultsLabel->setText(FArv.MeasCount() == 0
                              ? TranslateText("The exam has no measurements.")
                              : TranslateText("No results: no included measurement of the exam has valid values."));
}

void TArvResultPages::Clear() {
  for (QWidget* page : {StiffnessPage, CentralPage, ABIPage, AgePage}) SetTabShown(page, false);
  Pages->setCurrentWidget(EmptyPage);
  ABIMessageLabel->clear();
}

void TArvResultPages::ShowStiffnessPage() {
  if (Pages->isTabVisible(Pages->indexOf(StiffnessPage))) Pages->setCurrentWidget(StiffnessPage);
}

void TArvResultPages::ShowArmResults(TArvSide side) {
  show();
  Pages->setCurrentWidget(EmptyPage);
  SetTabShown(StiffnessPage, false);
  SetTabShown(CentralPage, false);
  // Without arm measurements, or without a valid viSYS value for this side, both pages stay hidden
  // as just set.
  if (!FArv.GetIsArmMeas() || !FArv.GetCalculatedValue(vmArm, side, viSYS).IsValueValid) return;
  const int32_t h = FArv.KVFFileHandler();
  TBPInfoLib info;
  if (IsTrue(::GetMeasInfo(h, &info)) && OnCaption)
    OnCaption(QStringLiteral("Arvelo Office - ") + FromLibText(info._PatID).trimmed() + QStringLiteral(".arv"));
  FillStiffnessTables(StiffnessGrid1, StiffnessGrid2, side, vmArm);
  SetTabShown(StiffnessPage, true);
  // A failure here leaves the stiffness page visible and the central page hidden.
  if (!FillCentralHemoTable(CentralGrid, vmArm, side)) {
    ShowErrorBox(TranslateText("Calculations error") + u'\n' + DeviceStateText(GetCurrentWizardState()));
    return;
  }
  if (!FArv.GetCalculatedValue(vmArm, side, viAIxao).IsValueValid) return;
  const int reading = FArv.GetValueMeasNum(vmArm, side, viAIxao);
  // Here -1 means that no process is open. When the evaluation fails, the process is freed at once
  // and p goes back to -1, so the check after the charts does not free it a second time. The
  // charts are filled and the page is shown even with -1; an open process must last until the
  // second chart is done.
  int32_t p = -1;
  if (reading > 0 && IsTrue(::WaveExist(h, reading))) {
    p = ::OpenMeasProcess(h, reading);
    if (p != -1 && !IsTrue(::EvaluateProcessMarkEdit(p))) {
      ::FreeMeasProcess(p);
      p = -1;
    }
  }
  FillSupraSystolicChart(BrachialChart, p, 0);
  FillSupraSystolicChart(AortaChart, p, 1);
  if (p != -1) ::FreeMeasProcess(p);
  SetTabShown(CentralPage, true);
  CentralPages->setCurrentWidget(CentralParamsPage);
}

void TArvResultPages::FillStiffnessTables(TResultGrid* grid1, TResultGrid* grid2, TArvSide side, TArvMeasMode mode) {
  grid1->SetTable(StiffnessTable1(FArv, side, mode));
  ShowVascularAge();
  grid2->SetTable(StiffnessTable2(FArv, side, mode));
}

bool TArvResultPages::FillCentralHemoTable(TResultGrid* grid, TArvMeasMode mode, TArvSide side) {
  TResultTable table;
  // On failure the grid is left untouched and reporting is up to the caller, as ShowArmResults
  // does with its error box.
  if (!CentralHemoTable(FArv, mode, side, table)) return false;
  grid->SetTable(table);
  return true;
}

void TArvResultPages::ShowAnkleResults(TArvSide side) {
  show();
  Pages->setCurrentWidget(EmptyPage);
  SetTabShown(ABIPage, false);
  ABIMessageLabel->clear();
  if (OnLegAdvice) OnLegAdvice(QString());
  if (!FArv.GetIsLegMeas()) return;
  // Too few ankle measurements only lead to an advice, and the page still opens. The table and its
  // message need arm measurements as well, so they are set after that further check.
  if (!FArv.GetQuantumSatis(vmLeg, side, viALL) && OnLegAdvice)
    OnLegAdvice(TranslateText("More ankle measurements are required."));
  SetTabShown(ABIPage, true);
  Pages->setCurrentWidget(ABIPage);
  if (!FArv.GetIsArmMeas()) return;
  const TABIResult abi = ABITable(FArv);
  ABIGrid->SetTable(abi.Table);
  ABIMessageLabel->setText(abi.Message);
}

void TArvResultPages::BuildVascularAgePage(TArvSide side) {
  // The old panel is deleted at once, so two panels with the same object name never exist
  // together. ShowVascularAge finds its line by name and could otherwise write to the outgoing
  // one.
  if (QWidget* old = AgePage->findChild<QWidget*>(QStringLiteral("AssessmentControls"))) delete old;
  auto* panel = new QWidget(AgePage);
  panel->setObjectName(QStringLiteral("AssessmentControls"));
  // The panel has no layout of its own, so its labels do not give it a size; 600 by 230 reserves
  // the room. Rows are placed by hand, 30 apart, with row 0 at y = 20 and row 3 at 110, and each
  // label needs adjustSize to fit its text.
  panel->setMinimumSize(600, 20 + 30 * 7);
  AgePage->layout()->addWidget(panel);
  int i = 0;
  for (const TAgeValue& v : VascularAgeValues(FArv, side)) {
    auto* caption = new QLabel(v.Caption, panel);
    caption->move(10, 20 + 30 * i);
    auto* value = new QLabel(v.Text, panel);
    value->move(65, 20 + 30 * i);
    ++i;
  }
  auto* line = new QLabel(FVascAgeCaption, panel);
  line->setObjectName(QStringLiteral("VascularAgeLine"));
  line->move(10, 20 + 30 * i);
  for (QLabel* l : panel->findChildren<QLabel*>()) l->adjustSize();
  panel->show();
  SetTabShown(AgePage, FArv.GetIsArmMeas());
}

void TArvResultPages::ShowVascularAge() {
  // Without a PatientAge callback the age passed on is 0. The new caption goes to the stiffness
  // page and, if a panel has been built, to its line as well, so a panel made earlier does not
  // keep the old text.
  FVascAgeCaption = VascularAgeLine(FArv, PatientAge ? PatientAge() : 0);
  VascularAgeLabel->setText(FVascAgeCaption);
  if (QLabel* line = AgePage->findChild<QLabel*>(QStringLiteral("VascularAgeLine"))) {
    line->setText(FVascAgeCaption);
    line->adjustSize();
  }
}

}  // namespace pulvo
