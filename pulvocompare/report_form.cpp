/*
 * Prints or previews the comparison as up to two pages: the hourly charts with the smoothness
 * indices, and the table of parameter changes. The constructor builds a template whose texts are
 * variables in square brackets; when a report is prepared, the engine asks ReportGetValue for each
 * of them, and ParamRowOf works out the numbered ones of the table. The check boxes decide which
 * pages are visible, and the main form supplies the records, indices and pictures. PrepareReport
 * must succeed before the engine's prepared report is shown or printed.
 */
#include "report_form.h"

#include "compare_forms.h"
#include "compare_main_form.h"
#include "compare_settings.h"

#include "exam/bp_param_manager.h"
#include "report/frx_form.h"
#include "report/report_preview_form.h"
#include "reports/report_form.h"
#include "settings/bp_config.h"
#include "ui/about_prog_form.h"
#include "ui/design.h"
#include "ui/dialog_buttons.h"
#include "ui/message_box.h"
#include "util/codepage.h"
#include "util/dates.h"
#include "util/translate.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QVBoxLayout>

namespace pulvo::compare {

using namespace report;

namespace {

// Equals the 210 mm width of an A4 sheet less the left and right margins of 15 mm set in
// BuildTemplate.
constexpr double kBodyWidth = MmToUnits(180);
constexpr double kRowHeight = 19;
constexpr double kParRowHeight = 24;
constexpr double kPicHeight = 160;
constexpr double kSiKindWidth = 60;

// The report's variables of the smoothness indices, in the order of kSmoothnessKinds.
const QString kSmoothnessVariables[] = {QStringLiteral("SISys"), QStringLiteral("SIDia"), QStringLiteral("SIHrt")};

// The parameters of page 2's rows by their number: rows 1..7 by day and night, 11..13 over 24 hours.
struct TRowDef {
  int Row;
  TParamId Param;
  int Kind;
};
// Numbers 8 to 10 are unused. ParamRowOf relies on the gap: taking 10 from a night or 24-hour
// number must land on a row of this table, as 17 does on 7 and 23 on 13.
constexpr TRowDef kRows[] = {{1, piAvgMean, viSYS},  {2, piAvgMean, viDIA}, {3, piHyperTI, viSYS},
                             {4, piHyperTI, viDIA},  {5, piAvgStd, viSYS},  {6, piAvgStd, viDIA},
                             {7, piAvgMean, viHRT},  {11, piCNC, viSYS},    {12, piCNC, viDIA},
                             {13, piAvgMean, viPP}};

TMemoObject* Memo(TObjectList& objects, const QString& name, const QString& text, QRectF rect, double size = 13,
                  bool bold = false, bool framed = false) {
  auto* memo = AddObject<TMemoObject>(objects, name, rect, text);
  memo->Font.Family = QStringLiteral("Arial");
  memo->Font.Size = size;
  memo->Font.Bold = bold;
  if (framed) memo->Frame = TFrameSpec::All(0.5);
  return memo;
}

// The title of a page's header: which two records are compared and whose they are, a line each. A line
// stays whole ("Test 1." never goes to a line of its own); one longer than the box in a language with
// longer words takes a smaller font instead. Its parts are short (identifiers, dates, a 16-character
// name), so the font never shrinks far.
void HeaderTitle(TReportBand& header, const QString& name) {
  // Takes 62 percent of the width, while the institute's box starts at 64 percent, so a long title
  // shrinks before it can run into it.
  TMemoObject* title = Memo(header.Objects, name, QStringLiteral("[PatLogo]"), {0, 0, kBodyWidth * 0.62, 92}, 12, true);
  title->WordWrap = false;
  title->ShrinkToFit = true;
}

void PageFooter(TReportPage& page) {
  // The page name is part of each object name, which keeps the names of the two footers apart.
  TReportBand* footer = page.AddBand(TBandKind::PageFooter, page.Name + QStringLiteral("Footer"), 22);
  Memo(footer->Objects, QStringLiteral("PageNo") + page.Name, QStringLiteral("[Page#]"), {0, 2, 60, 18}, 11);
  Memo(footer->Objects, QStringLiteral("Logo") + page.Name, QStringLiteral("[LOGO]"), {60, 2, kBodyWidth - 60, 18}, 11)
      ->HAlign = THAlign::Right;
}

// A block of page 2: its title, the column heads and the rows of the numbers given.
double ParamBlock(TReportBand& band, double top, const char* title, std::initializer_list<std::pair<int, int>> rows) {
  // The title is itself a variable, such as [DayHours], so its translation is looked up when the
  // report is prepared. Objects of this block carry no name because nothing looks them up later.
  Memo(band.Objects, QString(), QString::fromLatin1(title), {0, top, kBodyWidth, 20}, 14, true);
  top += 22;
  const double w1 = 290, w2 = 195, w3 = kBodyWidth - w1 - w2;
  Memo(band.Objects, QString(), QStringLiteral("[BPParam]"), {0, top, w1, kRowHeight}, 12, true, true);
  Memo(band.Objects, QString(), QStringLiteral("[Diff]"), {w1, top, w2, kRowHeight}, 12, true, true);
  Memo(band.Objects, QString(), QStringLiteral("[Dynamics]"), {w1 + w2, top, w3, kRowHeight}, 12, true, true);
  top += kRowHeight;
  // The first number of a pair picks the parameter's name, the second its values. The pair {1, 11}
  // puts the name Par1 beside Diff11 and Dyn11, the same parameter at night; the name does not
  // depend on the period, so day and night share it.
  for (const auto& [par, diff] : rows) {
    Memo(band.Objects, QString(), QStringLiteral("[Par%1]").arg(par), {0, top, w1, kParRowHeight}, 11, false, true);
    Memo(band.Objects, QString(), QStringLiteral("[Diff%1]").arg(diff), {w1, top, w2, kParRowHeight}, 11, false, true);
    Memo(band.Objects, QString(), QStringLiteral("[Dyn%1]").arg(diff), {w1 + w2, top, w3, kParRowHeight}, 11, false,
         true);
    top += kParRowHeight;
  }
  // Returns where the next block starts. Seven rows take 22 + 19 + 7 * 24 + 10 = 219 units.
  return top + 10;
}

}  // namespace

TFrmReport::TFrmReport(TMainForm* main, QWidget* parent) : QDialog(parent), FMain(main) {
  setObjectName(QStringLiteral("FrmReport"));
  setWindowTitle(TranslateText("Print report"));
  setFont(DesignFont(QStringLiteral("Tahoma"), 11));
  auto* group = new QGroupBox(TranslateText("Report sections"), this);
  CBGraph = new QCheckBox(TranslateText("Graph of Average hourly value"), group);
  CBDynamics = new QCheckBox(TranslateText("Dynamics of parameters"), group);
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(CBGraph);
  groupLayout->addWidget(CBDynamics);
  PrintButton = new QPushButton(TranslateText("Print"), this);
  QHBoxLayout* buttons = DefaultAndCancelButtons(this, N_("Preview"), PreviewButton, CancelButton);
  buttons->insertWidget(1, PrintButton);
  StatusBar = new QStatusBar(this);
  StatusBar->setSizeGripEnabled(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addLayout(buttons);
  layout->addWidget(StatusBar);
  // The clicked signal comes from the user's click and not from setChecked, so Execute has to call
  // UpdatePageCount itself.
  connect(CBGraph, &QCheckBox::clicked, this, &TFrmReport::UpdatePageCount);
  connect(CBDynamics, &QCheckBox::clicked, this, &TFrmReport::UpdatePageCount);
  connect(PreviewButton, &QPushButton::clicked, this, &TFrmReport::PreviewClick);
  connect(PrintButton, &QPushButton::clicked, this, &TFrmReport::PrintClick);
  BuildTemplate();
}

// Defined here, where the template and engine types are complete, as their unique_ptr members need
// for deletion.
TFrmReport::~TFrmReport() = default;

// Lays out both pages once, in the constructor. PrepareReport later finds pages, pictures and
// index names by the names given here, so a renamed object must be renamed there too.
void TFrmReport::BuildTemplate() {
  FTemplate = std::make_unique<TReportTemplate>();
  const QMarginsF margins(15, 10, 15, 10);

  TReportPage* page1 = FTemplate->AddPage(QStringLiteral("Page1"));
  page1->MarginsMm = margins;
  TReportBand* header1 = page1->AddBand(TBandKind::PageHeader, QStringLiteral("Page1Header"), 96);
  HeaderTitle(*header1, QStringLiteral("PatLogo1"));
  Memo(header1->Objects, QStringLiteral("Institute1"), QStringLiteral("[Institute]"),
       {kBodyWidth * 0.64, 0, kBodyWidth * 0.36, 36}, 12, true)->HAlign = THAlign::Right;
  Memo(header1->Objects, QStringLiteral("Addr1"), QStringLiteral("[vrAddr1]"), {kBodyWidth * 0.64, 38, kBodyWidth * 0.36, 18},
       11)->HAlign = THAlign::Right;
  Memo(header1->Objects, QStringLiteral("Addr2"), QStringLiteral("[vrAddr2]"), {kBodyWidth * 0.64, 56, kBodyWidth * 0.36, 18},
       11)->HAlign = THAlign::Right;
  PageFooter(*page1);
  // The height is 5 * 164 + 70 = 890. The pictures end at 816, and the three index lines start at
  // 824, 845 and 866, so the last one ends at 886, inside the band.
  TReportBand* body1 = page1->AddBand(TBandKind::MasterData, QStringLiteral("Page1Body"), 5 * (kPicHeight + 4) + 70);
  for (int i = 0; i < 5; ++i)
    AddObject<TPictureObject>(body1->Objects, QStringLiteral("Pic%1").arg(i + 1),
                              QRectF(0, i * (kPicHeight + 4), kBodyWidth, kPicHeight));
  // Each smoothness index after the name of its value kind, as the window lists them.
  const double siTop = 5 * (kPicHeight + 4) + 4;
  for (int i = 0; i < 3; ++i) {
    const QString variable = kSmoothnessVariables[i];
    const double top = siTop + 21 * i;
    // The "Kind" suffix is how PrepareReport finds this label to hide it when its index is
    // missing.
    Memo(body1->Objects, variable + QStringLiteral("Kind"), TranslateText(kSmoothnessKinds[i].Name), {0, top, kSiKindWidth, 20},
         13, true);
    Memo(body1->Objects, variable, u'[' + variable + u']', {kSiKindWidth, top, kBodyWidth - kSiKindWidth, 20}, 13, true);
  }

  TReportPage* page2 = FTemplate->AddPage(QStringLiteral("Page2"));
  page2->MarginsMm = margins;
  TReportBand* header2 = page2->AddBand(TBandKind::PageHeader, QStringLiteral("Page2Header"), 96);
  HeaderTitle(*header2, QStringLiteral("PatLogo2"));
  Memo(header2->Objects, QStringLiteral("Institute2"), QStringLiteral("[Institute]"),
       {kBodyWidth * 0.64, 0, kBodyWidth * 0.36, 36}, 12, true)->HAlign = THAlign::Right;
  PageFooter(*page2);
  // The height of 900 is provisional; it is replaced below once the blocks have been placed.
  TReportBand* body2 = page2->AddBand(TBandKind::MasterData, QStringLiteral("Page2Body"), 900);
  double top = 0;
  // Each call starts where the one before ended: 0, 219 and 438, with the last block ending at
  // 561.
  top = ParamBlock(*body2, top, "[DayHours]", {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}});
  top = ParamBlock(*body2, top, "[NightHours]", {{1, 11}, {2, 12}, {3, 13}, {4, 14}, {5, 15}, {6, 16}, {7, 17}});
  top = ParamBlock(*body2, top, "[24hours]", {{11, 21}, {12, 22}, {13, 23}});
  Memo(body2->Objects, QStringLiteral("Doctor"), QStringLiteral("[Doctor]"), {0, top + 10, kBodyWidth, 20}, 12);
  Memo(body2->Objects, QStringLiteral("Physician"), QStringLiteral("[Physician]"), {0, top + 32, kBodyWidth, 20}, 12);
  // The physician's line starts at top + 32 and is 20 high, so 4 units stay free under it.
  body2->Height = top + 56;

  FEngine = std::make_unique<TReportEngine>(*FTemplate);
  FEngine->OnGetValue = [this](const QString& name, QVariant& value) {
    // The value is left as the engine passed it. ReportGetValue does not know this name and would
    // replace the page number with an empty text.
    if (name == QLatin1String("Page#")) return;
    value = ReportGetValue(name);
  };
}

// Restores the sections chosen last time, then stays in exec() until the dialog is closed.
void TFrmReport::Execute() {
  CBGraph->setChecked(PulvoCompareSettings().Graph);
  CBDynamics->setChecked(PulvoCompareSettings().ParDynamic);
  UpdatePageCount();
  exec();
}

// Counts one page for each ticked section and locks both output buttons when there is none, so
// neither button can start a report without pages.
void TFrmReport::UpdatePageCount() {
  const int n = (CBGraph->isChecked() ? 1 : 0) + (CBDynamics->isChecked() ? 1 : 0);
  PrintButton->setEnabled(n > 0);
  PreviewButton->setEnabled(n > 0);
  StatusBar->showMessage(n > 0 ? QStringLiteral("  ") + TranslateText("Number of pages") + QStringLiteral(": ") +
                                     QString::number(n)
                               : QStringLiteral("  ") + TranslateText("Nothing to print!"));
}

void TFrmReport::StoreBoxes() {
  PulvoCompareSettings().Graph = CBGraph->isChecked();
  PulvoCompareSettings().ParDynamic = CBDynamics->isChecked();
  SavePulvoCompareSettings(true);
}

// Brings the template up to date with the check boxes and the main form's current data, then runs
// the engine. It reports a failed build itself, so callers need only stop when it returns false.
bool TFrmReport::PrepareReport() {
  FTemplate->FindPage(QStringLiteral("Page1"))->Visible = CBGraph->isChecked();
  FTemplate->FindPage(QStringLiteral("Page2"))->Visible = CBDynamics->isChecked();
  QApplication::setOverrideCursor(Qt::BusyCursor);
  // A kind's name stands only beside its index.
  for (int i = 0; i < 3; ++i)
    if (auto* kind = FTemplate->Find<TMemoObject>(kSmoothnessVariables[i] + QStringLiteral("Kind")))
      kind->Visible = (FMain->Smoothness.*kSmoothnessKinds[i].Index).has_value();
  // The pictures of page 1: the hourly chart's five views.
  if (CBGraph->isChecked()) {
    // The order of the views is the order of the pictures down the page. Each is drawn at the size
    // of its frame, and none is drawn when the page is left out.
    const THourlyView views[5] = {hvSys, hvDia, hvMbp, hvHrt, hvDiff};
    for (int i = 0; i < 5; ++i) {
      auto* pic = FTemplate->Find<TPictureObject>(QStringLiteral("Pic%1").arg(i + 1));
      pic->Picture = FMain->HourlyPicture(views[i], pic->Rect.size());
    }
  }
  const bool prepared = FEngine->PrepareReport();
  // Restored before the message box, so the user does not answer it under a busy cursor.
  QApplication::restoreOverrideCursor();
  if (!prepared) ShowMessageBox(TranslateText("Report building failed"), TranslateText("Warning"), MB_ICONWARNING);
  return prepared;
}

void TFrmReport::PreviewClick() {
  if (PrepareReport()) {
    TCompareForms& forms = CompareForms();
    if (forms.FrxForm) {
      // The export folder and file name, made from both patient IDs, are set before the preview
      // opens, since an export can be started from there.
      forms.FrxForm->SetDefaultPathForExport(ImpExOptions.ExportPath);
      forms.FrxForm->SetFileNameForExport(ReportExportName(FMain->Records.Slot(1).PatID, FMain->Records.Slot(2).PatID));
    }
    if (forms.ReportPreviewForm) {
      forms.ReportPreviewForm->ShowReport(FEngine->Prepared());
    }
    // Here the ticked sections are saved only after a successful build, while PrintClick saves
    // them before building. The dialog closes in either case.
    StoreBoxes();
  }
  accept();
}

void TFrmReport::PrintClick() {
  // PrinterNames() returns a function, and the second pair of brackets calls it; PrintPrepared()
  // below is used in the same way. With no printer the dialog closes without building a report or
  // saving the boxes.
  if (TReportForm::PrinterNames()().isEmpty()) {
    ShowMessageBox(TranslateText("Print error! There is no printer installed! Only export of reports is available."),
                   TranslateText("Warning"), MB_ICONWARNING);
    accept();
    return;
  }
  StoreBoxes();
  // The && keeps the messages apart: after a failed build nothing is sent to the printer, and this
  // warning does not follow the one from PrepareReport.
  if (PrepareReport() && !TReportForm::PrintPrepared()(*FEngine->Prepared()))
    ShowMessageBox(TranslateText("Print error! The printer is not available!"), TranslateText("Warning"), MB_ICONWARNING);
  accept();
}

// ---- Variables -----------------------------------------------------------------------------------------

bool TFrmReport::ParamRowOf(const QString& name, TParamRec& row) {
  // The anchors and the required digits keep out the plain column head "Diff" and names such as
  // "Page1". The pattern is static, so it is built once and not for every variable.
  static const QRegularExpression pattern(QStringLiteral("^(Par|Diff|Dyn)(\\d+)$"));
  const QRegularExpressionMatch match = pattern.match(name);
  if (!match.hasMatch()) return false;
  const QString what = match.captured(1);
  const int number = match.captured(2).toInt();
  // Par1..Par13 name the rows; Diff/Dyn 1..7 are by day, 11..17 by night, 21..23 over 24 hours.
  int rowNumber = number;
  int area = taDAY;
  // Diff5 is row 5 by day, Dyn12 is row 2 at night and Diff23 is row 13 over 24 hours. Par12 keeps
  // its number, because Par numbers are already row numbers.
  if (what != QLatin1String("Par")) {
    if (number >= 21) {
      rowNumber = number - 10;
      area = taALL24;
    } else if (number >= 11) {
      rowNumber = number - 10;
      area = taNight;
    }
  } else if (number >= 11) {
    area = taALL24;
  }
  const TRowDef* def = nullptr;
  for (const TRowDef& r : kRows)
    if (r.Row == rowNumber) def = &r;
  // Numbers without a row end here, for instance Par8 or Diff18, and so does one too large for an
  // int, which toInt turns into 0. The row is not filled in then.
  if (def == nullptr) return false;

  TBPParamManager& catalogue = BPParamManager();
  const int32_t h1 = FMain->GetFHandler(1), h2 = FMain->GetFHandler(2);
  row.ParamName = TBPParamManager::GetParamIDClassName(catalogue.GetParamIDClass(def->Param)) + QStringLiteral(": ") +
                  catalogue.GetParamIDName(def->Param) + u' ' + TBPParamManager::GetValueName(def->Kind);
  const TBPParamValues v1 = catalogue.GetParameterValues(h1, def->Param, static_cast<TValue>(def->Kind), area);
  const TBPParamValues v2 = catalogue.GetParameterValues(h2, def->Param, static_cast<TValue>(def->Kind), area);
  const QString unit = catalogue.GetParameterDimension(def->Param, def->Kind);
  const TParamDiff diff = catalogue.GetParamDiff(v1, v2, def->Param);
  // Reads from the older record to the newer: test 1, the arrow, test 2, each with the unit.
  row.Dynamics = catalogue.ValueToStr(v1) + u' ' + unit + QStringLiteral(" --> ") + catalogue.ValueToStr(v2) + u' ' + unit;
  // These two parameters show their difference without a percent change; the others have it in
  // brackets.
  if (def->Param == piHyperTI || def->Param == piCNC)
    row.DiffValue = diff.Diff + u' ' + unit + u' ' + diff.DiffQual;
  else
    row.DiffValue = diff.Diff + u' ' + unit + QStringLiteral(" (") + diff.DiffPrcnt + QStringLiteral(") ") + diff.DiffQual;
  return true;
}

// Tries the smoothness indices first, then the fixed names, and last the numbered table variables.
// An index that was not calculated gives an empty text, matching its label, which PrepareReport
// hides.
QString TFrmReport::ReportGetValue(const QString& name) {
  const TTestSlot& test1 = FMain->Records.Slot(1);
  const TTestSlot& test2 = FMain->Records.Slot(2);
  for (int i = 0; i < 3; ++i) {
    if (name != kSmoothnessVariables[i]) continue;
    const std::optional<TSmoothness>& value = FMain->Smoothness.*kSmoothnessKinds[i].Index;
    return value ? TranslateText("Smoothness index") + QStringLiteral(": ") + SmoothnessText(value->Index) : QString();
  }
  if (name == QLatin1String("vrAddr1")) return UserInfo.AddrLine1;
  if (name == QLatin1String("vrAddr2")) return UserInfo.AddrLine2;
  // The institute, physician and doctor are taken from the older record, while the patient's name
  // in the title comes from the newer one.
  if (name == QLatin1String("Institute")) return FromLibText(test1.PatData._LPU);
  if (name == QLatin1String("LOGO")) return TAboutProgForm::LogoStr();
  if (name == QLatin1String("Physician"))
    return TranslateText("Physician") + QStringLiteral(": ") + FromLibText(test1.PatData._Physician);
  if (name == QLatin1String("Doctor")) return TranslateText("Doctor") + QStringLiteral(": ") + FromLibText(test1.PatData._Doctor);
  if (name == QLatin1String("DayHours")) return TranslateText("Daytime");
  if (name == QLatin1String("NightHours")) return TranslateText("Nighttime");
  if (name == QLatin1String("24hours")) return TranslateText("24 hour");
  if (name == QLatin1String("BPParam")) return TranslateText("Parameter");
  if (name == QLatin1String("Diff")) return TranslateText("Difference");
  if (name == QLatin1String("Dynamics")) return TranslateText("Dynamics");
  if (name == QLatin1String("Graph")) return TranslateText("Graphs");
  if (name == QLatin1String("PatLogo")) {
    // Makes four lines: a heading, the newer test with its ID and start, the older test likewise,
    // and the patient with today's date.
    return TranslateText("Comparative estimation results of") + u'\n' + TranslateText("ABPM") + QStringLiteral(" \"") +
           test2.PatID + QStringLiteral("\" (") + test2.StartText + QStringLiteral(") - ") + TranslateText("Test 2") +
           u'\n' + TranslateText("and earlier ABPM") + QStringLiteral(" \"") + test1.PatID + QStringLiteral("\" (") +
           test1.StartText + QStringLiteral(") - ") + TranslateText("Test 1") + QStringLiteral(".\n") +
           TranslateText("The patient") + QStringLiteral(": ") + FromLibText(test2.BpInfo._PatName) +
           QStringLiteral("   ") + TranslateText("Date") + QStringLiteral(": ") +
           ShortDateText(QDate::currentDate());
  }
  TParamRec row;
  if (ParamRowOf(name, row)) {
    // One lookup fills all three texts of the row, and the prefix picks the one asked for; what
    // remains after Par and Diff is Dyn.
    if (name.startsWith(QLatin1String("Par"))) return row.ParamName;
    if (name.startsWith(QLatin1String("Diff"))) return row.DiffValue;
    return row.Dynamics;
  }
  // An unknown name prints as nothing instead of stopping the report.
  return QString();
}

}  // namespace pulvo::compare
