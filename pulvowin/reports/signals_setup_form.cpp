/*
 * Dialog that prints or previews the signal charts of one reading on a single page. The
 * constructor builds a template with one reusable band; a click stores the marks option, applies
 * it to the panels and has the engine prepare the report. While preparing, the engine calls back
 * into FastReportManualBuild, which fills and shows the band once per visible panel, and into
 * FastReportGetValue for the header and footer texts. The file handle and reading number must be
 * set beforehand, as both the texts and the panels depend on them.
 */
#include "reports/signals_setup_form.h"

#include "controls/signals/signal_panels.h"
#include "program_forms.h"
#include "report/frx_form.h"
#include "report/report_preview_form.h"
#include "reports/exam_report_template.h"
#include "reports/report_form.h"
#include "reports/report_status_bar.h"
#include "settings/bp_config.h"
#include "ui/about_prog_form.h"
#include "util/codepage.h"
#include "util/library_texts.h"
#include "util/translate.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPicture>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <sfygox/sfygox.h>

namespace pulvo {

using namespace report;

namespace {

// The header and footer heights are also subtracted from the page body in FastReportManualBuild,
// so changing them changes the space for the charts.
constexpr double kHeaderHeight = 42.9;
constexpr double kFooterHeight = 19;
constexpr double kTitleTop = 5;
constexpr double kTitleHeight = 19;
// Equals kTitleTop + kTitleHeight, 5 + 19: the picture begins right below the title and has to
// move with it.
constexpr double kPictureTop = 24;

// The panel's chart drawn into a vector picture of the given size, without its title; the chart is
// laid out at that size for the drawing and gets its own size back afterwards.
std::shared_ptr<const QPicture> ChartPicture(TPlotChart& chart, const QSize& size) {
  const QSize old = chart.size();
  // The page prints its own title above the picture, so the chart's is emptied for the drawing.
  // The chart is a live widget that stays in use, which is why the title is put back too.
  const QString title = chart.Title;
  chart.Title.clear();
  chart.resize(size);
  auto picture = std::make_shared<QPicture>();
  QPainter painter(picture.get());
  chart.render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
  // Ends the recording before the picture is used.
  painter.end();
  chart.resize(old);
  chart.Title = title;
  picture->setBoundingRect(QRect(QPoint(0, 0), size));
  return picture;
}

}  // namespace

TSignalsSetupForm::TSignalsSetupForm(QWidget* parent)
    : QDialog(parent),
      BPSignalPanels(std::make_unique<TBPSignalPanels>(nullptr, false, -1, bpspwmManual, false)),
      FEngine(std::make_unique<TReportEngine>(FTemplate)) {
  // The panels belong to the examination window and are merely listed here, so this object must
  // not delete them.
  BPSignalPanels->SetOwnsPanels(false);
  setWindowTitle(TranslateText("Print the signals"));
  cbShowMarks = new QCheckBox(TranslateText("Show marks"), this);
  cbShowMarks->setObjectName(QStringLiteral("cbShowMarks"));
  cbShowMarks->setChecked(true);
  actPrint = new QAction(TranslateText("Print"), this);
  actPrev = new QAction(TranslateText("Preview"), this);
  btnPrint = new QPushButton(actPrint->text(), this);
  btnPrint->setObjectName(QStringLiteral("btnPrint"));
  btnPrev = new QPushButton(actPrev->text(), this);
  btnPrev->setObjectName(QStringLiteral("btnPrev"));
  btnReportCancel = new QPushButton(TranslateText("Cancel"), this);
  btnReportCancel->setObjectName(QStringLiteral("btnReportCancel"));
  // Each button triggers its action and follows the action's enabled state, so SetState has to
  // switch just the actions.
  for (auto [button, action] : {std::pair{btnPrint, actPrint}, {btnPrev, actPrev}}) {
    connect(button, &QPushButton::clicked, action, &QAction::trigger);
    connect(action, &QAction::enabledChanged, button, &QPushButton::setEnabled);
  }
  connect(btnReportCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(actPrint, &QAction::triggered, this, [this] { PrintOrPreviewClicked(true); });
  connect(actPrev, &QAction::triggered, this, [this] { PrintOrPreviewClicked(false); });
  sbRepInfo = AddReportStatusBar(this, sbRepInfoPanel0, sbRepInfoPanel1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnPrint);
  buttons->addWidget(btnPrev);
  buttons->addWidget(btnReportCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(cbShowMarks);
  layout->addLayout(buttons);
  layout->addWidget(sbRepInfo);
  resize(362, 123);

  // The template is built once and reused for every print; the parts that vary are overwritten
  // during the build.
  BuildTemplate();
  FEngine->OnGetValue = [this](const QString& name, QVariant& value) { FastReportGetValue(name, value); };
  // Once the report is built, the examination window's panels draw their marks again.
  FEngine->OnEndDoc = [this] { SetDrawMarks(true); };
}

TSignalsSetupForm::~TSignalsSetupForm() = default;

// The handle is held twice: the texts read FFileH, the panels their own copy. Set it here to keep
// the two in step.
void TSignalsSetupForm::SetFileH(int32_t value) {
  FFileH = value;
  BPSignalPanels->FileHandle = value;
}

void TSignalsSetupForm::SetNumMeas(int value) {
  // The export file name uses this copy, while the header text reads the number from
  // BPSignalPanels.
  FNumMeas = value;
  BPSignalPanels->NumMeas = value;
}

// ---- The report -------------------------------------------------------------------------------------------

void TSignalsSetupForm::BuildTemplate() {
  TReportPage* page = AddA4Page(FTemplate, "Page1");
  page->MarginsMm = QMarginsF(10, 10, 10, 5);
  const double width = page->BodySize().width();
  TReportBand* header = page->AddBand(TBandKind::PageHeader, QStringLiteral("PH"), kHeaderHeight);
  // Puts a variable's name in brackets, which the engine resolves through FastReportGetValue.
  // Wrapping is off, so a long patient name stays on its line.
  const auto headerMemo = [&](const char* variable, const QRectF& rect, THAlign align) {
    TMemoObject* memo = AddMemo(header->Objects, QLatin1Char('[') + QLatin1String(variable) + QLatin1Char(']'), rect,
                                true, kNormal, align);
    memo->WordWrap = false;
  };
  headerMemo("vrHeaderPatNameLab", QRectF(0, 0, width / 2, kLineHeight), THAlign::Left);
  headerMemo("vrHeaderDataLab", QRectF(width / 2, 0, width / 2, kLineHeight), THAlign::Right);
  headerMemo("vrHeaderPatNameLab2", QRectF(0, kLineHeight + 2, width, kLineHeight), THAlign::Left);
  TReportBand* footer = page->AddBand(TBandKind::PageFooter, QStringLiteral("PF"), kFooterHeight);
  AddMemo(footer->Objects, QStringLiteral("[Page#]"), QRectF(0, 0, 56.7, kFooterHeight));
  AddMemo(footer->Objects, QStringLiteral("[vrFootterPulvoLab]"), QRectF(56.7, 0, width - 56.7, kFooterHeight), false,
          kNormal, THAlign::Right)
      ->WordWrap = false;
  // The band of one panel, printed by the page's own building.
  TReportBand* band = page->AddBand(TBandKind::MasterData, QStringLiteral("B"), 200);
  // No data rows: the band appears through ShowBand in the manual build.
  band->RowCount = 0;
  // The empty text here, the band height of 200 and the picture height of 100 are placeholders
  // that FastReportManualBuild replaces. It finds these objects by name, so the names must match
  // there.
  AddMemo(band->Objects, QString(), QRectF(0, kTitleTop, width, kTitleHeight), true, kLarge, THAlign::Center,
          QStringLiteral("MChartTitle"));
  band->Add<TPictureObject>(QStringLiteral("Chrt"), QRectF(0, kPictureTop, width, 100));
  page->OnManualBuild = [this](TReportPage&) { FastReportManualBuild(); };
}

void TSignalsSetupForm::FastReportManualBuild() {
  TReportPage* page = FTemplate.FindPage(QStringLiteral("Page1"));
  TReportBand* band = FTemplate.FindBand(QStringLiteral("B"));
  auto* title = FTemplate.Find<TMemoObject>(QStringLiteral("MChartTitle"));
  auto* chart = FTemplate.Find<TPictureObject>(QStringLiteral("Chrt"));
  // If one of the named objects is not found, no band is shown.
  if (!page || !band || !title || !chart) return;
  // A first pass counts the visible panels, because each band's height depends on their number.
  int visible = 0;
  bool pressureShown = false;
  for (TBPSignalPanel* panel : BPSignalPanels->Panels()) {
    if (!panel->IsVisible()) continue;
    ++visible;
    pressureShown = pressureShown || panel->GetSigType() == skPressure;
  }
  // Also prevents a division by zero parts below.
  if (visible == 0) return;
  // With a pressure panel and one other, the pressure takes two thirds of the page.
  const bool doubled = visible == 2 && pressureShown;
  const int parts = visible + (doubled ? 1 : 0);
  // The height of one part. With a pressure and an ECG panel there are 3 parts; a body of 1000
  // units gives (1000 - 19 - 42.9 - 64) / 3 = 291.4, so the pressure band takes 582.7 and the ECG
  // band 291.4.
  const double part = (page->BodySize().height() - kFooterHeight - kHeaderHeight - 64) / parts;
  int pressures = 0, ecgs = 0;
  for (TBPSignalPanel* panel : BPSignalPanels->Panels()) {
    const int kind = panel->GetSigType();
    // Counted before the visibility check, so hidden panels keep their numbers: with the first ECG
    // hidden, the second still prints as ECG 2.
    if (kind == skPressure) ++pressures;
    if (kind == skEcg) ++ecgs;
    if (!panel->IsVisible()) continue;
    const int share = doubled && kind == skPressure ? 2 : 1;
    band->Height = share * part;
    // Takes the title's space off each part. In the example above the pressure picture becomes 2 *
    // (291.4 - 24) = 534.7 high and the ECG picture 267.4.
    const double pictureHeight = share * (part - kTitleHeight - kTitleTop);
    chart->Rect.setHeight(pictureHeight);
    // The memo is shared by the bands, so another kind of signal must clear it or it would carry
    // the previous panel's title.
    if (kind == skPressure) title->Text = TranslateText("Pressure") + QLatin1Char(' ') + QString::number(pressures);
    else if (kind == skEcg) title->Text = TranslateText("ECG") + QLatin1Char(' ') + QString::number(ecgs);
    else if (kind == skTones) title->Text = TranslateText("Tones");
    else title->Text.clear();
    // A panel without a chart gets a null picture for the same reason; otherwise the previous
    // chart would print again.
    chart->Picture = panel->Chart ? ChartPicture(*panel->Chart, QSize(qRound(chart->Rect.width()), qRound(pictureHeight)))
                                  : nullptr;
    // Prints the band with its present contents, so height, title and picture have to be set
    // before this call.
    FEngine->ShowBand(*band);
  }
}

void TSignalsSetupForm::FastReportGetValue(const QString& name, QVariant& value) {
  // Relies on the names and FBPInfo that PrintOrPreview loads before preparing. A name not handled
  // here leaves value as it came.
  const int32_t h = FFileH;
  if (name == QLatin1String("vrHeaderPatNameLab")) {
    value = FShrtPName + QStringLiteral("      ") + TranslateText("Code") + QStringLiteral(": ") + FromLibText(FBPInfo._PatID);
  } else if (name == QLatin1String("vrHeaderDataLab")) {
    value = TranslateText("Test start") + QStringLiteral(": ") + QString::fromStdString(FBPInfo.DateTimeInitStr());
  } else if (name == QLatin1String("vrHeaderPatNameLab2")) {
    const int n = BPSignalPanels->NumMeas;
    TMeasRecLib rec;
    GetMeasRec(h, n, &rec);
    QString text = TranslateText("Measurement number") + QStringLiteral(": ") + QString::number(n) + QStringLiteral("  ") +
                   TranslateText("Time") + QStringLiteral(": ") + QString::fromStdString(rec.Time2Str());
    // A failed reading shows its error code and short text in place of the pressures and heart
    // rate.
    if (rec._ERR != 0) {
      text += QStringLiteral("  ") + TranslateText("Unsuccessful reading") + QStringLiteral(": ") +
              FromLibText(rec._ErrCodeStr) + QStringLiteral(" (") + TranslateText(FromLibText(rec._MonErrStrShrt)) +
              QLatin1Char(')');
    } else {
      // N_ keeps the label as the lookup key, and TranslateText translates it when the header is
      // filled.
      for (const auto& [label, kind] : {std::pair{N_("SYS"), viSYS}, {N_("DIA"), viDIA}, {N_("HR"), viHRT}})
        text += QStringLiteral("  ") + TranslateText(label) + QStringLiteral(": ") + CorrectedMeasValueText(h, n, kind);
      if (GetTestMeasCorrected(h)) text += QStringLiteral(" (") + TranslateText("Correction has been completed") + QLatin1Char(')');
    }
    value = text;
  } else if (name == QLatin1String("vrFootterPulvoLab")) {
    value = TAboutProgForm::LogoStr();
  }
}

// ---- The dialog -------------------------------------------------------------------------------------------

void TSignalsSetupForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TSignalsSetupForm::FormShow() {
  // The settings are loaded before the check box is set from them, which drops a choice left from
  // an earlier showing that was never printed.
  LoadReportSettings();
  cbShowMarks->setChecked(UserOptions.Report.ShowSignalsMarks);
  SetState();
}

// A visible panel without samples does not count here, yet it still gets its share of the page
// once another panel has some.
bool TSignalsSetupForm::SomethingToPrint() const {
  for (TBPSignalPanel* panel : BPSignalPanels->Panels())
    if (panel->IsVisible() && panel->NumOfSamples() > 0) return true;
  return false;
}

void TSignalsSetupForm::SetState() {
  const bool any = SomethingToPrint();
  actPrint->setEnabled(any);
  actPrev->setEnabled(any);
  // The page count is fixed, because FastReportManualBuild divides one page among the panels.
  sbRepInfoPanel0->setText(any ? QStringLiteral("  ") + TranslateText("Number of pages") + QStringLiteral(": 1")
                               : QStringLiteral("  ") + TranslateText("Nothing to print!"));
}

// Changes the panels themselves, so the examination window shows the effect as well; update()
// schedules the repaint.
void TSignalsSetupForm::SetDrawMarks(bool draw) {
  for (TBPSignalPanel* panel : BPSignalPanels->Panels()) {
    panel->DrawMarks = draw;
    if (panel->Chart) panel->Chart->update();
  }
}

void TSignalsSetupForm::PrintOrPreviewClicked(bool print) {
  if (SomethingToPrint()) {
    UserOptions.Report.ShowSignalsMarks = cbShowMarks->isChecked();
    SaveReportSettings();
    // Has to precede the report, because ChartPicture renders the panels in their current state.
    // OnEndDoc turns the marks on again, whatever was chosen.
    SetDrawMarks(cbShowMarks->isChecked());
    PrintOrPreview(print);
  }
  // The dialog closes in either case, even when there was nothing to print.
  close();
}

void TSignalsSetupForm::PrintOrPreview(bool print) {
  // These fields feed FastReportGetValue, so they are refreshed before PrepareReport runs.
  FFullPName = PatientNameText(FFileH, false);
  FShrtPName = PatientNameText(FFileH, true);
  GetMeasInfo(FFileH, &FBPInfo);
  // Forms set on this dialog take precedence over the program's shared ones. Without an export
  // form the default path and file name are skipped, and the report is still prepared.
  TFrxForm* module = ExportModule ? ExportModule : Forms().FrxForm.data();
  TReportPreviewForm* preview = PreviewForm ? PreviewForm : Forms().ReportPreviewForm.data();
  if (module) {
    module->SetDefaultPathForExport(ImpExOptions.ExportPath);
    // The identifier and the reading, padded to three digits: 00012345_007.
    module->SetFileNameForExport(FromLibText(FBPInfo._PatID) + QLatin1Char('_') +
                                 QStringLiteral("%1").arg(FNumMeas, 3, 10, QLatin1Char('0')));
  }
  // When preparation fails, neither the preview nor the printer is reached.
  if (!FEngine->PrepareReport()) return;
  TReportForm::PreviewOrPrint(FEngine->Prepared(), !print, preview);
}

}  // namespace pulvo
