/*
 * Turns one open record into a prepared report and shows or prints it. The constructor builds the
 * template and the page modules, whose fill routines are kept by name; while the engine prepares
 * the report, FastReportGetValue passes the variables it asks for to those routines. ReadRecord
 * fills fields such as FBPInfo and FCPVal that the form and its pages share, so it runs before the
 * pages are chosen and prepared.
 */
#include "reports/report_form.h"

#include "exam/text_grid.h"
#include "program_forms.h"
#include "report/frx_form.h"
#include "controls/charts/trend_charts.h"
#include "reports/report_analysis_pages.h"
#include "reports/report_charts.h"
#include "reports/report_graph_pages.h"
#include "reports/report_head_pages.h"
#include "reports/report_minutes.h"
#include "report/report_preview_form.h"
#include "report/report_printing.h"
#include "reports/report_hourly_pages.h"
#include "reports/report_simple_stat_page.h"
#include "reports/report_stat_pages.h"
#include "reports/report_table_page.h"
#include "reports/exam_report_template.h"
#include "settings/bp_config.h"
#include "settings/library_settings.h"
#include "ui/message_box.h"
#include "ui/progress_form.h"
#include "util/codepage.h"
#include "util/library_texts.h"
#include "util/translate.h"

#include <QCoreApplication>
#include <cmath>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QPrinterInfo>
#include <sfygox/sfygox.h>

namespace pulvo {

using namespace report;

std::function<QStringList()>& TReportForm::PrinterNames() { return PrinterNamesHook(); }

std::function<bool(const TPreparedReport&)>& TReportForm::PrintPrepared() { return PrintPreparedHook(); }

TReportForm::TReportForm(QObject* owner) : QObject(owner), FEngine(std::make_unique<TReportEngine>(FTemplate)) {
  frxUserDataSet1 = FTemplate.AddDataSet(QStringLiteral("frxUserDataSet1"));
  // Not in the loop below that gives the other sets one record; ChoosePages sets its count from
  // FP3Count when page 3 of the expert report is chosen.
  frxDSForP3 = FTemplate.AddDataSet(QStringLiteral("frxDSForP3"));
  frxDSForP4 = FTemplate.AddDataSet(QStringLiteral("frxDSForP4"));
  frxUserDataSet2 = FTemplate.AddDataSet(QStringLiteral("frxUserDataSet2"));
  frxUserDataSet3 = FTemplate.AddDataSet(QStringLiteral("frxUserDataSet3"));
  // A user data set of the template holds one record until a fill routine sets its count.
  for (TReportDataSet* set : {frxUserDataSet1, frxDSForP4, frxUserDataSet2, frxUserDataSet3}) set->Count = 1;
  BuildReportTemplate(*this);
  // The order here decides the order of the BeforePrepare calls. The fill routines follow
  // kFillRoutineOrder instead, whatever order they are registered in.
  FPages.push_back(std::make_unique<TReportHeadPages>(*this));
  FPages.push_back(std::make_unique<TReportStatPages>(*this));
  FPages.push_back(std::make_unique<TReportTablePage>(*this));
  FPages.push_back(std::make_unique<TReportSimpleStatPage>(*this));
  FPages.push_back(std::make_unique<TReportHourlyPages>(*this));
  FPages.push_back(std::make_unique<TReportAnalysisPages>(*this));
  FPages.push_back(std::make_unique<TReportGraphPages>(*this));
  FEngine->OnGetValue = [this](const QString& name, QVariant& value) { FastReportGetValue(name, value); };
  FEngine->OnEndDoc = [this] { FastReportEndDoc(); };
  PreviewForm = Forms().ReportPreviewForm;
  ExportModule = Forms().FrxForm;
  TrendColors = UserOptions.Trends;
  // The charts hold a reference to TrendColors, so that member has to be changed in place, as
  // ApplyTrendsOptions does, for charts made later to take the new colours.
  FCharts = std::make_unique<TReportCharts>(TrendColors);
}

// Defined here because the header only declares TReportCharts, and unique_ptr needs the full type
// to delete it.
TReportForm::~TReportForm() = default;

// Indexes run from 0 to 27; anything outside reads as not chosen, and SetCorrXY ignores it. The
// two orders of a pair are separate cells.
bool TReportForm::IsPrintCorrXY(int x, int y) const {
  if (x < 0 || y < 0 || x >= 28 || y >= 28) return false;
  return FIsPrintCorrXY[x][y];
}

void TReportForm::SetCorrXY(int x, int y, bool value) {
  if (x < 0 || y < 0 || x >= 28 || y >= 28) return;
  FIsPrintCorrXY[x][y] = value;
}

// A name that is not in kFillRoutineOrder is stored but never called. Two routines under one name
// both run, in the order of registration.
void TReportForm::RegisterFillRoutine(const char* name, std::function<void(const QString&, QVariant&)> routine) {
  FFillRoutines.emplace_back(name, std::move(routine));
}

void TReportForm::FastReportGetValue(const QString& name, QVariant& value) {
  // A band bound to these data sets always prints its first record, whose fill routine then sets the
  // real count.
  for (TReportDataSet* set : {frxUserDataSet1, frxUserDataSet2, frxUserDataSet3})
    if (set->Count == 0) set->Count = 1;
  // Each routine gets every variable and the same value reference, so it has to leave names it
  // does not know alone, and a later one can overwrite an earlier answer.
  for (const char* routine : kFillRoutineOrder)
    for (auto& [registered, fill] : FFillRoutines)
      if (registered == routine) fill(name, value);
}

void TReportForm::FastReportEndDoc() {
  if (TProgressForm* progress = Forms().ProgressForm) progress->hide();
}

TMemoObject* TReportForm::Memo(const QString& name) const { return FTemplate.Find<TMemoObject>(name); }

void TReportForm::SetMemoText(const QString& name, const QString& text) const {
  if (TMemoObject* memo = Memo(name)) memo->Text = text;
}

// ---- Reading the record and choosing the pages ---------------------------------------------------------

void TReportForm::ReadRecord() {
  // Every page sees the same values whichever asks first: the pulse-wave values a record has not had
  // computed yet are computed now (the file is not written), and the record is evaluated.
  if (!ExtParamsCalculated(FileHandle)) CalcExtParams(FileHandle);
  if (!ExamEvaluated(FileHandle)) EvaluateExam(FileHandle);
  GetMeasInfo(FileHandle, &FBPInfo);
  GetPatData(FileHandle, &FPatData);
  FFullPName = PatientNameText(FileHandle, false);
  FShrtPName = PatientNameText(FileHandle, true);
  // FCPVal is shared: PeriodTitleText overwrites it, so this figure lasts only until the next
  // title is made.
  GetCalcParamValue(FileHandle, piSuccFull, viALL, taALL24, 0, &FCPVal);
}

void TReportForm::ShowPage(const char* name, bool show) {
  if (TReportPage* page = FTemplate.FindPage(QLatin1String(name))) page->Visible = show;
}

void TReportForm::ChoosePages() {
  for (const auto& page : FTemplate.Pages) page->Visible = false;
  // The pages return to their stored order, so a form used twice moves nothing twice.
  SortPagesToStoredOrder(FTemplate);
  if (FReportType == rtExpert) {
    ShowPage("Page1", IsPrint1);
    ShowPage("Page2", IsPrint2);
    ShowPage("Page3", IsPrint3);
    if (IsPrint3) frxDSForP3->Count = FP3Count;
    ShowPage("Page4", IsPrint4);
    if (IsPrint4) frxDSForP4->Count = FP4Count;
    ShowPage("Page5", IsPrint5);
    // From here flag and page numbers part: IsPrint6 shows Page7, IsPrint7 shows Page8 and
    // IsPrint8 shows Page6.
    ShowPage("Page7", IsPrint6);
    ShowPage("Page8", IsPrint7);
    ShowPage("Page6", IsPrint8);
    ShowPage("Page9", IsPrint9);
    // Only pairs in the order of the correlation values count (the earlier value first).
    bool anyPair = false;
    for (int a = 0; a < kCorrValueCount && !anyPair; ++a)
      for (int b = a + 1; b < kCorrValueCount && !anyPair; ++b)
        anyPair = IsPrintCorrXY(CorrValues[a], CorrValues[b]);
    // A pair set only with the later value first does not bring the page; TReportCorrSetupForm
    // sets both orders and so meets the test.
    ShowPage("Page10", IsPrint10 && anyPair);
    ShowPage("Page11", IsPrint11);
    ShowPage("Page12", IsPrint12);
    ShowPage("Page13", IsPrint13);
    ShowPage("Page16", IsPrint14);
    ShowPage("Page17", IsPrint15);
    ShowPage("Page19", IsPrint15);
    ShowPage("Page18", IsPrint16);
  } else {
    // The same flags mean other pages in the simple report: IsPrint2 is Page2 above but Page7
    // here. With IsPrint6 and IsPrint7 both set, Page11 goes to the end first and Page13 then
    // lands behind it.
    ShowPage("Page14", IsPrint1);
    ShowPage("Page7", IsPrint2);
    if (IsPrint2) MovePageAfter(FTemplate, "Page7", "Page14");
    ShowPage("Page15", IsPrint3);
    ShowPage("Page16", IsPrint4);
    ShowPage("Page17", IsPrint5);
    ShowPage("Page19", IsPrint5);
    ShowPage("Page11", IsPrint6);
    if (IsPrint6) MovePageToEnd(FTemplate, "Page11");
    ShowPage("Page13", IsPrint7);
    if (IsPrint7) MovePageToEnd(FTemplate, "Page13");
  }
}

void TReportForm::ApplyTrendsOptions() { TrendColors = UserOptions.Trends; }

void TReportForm::PagesBeforePrepare() {
  for (const auto& page : FPages) page->BeforePrepare();
}

void TReportForm::PrintOrPreview() {
  FAnalyseSettings = UserOptions.Analyse;
  ReadAnalyseSettingsFromFile(FileHandle, FAnalyseSettings);
  ReadRecord();
  ChoosePages();
  PagesBeforePrepare();
  ApplyTrendsOptions();
  if (ExportModule) {
    ExportModule->SetDefaultPathForExport(ImpExOptions.ExportPath);
    ExportModule->SetFileNameForExport(FromLibText(FBPInfo._PatID));
  }
  if (!FEngine->PrepareReport()) return;
  PreviewOrPrint(FEngine->Prepared(), IsPreview, PreviewForm);
}

void TReportForm::PreviewOrPrint(const std::shared_ptr<const TPreparedReport>& prepared, bool preview,
                                 TReportPreviewForm* window) {
  // Printing reads through the pointer, so it must not be null. A preview without a window does
  // nothing.
  if (!preview) {
    PrintOrExplain(*prepared);
    return;
  }
  if (!window) return;
  window->ShowReport(prepared);
}

void TReportForm::PrintOrExplain(const TPreparedReport& prepared) {
  // The list is tested first so that a missing printer and a failed print get different messages.
  if (PrinterNames()().isEmpty()) {
    ShowErrorBox(TranslateText("Print error! There is no printer installed! Only export of reports is available."));
    return;
  }
  if (!PrintPrepared()(prepared)) ShowErrorBox(TranslateText("Print error! The printer is not available!"));
}

void TReportForm::PreparePages() {
  // ChoosePages may turn Page18 and Page19 on through IsPrint16 and IsPrint15, so they are
  // switched off after it. Page17 stays as chosen.
  ReadRecord();
  ChoosePages();
  // Only the first pages of a report are made this way: the day comparison is left out and the
  // histograms bring their first page only.
  ShowPage("Page18", false);
  ShowPage("Page19", false);
  PagesBeforePrepare();
  ApplyTrendsOptions();
}

// ---- Shared routines -------------------------------------------------------------------------------------

QString TReportForm::PeriodTitleText(int kind, int day) {
  QString title;
  QString fromHour, fromMinute, toHour, toMinute;
  const auto range = [&](int from, int to) {
    MinutesToHourMinute(static_cast<int16_t>(from), fromHour, fromMinute);
    MinutesToHourMinute(static_cast<int16_t>(to), toHour, toMinute);
    return QStringLiteral(" (") + fromHour + QLatin1Char(':') + fromMinute + QStringLiteral(" - ") + toHour +
           QLatin1Char(':') + toMinute + QLatin1Char(')');
  };
  switch (kind) {
    case 0:
      title = TranslateText("24/48 hours results");
      break;
    case 1:
      title = TranslateText("Daytime") + range(FBPInfo._ActivePeriodFrom, FBPInfo._ActivePeriodTo);
      break;
    case 2:
      // Night is what the day leaves, one minute off at each end: a day from 420 to 1319 gives a
      // night from 1320 to 419.
      title = TranslateText("Nighttime") + range(FBPInfo._ActivePeriodTo + 1, FBPInfo._ActivePeriodFrom - 1);
      break;
    case 3:
      title = TranslateText("Special period") + range(FBPInfo._SpecialPeriodFrom, FBPInfo._SpecialPeriodTo);
      break;
    default:
      break;
  }
  // The kind picks both the title above and the time area counted here, so the two numberings have
  // to match. A value of 12.5 would print as 12 and 13.5 as 14.
  GetCalcParamValueByDay(FileHandle, day, piNrecTA, viALL, kind, 0, &FCPVal);
  // Counts are the real value rounded to the nearest whole number, halves to the even one.
  return title + QStringLiteral(". ") + TranslateText("Number of readings") + QStringLiteral(": ") +
         QString::number(static_cast<long long>(std::nearbyint(FCPVal._ParamRValue)));
}

void TReportForm::GridToReportMemos(int pageNo, int tableNo, bool trim, const TTextGrid& grid) {
  for (int row = 0; row < grid.RowCount(); ++row) {
    for (int col = 0; col < grid.ColCount(); ++col) {
      // The grid counts from 0 and takes the column first; the memo names count from 1 with the
      // row first. On page 3, table 1, row 0 and column 2 go to Pg3Tb1R1C3.
      TMemoObject* memo = Memo(QStringLiteral("Pg%1Tb%2R%3C%4").arg(pageNo).arg(tableNo).arg(row + 1).arg(col + 1));
      if (!memo) continue;
      memo->Text = trim ? grid.Text(col, row).trimmed() : grid.Text(col, row);
    }
  }
}

void TReportForm::ChartToReportPicture(const QString& pictureName, std::shared_ptr<const QPicture> picture) {
  if (auto* object = FTemplate.Find<TPictureObject>(pictureName)) object->Picture = std::move(picture);
}

void TReportForm::ChartToReportPicture(const QString& pictureName, TBPChart& chart) {
  // The size is the one the object has at this moment, so a later change of its Rect needs a new
  // call.
  if (auto* object = FTemplate.Find<TPictureObject>(pictureName))
    object->Picture = TReportCharts::Picture(chart, object->Rect.size());
}

// A second request for a name gives the same chart, with what was last set on it. FileHandle has
// to be set before the first.
TBPChart& TReportForm::Chart(const QString& name) { return FCharts->Chart(name, FileHandle); }

void TReportForm::DrawLoadCharts(const QString& sysPicture, const QString& diaPicture) {
  TBPChart& sys = Chart(QStringLiteral("FR_SYSQRChart"));
  // Titles and data go in before ChartToReportPicture, which draws the chart as it stands.
  sys.Left().SetTitle(TranslateText(ValueLongNames[viSYS]));
  FillValueLoadChart(FileHandle, sys, viSYS, false);
  ChartToReportPicture(sysPicture, sys);
  TBPChart& dia = Chart(QStringLiteral("FR_DIAQRChart"));
  dia.Left().SetTitle(TranslateText(ValueLongNames[viDIA]));
  dia.Bottom().SetTitle(TranslateText("Time") + QStringLiteral(" (") + TranslateText("Hours") + QLatin1Char(')'));
  FillValueLoadChart(FileHandle, dia, viDIA, false);
  ChartToReportPicture(diaPicture, dia);
}

}  // namespace pulvo
