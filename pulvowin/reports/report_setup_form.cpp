/*
 * Runs the dialog in which the user picks the report pages, and turns that choice into a report or
 * a PDF file. FillForm loads the saved check marks and disables what the record cannot fill; each
 * later change goes through a slot to UpdatePageCountInfo, which refreshes the page estimate and
 * the Print and Preview actions. Print and Preview only save the selection and close the dialog
 * with a result code. CreateReport and ExportReportToPDF then copy the choice into a TReportForm
 * through SetReportUnitContent. The tab in front decides between expert and simple report, and a
 * page counts only if its box is both checked and enabled.
 */
#include "reports/report_setup_form.h"

#include "exam/exam_parser.h"
#include "program_forms.h"
#include "records/lib_records.h"
#include "records/value_presence.h"
#include "report/frx_form.h"
#include "reports/report_form.h"
#include "reports/report_status_bar.h"
#include "report/report_preview_form.h"
#include "controls/charts/trend_charts.h"
#include "settings/bp_config.h"
#include "ui/message_box.h"
#include "util/language.h"
#include "util/translate.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <sfygox/sfygox.h>

namespace pulvo {

namespace {

// The object name is more than a label: CheckAll, CheckAllSimple and IsAnythingSelected find the
// boxes by it, so renaming one changes what they reach.
QCheckBox* Box(QWidget* parent, const char* name, const char* caption) {
  auto* box = new QCheckBox(TranslateText(caption), parent);
  box->setObjectName(QLatin1String(name));
  return box;
}

}  // namespace

// Sets only title and window flags. The widgets come from BuildContents, which is why methods that
// touch them call EnsureContents first.
TReportSetupForm::TReportSetupForm(QWidget* parent) : TDeferredContents<QDialog>(parent) {
  setWindowTitle(TranslateText("Print report"));
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

// Creates all widgets first and connects the signals last, so that no slot runs while some boxes
// do not exist yet.
void TReportSetupForm::BuildContents() {
  pcReportType = new QTabWidget(this);
  pcReportType->setObjectName(QStringLiteral("pcReportType"));
  tsExpertReport = new QWidget;
  tsExpertReport->setObjectName(QStringLiteral("tsExpertReport"));
  tsSimpleReport = new QWidget;
  tsSimpleReport->setObjectName(QStringLiteral("tsSimpleReport"));
  pcReportType->addTab(tsExpertReport, TranslateText("Expert"));
  pcReportType->addTab(tsSimpleReport, TranslateText("Simple"));

  // The expert tab, in the order the boxes appear.
  auto* expertGroup = new QGroupBox(TranslateText("Report sections"), tsExpertReport);
  expertGroup->setObjectName(QStringLiteral("gbExpert"));
  auto* expert = new QGridLayout(expertGroup);
  cbPage1 = Box(expertGroup, "cbPage1", N_("Overview"));
  cbPage2 = Box(expertGroup, "cbPage2", N_("Interpretation"));
  cbPage3 = Box(expertGroup, "cbPage3", N_("Basic statistics"));
  cbPage3d = Box(expertGroup, "cbPage3d", N_("Basic statistics by days"));
  cbPage4 = Box(expertGroup, "cbPage4", N_("Minimum and maximum values"));
  cbPage4d = Box(expertGroup, "cbPage4d", N_("Minimum and maximum values by days"));
  cbPage5 = Box(expertGroup, "cbPage5", N_("24 hour graphs of BP, HR and activity"));
  cbPage8 = Box(expertGroup, "cbPage8", N_("24 hour graph of arterial stiffness parameters"));
  cbPage12 = Box(expertGroup, "cbPage12", N_("24 hour graph of central aortic pressure."));
  cbPage6 = Box(expertGroup, "cbPage6", N_("Measurement table"));
  ViewBadMeasCBox = Box(expertGroup, "ViewBadMeasCBox", N_("Show measurements exluded from analysis"));
  ShowNumCodesCBox = Box(expertGroup, "ShowNumCodesCBox", N_("Show numerical codes in place of icons"));
  cbPage7 = Box(expertGroup, "cbPage7", N_("Pressure load"));
  cbPage11 = Box(expertGroup, "cbPage11", N_("Arterial stiffness analysis"));
  cbPage11_Extended = Box(expertGroup, "cbPage11_Extended", N_("Extended analysis by period"));
  cbPage13 = Box(expertGroup, "cbPage13", N_("Central aortic pressure analysis"));
  cbPage9 = Box(expertGroup, "cbPage9", N_("Cosinor analysis and morning trend"));
  cbPage4_s = Box(expertGroup, "cbPage4_s", N_("Hourly average"));
  cbPage5_s = Box(expertGroup, "cbPage5_s", N_("Histogram"));
  int row = 0;
  // This list sets the order on screen; it follows neither the numbers in the names nor the
  // positions in Boxes().
  for (QCheckBox* box : {cbPage1, cbPage2, cbPage3, cbPage3d, cbPage4, cbPage4d, cbPage5, cbPage8, cbPage12, cbPage6,
                         ViewBadMeasCBox, ShowNumCodesCBox, cbPage7, cbPage11, cbPage11_Extended, cbPage13, cbPage9,
                         cbPage4_s, cbPage5_s}) {
    // Options that belong to the page above them start in column 1 and look indented by the 20
    // pixels of column 0. Page boxes span both columns.
    const bool option = box == ViewBadMeasCBox || box == ShowNumCodesCBox || box == cbPage11_Extended;
    expert->addWidget(box, row++, option ? 1 : 0, 1, option ? 1 : 2);
  }
  expert->setColumnMinimumWidth(0, 20);
  auto* selectAll = new QPushButton(TranslateText("Select All"), tsExpertReport);
  auto* deselectAll = new QPushButton(TranslateText("Deselect All"), tsExpertReport);
  auto* expertTab = new QVBoxLayout(tsExpertReport);
  expertTab->addWidget(expertGroup);
  auto* expertButtons = new QHBoxLayout;
  expertButtons->addWidget(selectAll);
  expertButtons->addWidget(deselectAll);
  expertButtons->addStretch();
  expertTab->addLayout(expertButtons);

  auto* simpleGroup = new QGroupBox(TranslateText("Report sections"), tsSimpleReport);
  simpleGroup->setObjectName(QStringLiteral("gbSimple"));
  auto* simple = new QGridLayout(simpleGroup);
  cb_simple_Page1 = Box(simpleGroup, "cb_simple_Page1", N_("Overview"));
  cb_simple_Page2 = Box(simpleGroup, "cb_simple_Page2", N_("Measurement table"));
  simpleViewBadMeasCBox = Box(simpleGroup, "simpleViewBadMeasCBox", N_("Show measurements exluded from analysis"));
  simpleShowNumCodesCBox = Box(simpleGroup, "simpleShowNumCodesCBox", N_("Show numerical codes in place of icons"));
  cb_simple_Page3 = Box(simpleGroup, "cb_simple_Page3", N_("Basic statistics"));
  cb_simple_Page4 = Box(simpleGroup, "cb_simple_Page4", N_("Hourly average"));
  cb_simple_Page5 = Box(simpleGroup, "cb_simple_Page5", N_("Histogram"));
  cb_simple_Page6 = Box(simpleGroup, "cb_simple_Page6", N_("Arterial stiffness analysis"));
  cb_simple_Page7 = Box(simpleGroup, "cb_simple_Page7", N_("Central aortic pressure analysis"));
  row = 0;
  for (QCheckBox* box : {cb_simple_Page1, cb_simple_Page2, simpleViewBadMeasCBox, simpleShowNumCodesCBox, cb_simple_Page3,
                         cb_simple_Page4, cb_simple_Page5, cb_simple_Page6, cb_simple_Page7}) {
    const bool option = box == simpleViewBadMeasCBox || box == simpleShowNumCodesCBox;
    simple->addWidget(box, row++, option ? 1 : 0, 1, option ? 1 : 2);
  }
  simple->setColumnMinimumWidth(0, 20);
  // After the loop row is 9, one past the last box. The stretch there takes the spare height, so
  // the shorter list stays together at the top.
  simple->setRowStretch(row, 1);
  auto* selectAllSimple = new QPushButton(TranslateText("Select All"), tsSimpleReport);
  auto* deselectAllSimple = new QPushButton(TranslateText("Deselect All"), tsSimpleReport);
  auto* simpleTab = new QVBoxLayout(tsSimpleReport);
  simpleTab->addWidget(simpleGroup);
  auto* simpleButtons = new QHBoxLayout;
  simpleButtons->addWidget(selectAllSimple);
  simpleButtons->addWidget(deselectAllSimple);
  simpleButtons->addStretch();
  simpleTab->addLayout(simpleButtons);

  // Lies outside both tabs, so Select All and Deselect All do not reach it. It is not in Boxes()
  // either; FillForm and SaveSelection handle it by themselves.
  AutoSaveReportSettingsCBox = Box(this, "AutoSaveReportSettingsCBox", N_("Save current settings as defaults"));
  actPrint = new QAction(TranslateText("Print"), this);
  actPrev = new QAction(TranslateText("Preview"), this);
  btnReportOK = new QPushButton(actPrint->text(), this);
  btnReportOK->setObjectName(QStringLiteral("btnReportOK"));
  btnPrev = new QPushButton(actPrev->text(), this);
  btnPrev->setObjectName(QStringLiteral("btnPrev"));
  btnCancel = new QPushButton(TranslateText("Cancel"), this);
  sbRepInfo = AddReportStatusBar(this, sbRepInfoPanel0, sbRepInfoPanel1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnReportOK);
  buttons->addWidget(btnPrev);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pcReportType);
  layout->addWidget(AutoSaveReportSettingsCBox);
  layout->addLayout(buttons);
  layout->addWidget(sbRepInfo);

  // cbPage6 is left out of this list because it has its own slot, which also updates the two
  // options of the measurement table.
  for (QCheckBox* box : {cbPage1, cbPage2, cbPage3, cbPage3d, cbPage4, cbPage4d, cbPage5, cbPage8, cbPage12, cbPage7,
                         cbPage11, cbPage11_Extended, cbPage13, cbPage9, cbPage4_s, cbPage5_s})
    connect(box, &QCheckBox::toggled, this, &TReportSetupForm::cbPage1Click);
  connect(cbPage6, &QCheckBox::toggled, this, &TReportSetupForm::cbPage6Click);
  for (QCheckBox* box : {ViewBadMeasCBox, ShowNumCodesCBox})
    connect(box, &QCheckBox::toggled, this, &TReportSetupForm::UpdatePageCountInfo);
  for (QCheckBox* box : {cb_simple_Page1, cb_simple_Page3, cb_simple_Page4, cb_simple_Page5, cb_simple_Page6,
                         cb_simple_Page7, simpleViewBadMeasCBox, simpleShowNumCodesCBox})
    connect(box, &QCheckBox::toggled, this, &TReportSetupForm::cb_simple_Page1Click);
  connect(cb_simple_Page2, &QCheckBox::toggled, this, &TReportSetupForm::cb_simple_Page2Click);
  // Each tab has its own selection, so changing the tab changes the estimate and possibly whether
  // anything can be printed.
  connect(pcReportType, &QTabWidget::currentChanged, this, &TReportSetupForm::UpdatePageCountInfo);
  connect(selectAll, &QPushButton::clicked, this, [this] { CheckAll(true); });
  connect(deselectAll, &QPushButton::clicked, this, [this] { CheckAll(false); });
  connect(selectAllSimple, &QPushButton::clicked, this, [this] { CheckAllSimple(true); });
  connect(deselectAllSimple, &QPushButton::clicked, this, [this] { CheckAllSimple(false); });
  connect(actPrint, &QAction::triggered, this, [this] { PrintOrPreviewClicked(mrPrint); });
  connect(actPrev, &QAction::triggered, this, [this] { PrintOrPreviewClicked(mrPreview); });
  // A click goes through the action, and the action's enabled state comes back to the button
  // below. UpdatePageCountInfo therefore has to switch only the actions.
  connect(btnReportOK, &QPushButton::clicked, actPrint, &QAction::trigger);
  connect(btnPrev, &QPushButton::clicked, actPrev, &QAction::trigger);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(actPrint, &QAction::enabledChanged, btnReportOK, &QPushButton::setEnabled);
  connect(actPrev, &QAction::enabledChanged, btnPrev, &QPushButton::setEnabled);
}

// A module set on this form wins over the program's shared one. The result can be null, which
// ExportReportToPDF covers with a module of its own.
TFrxForm* TReportSetupForm::Exports() { return ExportModule ? ExportModule : Forms().FrxForm.data(); }

// Ties each box to its place in the saved settings: true means Contents, false means ContParams,
// followed by the index. FillForm reads and SaveSelection writes through this table, so a changed
// index would give a stored check mark to another box. The indexes do not follow the box names:
// cbPage12 has 13 and cbPage4_s has 22.
std::vector<TReportSetupForm::TBox> TReportSetupForm::Boxes() const {
  return {{cbPage1, true, 0},          {cbPage2, true, 1},          {cbPage3, true, 2},
          {cbPage3d, true, 3},         {cbPage4, true, 4},          {cbPage4d, true, 5},
          {cbPage5, true, 6},          {cbPage6, true, 7},          {cbPage7, true, 8},
          {cbPage8, true, 9},          {cbPage9, true, 10},         {cbPage11, true, 11},
          {cbPage11_Extended, true, 12}, {cbPage12, true, 13},      {cbPage13, true, 14},
          {cb_simple_Page1, true, 15}, {cb_simple_Page2, true, 16}, {cb_simple_Page3, true, 17},
          {cb_simple_Page4, true, 18}, {cb_simple_Page5, true, 19}, {cb_simple_Page6, true, 20},
          {cb_simple_Page7, true, 21}, {cbPage4_s, true, 22},       {cbPage5_s, true, 23},
          {ViewBadMeasCBox, false, 0}, {ShowNumCodesCBox, false, 1}, {simpleViewBadMeasCBox, false, 2},
          {simpleShowNumCodesCBox, false, 3}};
}

// Both tests are needed, because disabling a box leaves its check mark in place.
bool TReportSetupForm::Selected(const QCheckBox* box) { return box->isChecked() && box->isEnabled(); }

// ---- Filling -------------------------------------------------------------------------------------------

void TReportSetupForm::FillForm() {
  EnsureContents();
  LoadReportSettings();
  const TReportSettings& saved = UserOptions.Report;
  AutoSaveReportSettingsCBox->setChecked(saved.AutoSaveReportSettings);
  if (FFileHandle <= 0) {
    hide();
    ShowErrorBox(TranslateText("KVF file should be opened!"));
    return;
  }
  // The setChecked calls below fire the slots. While this flag is set, UpdatePageCountInfo returns
  // at once, so the estimate is not worked out for every box in a half-filled form.
  FFilling = true;
  // A record filled in earlier may have left these disabled. The expert boxes missing here get
  // their state further down, from the values and days of this record.
  for (QCheckBox* box : {cbPage1, cbPage2, cbPage3, cbPage4, cbPage5, cbPage6, cbPage7, cbPage9, cbPage4_s, cbPage5_s})
    box->setEnabled(true);
  for (QCheckBox* box : {cb_simple_Page1, cb_simple_Page2, cb_simple_Page3, cb_simple_Page4, cb_simple_Page5,
                         cb_simple_Page6, cb_simple_Page7})
    box->setEnabled(true);
  // Restores the check marks of disabled boxes too; Selected keeps those out of the report.
  for (const TBox& b : Boxes())
    b.box->setChecked(b.contents ? saved.Contents[b.position] : saved.ContParams[b.position]);

  // A page of values the record does not hold would print nothing but "---": it is not offered.
  const auto holds = [this](int kind) { return HoldsValidValues(FFileHandle, kind); };
  // One kind of value is enough to offer the page. cbPage11 accepts viPWVao as well, so it can be
  // offered where cbPage8 is not.
  cbPage8->setEnabled(holds(vidPdt) || holds(viRWTT) || holds(viAIx));
  cbPage11->setEnabled(holds(vidPdt) || holds(viRWTT) || holds(viPWVao) || holds(viAIx));
  cbPage12->setEnabled(holds(viSYSao));
  cbPage13->setEnabled(holds(viSYSao));
  // The simple report's pages follow their expert counterparts, so this has to come after those
  // are decided.
  cb_simple_Page6->setEnabled(cbPage11->isEnabled());
  cb_simple_Page7->setEnabled(cbPage13->isEnabled());

  TCalcParamValue value;
  GetCalcParamValue(FFileHandle, piNrecTA, viALL, taALL24, 0, &value);
  FSuccMeasCount = value._ParamRValue;
  FMeasCount = GetMeasCount(FFileHandle);
  // Without a successful measurement the expert pages in this list are disabled, while the
  // overview stays available. The measurement table is the exception: it is enabled again if the
  // record has any rows, but starts unchecked.
  if (FSuccMeasCount == 0) {
    for (QCheckBox* box : {cbPage2, cbPage3, cbPage4, cbPage5, cbPage6, cbPage7, cbPage8, cbPage9, cbPage11, cbPage12,
                           cbPage13, cbPage4_s, cbPage5_s})
      box->setEnabled(false);
    cbPage6->setEnabled(FMeasCount > 0);
    cbPage6->setChecked(false);
    // These simple boxes lose only their check mark; their enabled state stays as set above.
    for (QCheckBox* box : {cb_simple_Page3, cb_simple_Page4, cb_simple_Page5, cb_simple_Page6, cb_simple_Page7})
      box->setChecked(false);
    cb_simple_Page2->setEnabled(FMeasCount > 0);
    cb_simple_Page2->setChecked(false);
  }
  const int days = GetDayCount(FFileHandle);
  // Pages by days need more than one day. This comes after the block above because it builds on
  // the final enabled state of cbPage3 and cbPage4.
  cbPage3d->setEnabled(cbPage3->isEnabled() && days > 1);
  cbPage4d->setEnabled(cbPage4->isEnabled() && days > 1);
  // Needs FSuccMeasCount and the final check marks, so it cannot move further up.
  UpdateMeasTableOptions();
  UpdateSimpleMeasTableOptions();
  cbPage11_Extended->setEnabled(cbPage11->isChecked() && cbPage11->isEnabled());
  // Must be cleared before the last call, which would otherwise return without setting the page
  // count and the actions.
  FFilling = false;
  SetDefaultRTPage();
  UpdatePageCountInfo();
}

// Shared by all expert page boxes except cbPage6. The extended analysis depends on cbPage11, so
// its box is brought into line on each change, whichever box was clicked.
void TReportSetupForm::cbPage1Click() {
  cbPage11_Extended->setEnabled(cbPage11->isEnabled() && cbPage11->isChecked());
  UpdatePageCountInfo();
}

// The options come first, because the estimate reads whether they are enabled.
void TReportSetupForm::cbPage6Click() {
  UpdateMeasTableOptions();
  UpdatePageCountInfo();
}

void TReportSetupForm::cb_simple_Page1Click() { UpdatePageCountInfo(); }

void TReportSetupForm::cb_simple_Page2Click() {
  UpdateSimpleMeasTableOptions();
  UpdatePageCountInfo();
}

// The options can be changed only while the measurement table is checked. With no successful
// measurement the choice of showing excluded ones is taken away: the box is disabled and its mark
// set by location. That mark still counts, as SetReportUnitContent reads it without asking whether
// the box is enabled.
void TReportSetupForm::UpdateMeasTableOptions() {
  EnsureContents();
  ViewBadMeasCBox->setEnabled(cbPage6->isChecked());
  if (FSuccMeasCount == 0) {
    ViewBadMeasCBox->setEnabled(false);
    ViewBadMeasCBox->setChecked(IsRussianLocation());
  }
  ShowNumCodesCBox->setEnabled(cbPage6->isChecked());
}

// Works like UpdateMeasTableOptions, except that with no successful measurement the mark is set
// regardless of location.
void TReportSetupForm::UpdateSimpleMeasTableOptions() {
  EnsureContents();
  simpleViewBadMeasCBox->setEnabled(cb_simple_Page2->isChecked());
  if (FSuccMeasCount == 0) {
    simpleViewBadMeasCBox->setEnabled(false);
    simpleViewBadMeasCBox->setChecked(true);
  }
  simpleShowNumCodesCBox->setEnabled(cb_simple_Page2->isChecked());
}

// The name prefix takes in all expert pages and cbPage11_Extended, but not the two table options,
// whose names begin differently. Disabled boxes are changed too, which has no effect on the report
// as long as they stay disabled.
void TReportSetupForm::CheckAll(bool value) {
  EnsureContents();
  // findChildren searches at every depth, which is needed as the boxes sit inside the group box
  // and not directly on the tab.
  for (QCheckBox* box : tsExpertReport->findChildren<QCheckBox*>())
    if (box->objectName().startsWith(QLatin1String("cbPage"), Qt::CaseInsensitive)) box->setChecked(value);
  UpdatePageCountInfo();
}

void TReportSetupForm::CheckAllSimple(bool value) {
  EnsureContents();
  for (QCheckBox* box : tsSimpleReport->findChildren<QCheckBox*>())
    if (box->objectName().startsWith(QLatin1String("cb_simple_Page"), Qt::CaseInsensitive)) box->setChecked(value);
  // Unlike on the expert tab, the two table options follow the button here. Their names lack the
  // prefix, so they are set one by one.
  simpleViewBadMeasCBox->setChecked(value);
  simpleShowNumCodesCBox->setChecked(value);
  UpdatePageCountInfo();
}

// FillForm ends with this, so the dialog starts on the expert tab whichever was used last.
// ExportReportToPDF relies on it too, because SetReportUnitContent reads the tab in front.
void TReportSetupForm::SetDefaultRTPage() {
  EnsureContents();
  pcReportType->setCurrentWidget(tsExpertReport);
  tsExpertReport->findChild<QGroupBox*>()->setFocus();
}

bool TReportSetupForm::IsAnythingSelected() const {
  EnsureContents();
  const bool simple = pcReportType->currentWidget() == tsSimpleReport;
  QWidget* tab = simple ? tsSimpleReport : tsExpertReport;
  const auto selected = [tab](const QString& name) {
    const auto* box = tab->findChild<QCheckBox*>(name);
    return box && Selected(box);
  };
  // Numbers without a box, such as cbPage10 or cb_simple_Page8, find nothing and count as not
  // selected, so one range serves both tabs.
  for (int n = 1; n <= 13; ++n)
    if (selected((simple ? QStringLiteral("cb_simple_Page") : QStringLiteral("cbPage")) + QString::number(n))) return true;
  if (simple) return false;
  // findChild compares whole names, so the loop misses boxes with a suffix. cbPage11_Extended
  // needs no test: it is enabled only while cbPage11 is selected, and the loop has found that one
  // already.
  return selected(QStringLiteral("cbPage3d")) || selected(QStringLiteral("cbPage4d")) || selected(QStringLiteral("cbPage4_s")) ||
         selected(QStringLiteral("cbPage5_s"));
}

// ---- The estimate ----------------------------------------------------------------------------------------

int TReportSetupForm::TablePages(bool viewBad, int perPage) const {
  int rows = 0;
  TMeasRecLib rec;
  const int count = GetMeasCount(FFileHandle);
  for (int i = 1; i <= count; ++i) {
    if (!GetMeasRec(FFileHandle, i, &rec)) continue;
    // Rows that are not readings take a line in the table whatever the options say.
    if (GetMeasType(FFileHandle, i) != 1) {
      ++rows;
      continue;
    }
    // A reading is valid with error code 0 and no edit status, where a null pointer and an empty
    // text both mean none. Other readings count only if excluded ones are shown.
    const bool valid = rec._ERR == 0 && (rec._EditStatus == nullptr || rec._EditStatus[0] == '\0');
    if (valid || viewBad) ++rows;
  }
  // Rounds up to whole pages: 61 rows at 30 per page give (61 + 29) / 30 = 3, and no rows give 0.
  return (rows + perPage - 1) / perPage;
}

int TReportSetupForm::PageEstimate() const {
  EnsureContents();
  if (FFileHandle <= 0) return 0;
  const int days = GetExamDays(FFileHandle, false);
  int pages = 0;
  if (pcReportType->currentWidget() == tsSimpleReport) {
    if (Selected(cb_simple_Page1)) pages += 1;
    // The simple report is reckoned with 50 table rows per page, the expert report with 30.
    if (Selected(cb_simple_Page2)) pages += TablePages(Selected(simpleViewBadMeasCBox), 50);
    for (QCheckBox* box : {cb_simple_Page3, cb_simple_Page4, cb_simple_Page5, cb_simple_Page6, cb_simple_Page7})
      if (Selected(box)) pages += 1;
    return pages;
  }
  // Pairs each box with the pages it adds. Those by days grow with the record: with 3 days
  // cbPage3d adds 4 and cbPage5 adds 3. cbPage11_Extended comes on top of the single page of
  // cbPage11. The measurement table is added separately, as its length depends on the rows.
  const std::pair<QCheckBox*, int> fixed[] = {{cbPage1, 1},  {cbPage2, 1},  {cbPage3, 1},  {cbPage3d, days + 1},
                                              {cbPage4, 1},  {cbPage4d, days}, {cbPage5, days}, {cbPage8, days},
                                              {cbPage12, days}, {cbPage13, 2}, {cbPage7, 1}, {cbPage9, 1},
                                              {cbPage11, 1}, {cbPage11_Extended, 3}, {cbPage4_s, 2}, {cbPage5_s, 1}};
  for (const auto& [box, count] : fixed)
    if (Selected(box)) pages += count;
  if (Selected(cbPage6)) pages += TablePages(Selected(ViewBadMeasCBox), 30);
  return pages;
}

QString TReportSetupForm::PageCountText() const {
  EnsureContents();
  if (!IsAnythingSelected()) return QStringLiteral("  ") + TranslateText("Nothing to print!");
  const int pages = PageEstimate();
  const QString prefix = QStringLiteral("  ") + TranslateText("Number of pages") + QStringLiteral(": ");
  // The estimate is the upper end of a range of two: 4 pages give "3-4". Below 2 the number stands
  // alone, so the range cannot start at 0.
  return pages < 2 ? prefix + QString::number(pages) : prefix + QStringLiteral("%1-%2").arg(pages - 1).arg(pages);
}

void TReportSetupForm::UpdatePageCountInfo() {
  EnsureContents();
  if (FFilling) return;
  const bool any = IsAnythingSelected();
  actPrint->setEnabled(any);
  actPrev->setEnabled(any);
  sbRepInfoPanel0->setText(PageCountText());
}

// ---- Print, preview and the report ---------------------------------------------------------------------

void TReportSetupForm::PrintOrPreviewClicked(int result) {
  // Saves before closing. done() ends the dialog with mrPrint or mrPreview as its result; the
  // report itself is not made here but in CreateReport.
  if (!IsAnythingSelected()) return;
  SaveSelection();
  done(result);
}

void TReportSetupForm::SaveSelection() {
  EnsureContents();
  TReportSettings& settings = UserOptions.Report;
  // The flag is stored even when it is off, so that turning it off is remembered. The check marks
  // of both tabs are copied only when it is on; otherwise the earlier defaults remain.
  settings.AutoSaveReportSettings = AutoSaveReportSettingsCBox->isChecked();
  if (settings.AutoSaveReportSettings)
    for (const TBox& b : Boxes()) (b.contents ? settings.Contents[b.position] : settings.ContParams[b.position]) = b.box->isChecked();
  SaveReportSettings();
}

// Reduces the expert tab to overview and interpretation. The simple tab and the table options keep
// their marks. If cbPage2 is disabled for lack of successful measurements, its mark has no effect
// and only the overview is left.
void TReportSetupForm::FirstAndSecondPage() {
  EnsureContents();
  for (const TBox& b : Boxes())
    if (b.contents && b.box->parentWidget() && tsExpertReport->isAncestorOf(b.box)) b.box->setChecked(false);
  cbPage1->setChecked(true);
  cbPage2->setChecked(true);
  UpdatePageCountInfo();
}

void TReportSetupForm::SetReportUnitContent(TReportForm& reportForm) {
  EnsureContents();
  TReportForm& r = reportForm;
  r.FileHandle = FFileHandle;
  // Cleared first because the two report types do not set the same flags: the simple branch leaves
  // 8 to 13 alone.
  r.IsPrint1 = r.IsPrint2 = r.IsPrint3 = r.IsPrint4 = r.IsPrint5 = r.IsPrint6 = r.IsPrint7 = r.IsPrint8 = r.IsPrint9 =
      r.IsPrint10 = r.IsPrint11 = r.IsPrint12 = r.IsPrint13 = false;
  if (ParsedValuesSource) r.ParsedValues = ParsedValuesSource();
  // The flag numbers mean different pages in the two types. IsPrint4 stands for minimum and
  // maximum values in the expert report, but for the hourly average in the simple one, where the
  // expert report uses IsPrint14.
  if (pcReportType->currentWidget() == tsExpertReport) {
    r.SetReportType(rtExpert);
    r.IsPrint1 = Selected(cbPage1);
    r.IsPrint2 = Selected(cbPage2);
    r.IsPrint5 = Selected(cbPage5);
    r.IsPrint6 = Selected(cbPage6);
    r.IsPrint7 = Selected(cbPage7);
    r.IsPrint8 = Selected(cbPage8);
    r.IsPrint9 = Selected(cbPage9);
    r.IsPrint11 = Selected(cbPage11);
    r.IsPrint11_Extended = Selected(cbPage11_Extended);
    r.IsPrint12 = Selected(cbPage12);
    r.IsPrint13 = Selected(cbPage13);
    r.IsPrint14 = Selected(cbPage4_s);
    r.IsPrint15 = Selected(cbPage5_s);
    const int days = GetDayCount(FFileHandle);
    // One page for the whole record plus one per day: both boxes with 3 days give 4. The cap
    // matters because the result is a uint8_t, in which 256 would become 0 and drop the page
    // altogether.
    const auto count = [days](bool whole, bool byDays) {
      return static_cast<uint8_t>(std::min(255, (whole ? 1 : 0) + (byDays ? days : 0)));
    };
    r.SetP3Count(count(Selected(cbPage3), Selected(cbPage3d)));
    // Number 0 is the page for the whole record, and the days start at 1. With only the by-days
    // box and 3 days, the count is 3 beginning at 1.
    r.SetP3BeginDayNumber(Selected(cbPage3) ? 0 : 1);
    r.IsPrint3 = r.P3Count() > 0;
    r.IsPrint16 = Selected(cbPage3d);
    r.SetP4Count(count(Selected(cbPage4), Selected(cbPage4d)));
    r.SetP4BeginDayNumber(Selected(cbPage4) ? 0 : 1);
    r.IsPrint4 = r.P4Count() > 0;
    r.IsPrint10 = false;
    // Reads the mark alone, so a box that UpdateMeasTableOptions has checked and locked still
    // takes effect.
    r.ViewBadMeas = ViewBadMeasCBox->isChecked();
    r.NumCodeCauseAndPosition = ShowNumCodesCBox->isChecked();
  } else {
    r.SetReportType(rtSimple);
    r.IsPrint1 = Selected(cb_simple_Page1);
    r.IsPrint2 = Selected(cb_simple_Page2);
    r.IsPrint4 = Selected(cb_simple_Page4);
    r.IsPrint5 = Selected(cb_simple_Page5);
    r.IsPrint6 = Selected(cb_simple_Page6);
    r.IsPrint7 = Selected(cb_simple_Page7);
    // The simple report has no pages by days, so the count is 0 or 1 and always begins with the
    // whole record.
    r.SetP3Count(Selected(cb_simple_Page3) ? 1 : 0);
    r.SetP3BeginDayNumber(0);
    r.IsPrint3 = r.P3Count() > 0;
    r.ViewBadMeas = simpleViewBadMeasCBox->isChecked();
    r.NumCodeCauseAndPosition = simpleShowNumCodesCBox->isChecked();
  }
}

// Makes the report from the current selection. The TReportForm is local and ends with this method,
// and the file handle is given up afterwards, so a new one must be set before the next FillForm.
void TReportSetupForm::CreateReport(bool prevFlag) {
  EnsureContents();
  TReportForm reportForm;
  reportForm.PreviewForm = PreviewForm ? PreviewForm : Forms().ReportPreviewForm.data();
  reportForm.ExportModule = Exports();
  hide();
  SetReportUnitContent(reportForm);
  reportForm.IsPreview = prevFlag;
  reportForm.PrintOrPreview();
  FFileHandle = -1;
}

bool TReportSetupForm::ExportReportToPDF(int32_t fileHandle, const QString& resultFileName) {
  EnsureContents();
  FFileHandle = fileHandle;
  // A silent export has nobody to answer a message box: a missing record is a plain failure.
  if (FFileHandle <= 0) return false;
  // Calculates and evaluates only what has not been done yet, ahead of FillForm, which decides
  // from the record's values which pages can be offered.
  if (!ExtParamsCalculated(FFileHandle)) CalcExtParams(FFileHandle);
  if (!ExamEvaluated(FFileHandle)) EvaluateExam(FFileHandle);
  FillForm();

  TReportForm reportForm;
  reportForm.PreviewForm = nullptr;
  reportForm.ExportModule = nullptr;
  // Has to follow FillForm, which would otherwise bring the saved check marks back. SaveSelection
  // is not called, so the forced selection does not become the user's default.
  FirstAndSecondPage();
  SetReportUnitContent(reportForm);
  reportForm.PreparePages();
  QCoreApplication::processEvents();
  // A failure here or at the folder returns before the export filter is touched, so there is
  // nothing to put back.
  if (!reportForm.FastReport().PrepareReport()) return false;

  const QString folder = QFileInfo(resultFileName).absolutePath();
  // mkpath creates missing parent folders as well and also succeeds if the folder already exists.
  if (!QDir().mkpath(folder)) return false;

  TFrxForm* module = Exports();
  // Declared outside the block so that a module made here lives until the export is done; it is
  // released on return.
  std::unique_ptr<TFrxForm> own;
  if (!module) {
    own = std::make_unique<TFrxForm>();
    module = own.get();
  }
  // A reference to the module's own filter, which may be the one shared with the rest of the
  // program. The settings below silence prompts and dialogs, and would stay in force for later
  // exports if they were not set back.
  report::TPdfExport& pdf = *module->ExportPDF;
  pdf.FileName = resultFileName;
  pdf.OpenAfterExport = false;
  pdf.OverwritePrompt = false;
  pdf.ShowDialog = false;
  pdf.ShowProgress = false;
  pdf.PdfA = true;
  // The result is kept rather than returned at once, so the filter is set back after a failed
  // export too.
  const bool written = pdf.Export(*reportForm.FastReport().Prepared());
  // The filter goes back to fixed values, not to those it had before.
  pdf.FileName.clear();
  pdf.OpenAfterExport = true;
  pdf.OverwritePrompt = true;
  pdf.ShowDialog = true;
  pdf.ShowProgress = true;
  pdf.PdfA = false;
  return written;
}

}  // namespace pulvo
