/*
 * Lets the user tick pairs of correlation values and makes a report of the regressions page from
 * them. The check-box grid is the shared state: FillForm ticks it from the saved settings,
 * UpdateCellsEnabled limits it to what the record holds, and the page estimate, SaveSelection and
 * CreateReport read it back. The file handle has to be set before FillForm and still be set at
 * CreateReport, which clears it.
 */
#include "reports/report_corr_setup_form.h"

#include "controls/bp_check_box_grid.h"
#include "program_forms.h"
#include "records/meas_defs.h"
#include "records/value_presence.h"
#include "report/frx_form.h"
#include "report/report_preview_form.h"
#include "reports/report_analysis_pages.h"
#include "reports/report_form.h"
#include "reports/report_status_bar.h"
#include "settings/bp_config.h"
#include "ui/message_box.h"
#include "util/library_texts.h"
#include "util/translate.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <sfygox/sfygox.h>

namespace pulvo {

TReportCorrSetupForm::TReportCorrSetupForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(TranslateText("Print regressions"));
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  resize(842, 520);

  GroupBox2 = new QGroupBox(TranslateText("Regressions output settings"), this);
  BPCheckBoxGrid1 = new TBPCheckBoxGrid(GroupBox2);
  BPCheckBoxGrid1->setObjectName(QStringLiteral("BPCheckBoxGrid1"));
  BPCheckBoxGrid1->SetRowHeight(18);
  BPCheckBoxGrid1->SetColWidth(30);
  auto* groupLayout = new QVBoxLayout(GroupBox2);
  groupLayout->addWidget(BPCheckBoxGrid1);

  AutoSaveCorrReportSettingsCBox = new QCheckBox(TranslateText("Save current settings as defaults"), this);
  AutoSaveCorrReportSettingsCBox->setObjectName(QStringLiteral("AutoSaveCorrReportSettingsCBox"));
  actSelectAll = new QAction(TranslateText("Select All"), this);
  actDeselectAll = new QAction(TranslateText("Deselect All"), this);
  actPrint = new QAction(TranslateText("Print"), this);
  actPrev = new QAction(TranslateText("Preview"), this);
  // Each button triggers its action and follows the action's enabled state, so code that allows or
  // forbids printing changes the action alone.
  const auto button = [this](QAction* action, const char* name) {
    auto* b = new QPushButton(action->text(), this);
    b->setObjectName(QLatin1String(name));
    connect(b, &QPushButton::clicked, action, &QAction::trigger);
    connect(action, &QAction::enabledChanged, b, &QPushButton::setEnabled);
    return b;
  };
  btnSelectAll = button(actSelectAll, "btnSelectAll");
  btnDeselectAll = button(actDeselectAll, "btnDeselectAll");
  btnReportOK = button(actPrint, "btnReportOK");
  btnReportOK->setDefault(true);
  btnPrev = button(actPrev, "btnPrev");
  btnReportCancel = new QPushButton(TranslateText("Cancel"), this);
  btnReportCancel->setObjectName(QStringLiteral("btnReportCancel"));
  connect(btnReportCancel, &QPushButton::clicked, this, &QDialog::reject);

  sbRepInfo = AddReportStatusBar(this, sbRepInfoPanel0, sbRepInfoPanel1);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnSelectAll);
  buttons->addWidget(btnDeselectAll);
  buttons->addStretch();
  buttons->addWidget(btnReportOK);
  buttons->addWidget(btnPrev);
  buttons->addWidget(btnReportCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(GroupBox2, 1);
  layout->addWidget(AutoSaveCorrReportSettingsCBox);
  layout->addLayout(buttons);
  layout->addWidget(sbRepInfo);

  // Rows and columns stand for the same values, and the pairs use the boxes with column below row.
  // The last value needs no column caption and the first no row caption: with 4 values, columns 0
  // to 2 and rows 1 to 3 cover the 6 pairs.
  BPCheckBoxGrid1->SetColCount(kCorrValueCount);
  BPCheckBoxGrid1->SetRowCount(BPCheckBoxGrid1->ColCount());
  for (int i = 0; i < kCorrValueCount - 1; ++i)
    BPCheckBoxGrid1->SetColCaption(i, TranslateText(ValueShortNames[CorrValues[i]]));
  for (int j = 1; j < kCorrValueCount; ++j)
    BPCheckBoxGrid1->SetRowCaption(j, TranslateText(ValueShortNames[CorrValues[j]]));
  // The grid sizes itself to its captions; the dialog grows to show all of it.
  BPCheckBoxGrid1->setMinimumSize(BPCheckBoxGrid1->size());

  connect(BPCheckBoxGrid1, &TBPCBGrid::CheckBoxClick, this, &TReportCorrSetupForm::UpdatePageCountInfo);
  // The order matters: UpdateCellsEnabled takes the tick off pairs the record cannot show, and
  // only then are the pages counted.
  connect(actSelectAll, &QAction::triggered, this, [this] {
    BPCheckBoxGrid1->SelectAll();
    UpdateCellsEnabled();
    UpdatePageCountInfo();
  });
  connect(actDeselectAll, &QAction::triggered, this, [this] {
    BPCheckBoxGrid1->UnSelectAll();
    UpdateCellsEnabled();
    UpdatePageCountInfo();
  });
  connect(actPrint, &QAction::triggered, this, [this] { PrintOrPreviewClicked(mrPrint); });
  connect(actPrev, &QAction::triggered, this, [this] { PrintOrPreviewClicked(mrPreview); });
}

// Needs a handle above 0; otherwise the dialog hides itself, shows an error and leaves the grid as
// it was. Running it again replaces the ticks with the saved ones.
void TReportCorrSetupForm::FillForm() {
  LoadReportSettings();
  if (FFileHandle <= 0) {
    hide();
    ShowErrorBox(TranslateText("KVF file should be opened!"));
    return;
  }
  // QWidget::isEnabled is false while a parent is disabled, so the group has to be enabled before
  // the boxes inside it are asked below.
  GroupBox2->setEnabled(true);
  UpdateCellsEnabled();
  for (int i = 0; i < kCorrValueCount - 1; ++i)
    for (int j = i + 1; j < kCorrValueCount; ++j) {
      // The boxes were enabled or disabled just above, so a pair saved for another record stays
      // unticked when this one lacks either value.
      QCheckBox* box = BPCheckBoxGrid1->CheckBox(i, j);
      box->setChecked(box->isEnabled() && GetCorrCellChecked(CorrValues[i], CorrValues[j]));
    }
  AutoSaveCorrReportSettingsCBox->setChecked(UserOptions.Report.AutoSaveCorrReportSettings);
  UpdatePageCountInfo();
}

void TReportCorrSetupForm::UpdateCellsEnabled() {
  // A pair can be chosen only when the record holds both of its value kinds.
  for (int i = 0; i < kCorrValueCount - 1; ++i)
    for (int j = i + 1; j < kCorrValueCount; ++j) {
      const bool held = HoldsValidValues(FFileHandle, CorrValues[i]) && HoldsValidValues(FFileHandle, CorrValues[j]);
      QCheckBox* box = BPCheckBoxGrid1->CheckBox(i, j);
      box->setEnabled(held);
      if (!held) box->setChecked(false);
    }
  BPCheckBoxGrid1->DisableDiag();
}

bool TReportCorrSetupForm::IsAnythingSelected() const {
  for (int i = 0; i < kCorrValueCount - 1; ++i)
    for (int j = i + 1; j < kCorrValueCount; ++j) {
      const QCheckBox* box = BPCheckBoxGrid1->CheckBox(i, j);
      if (box->isChecked() && box->isEnabled()) return true;
    }
  return false;
}

void TReportCorrSetupForm::UpdatePageCountInfo() {
  const bool any = IsAnythingSelected();
  // Rounds up to whole pages: if a page took 4 pairs, 5 ticked ones would give (5 + 3) / 4 = 2.
  // From 2 up the text is a range starting one lower, so 2 reads 1-2 and 3 reads 2-3.
  const int pages = (BPCheckBoxGrid1->CheckedCount() + TReportAnalysisPages::kPairsPerPage - 1) / TReportAnalysisPages::kPairsPerPage;
  QString text = QStringLiteral("  ");
  if (!any)
    text += TranslateText("Nothing to print!");
  else if (pages < 2)
    text += TranslateText("Number of pages") + QStringLiteral(": ") + QString::number(pages);
  else
    text += TranslateText("Number of pages") + QStringLiteral(": ") + QString::number(pages - 1) + QLatin1Char('-') +
            QString::number(pages);
  actPrint->setEnabled(any);
  actPrev->setEnabled(any);
  sbRepInfoPanel0->setText(text);
}

// The selection is saved before done closes the dialog. mrPrint equals QDialog::Accepted, but
// mrPreview is neither Accepted nor Rejected, so a caller has to compare the result itself.
void TReportCorrSetupForm::PrintOrPreviewClicked(int result) {
  if (!IsAnythingSelected()) return;
  SaveSelection();
  done(result);
}

void TReportCorrSetupForm::SaveSelection() {
  TReportSettings& settings = UserOptions.Report;
  // With the flag off, the pair settings keep their earlier values and the present ticks last only
  // as long as the dialog.
  settings.AutoSaveCorrReportSettings = AutoSaveCorrReportSettingsCBox->isChecked();
  if (settings.AutoSaveCorrReportSettings)
    for (int i = 0; i < kCorrValueCount - 1; ++i)
      for (int j = i + 1; j < kCorrValueCount; ++j) {
        const QCheckBox* box = BPCheckBoxGrid1->CheckBox(i, j);
        // A pair the record cannot show keeps what was saved for it.
        if (box->isEnabled()) SetCorrCellChecked(CorrValues[i], CorrValues[j], box->isChecked());
      }
  // The flag itself is always saved.
  SaveReportSettings();
}

// Takes the pair in either order. With indexes 5 and 2 it tries column 5, row 2, then column 2,
// row 5 if the first box is disabled; if both are, the answer is false. Values outside the
// correlation list have a negative index and also give false.
bool TReportCorrSetupForm::IsPairChecked(TValue a, TValue b) const {
  if (a == b || a == viALL || b == viALL) return false;
  int col = CorrValueIndex(a);
  int row = CorrValueIndex(b);
  if (col < 0 || row < 0) return false;
  if (!BPCheckBoxGrid1->CheckBox(col, row)->isEnabled()) {
    if (!BPCheckBoxGrid1->CheckBox(row, col)->isEnabled()) return false;
    std::swap(col, row);
  }
  return BPCheckBoxGrid1->Cells(col, row);
}

void TReportCorrSetupForm::CreateReport(bool prevFlag) {
  TReportForm reportForm;
  hide();
  reportForm.PreviewForm = PreviewForm ? PreviewForm : Forms().ReportPreviewForm.data();
  reportForm.ExportModule = ExportModule ? ExportModule : Forms().FrxForm.data();
  reportForm.FileHandle = FFileHandle;
  // The expert report with the regressions page alone.
  reportForm.IsPrint1 = reportForm.IsPrint2 = reportForm.IsPrint3 = reportForm.IsPrint4 = reportForm.IsPrint5 = false;
  reportForm.IsPrint6 = reportForm.IsPrint7 = reportForm.IsPrint8 = reportForm.IsPrint9 = false;
  // A new TReportForm is rtExpert, where IsPrint10 stands for Page10, and IsPrint12 to IsPrint16
  // start out false. ChoosePages also wants at least one pair set before it shows Page10.
  reportForm.IsPrint10 = true;
  reportForm.IsPrint11 = false;
  reportForm.ViewBadMeas = false;
  // Each chosen pair in both orders.
  for (int i = 0; i < kCorrValueCount; ++i)
    for (int j = 0; j < kCorrValueCount; ++j)
      reportForm.SetCorrXY(CorrValues[i], CorrValues[j], IsPairChecked(CorrValues[i], CorrValues[j]));
  reportForm.IsPreview = prevFlag;
  reportForm.PrintOrPreview();
  // The handle serves one report: FillForm refuses to run again until SetFileHandle is called with
  // a new one.
  FFileHandle = -1;
}

}  // namespace pulvo
