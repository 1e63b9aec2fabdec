// The report form: turns one open monitoring record into the printed report. It is never shown; it
// carries the report template (pages Page1 to Page19 in their stored order, see report_template.h),
// the data sets that make bands repeat, and the report engine. The caller makes one form per report,
// sets the selection, and either calls PrintOrPreview or PreparePages and prepares and exports the
// report itself.
//
// While the engine prepares the report it asks the form for every bracketed variable of the template
// (FastReportGetValue); the form hands each name to the pages' fill routines in a fixed order, and the
// routines answer from the open record through the device library, the parameter catalogue and the
// analysis tables, writing texts straight into named memos, showing and hiding objects and drawing
// the charts into pictures as they go.
#pragma once

#include "records/lib_records.h"
#include "report/report_engine.h"
#include "settings/settings_records.h"

#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QPicture;

namespace pulvo {

class TBPChart;
class TFrxForm;
class TReportCharts;
class TReportPreviewForm;
class TTextGrid;
struct TParamParsedValue;

enum TReportType { rtExpert, rtSimple };

// A group of report pages: builds its pages into the template and registers their fill routines with
// the form.
class TReportPageModule {
 public:
  virtual ~TReportPageModule() = default;
  // Runs once the pages are chosen, before the report is prepared.
  virtual void BeforePrepare() {}
};

// The names of the fill routines in the order every variable is handed to them.
inline constexpr const char* kFillRoutineOrder[] = {
    "FrxFillHead",   "FrxFillFoot",   "FrxFillPage1",  "FrxFillPage2",  "FrxFillPage3",  "FrxFillPage4",
    "FrxFillPage5",  "FrxFillPage6",  "FrxFillPage7",  "FrxFillPage8",  "FrxFillPage9",  "FrxFillPage11",
    "FrxFillPage10", "FrxFillPage12", "FrxFillPage13", "FrxFillPage14", "FrxFillPage15", "FrxFillPage16",
    "FrxFillPage17", "FrxFillPage19", "FrxFillPage18"};

class TReportForm : public QObject {
  Q_OBJECT
 public:
  explicit TReportForm(QObject* owner = nullptr);
  ~TReportForm() override;

  // ---- Selection, set by the caller ----
  int32_t FileHandle = 0;
  bool IsPreview = false;
  bool IsPrint1 = false, IsPrint2 = false, IsPrint3 = false, IsPrint4 = false, IsPrint5 = false,
       IsPrint6 = false, IsPrint7 = false, IsPrint8 = false, IsPrint9 = false, IsPrint10 = false,
       IsPrint11 = false, IsPrint12 = false, IsPrint13 = false, IsPrint14 = false, IsPrint15 = false,
       IsPrint16 = false;
  bool IsPrint11_Extended = false;
  bool ViewBadMeas = false;
  bool NumCodeCauseAndPosition = false;
  bool IsPrintCorrXY(int x, int y) const;
  void SetCorrXY(int x, int y, bool value);
  uint8_t P3Count() const { return FP3Count; }
  void SetP3Count(uint8_t count) { FP3Count = count; }
  uint8_t P3BeginDayNumber() const { return FP3BeginDayNumber; }
  void SetP3BeginDayNumber(uint8_t day) { FP3BeginDayNumber = day; }
  uint8_t P4Count() const { return FP4Count; }
  void SetP4Count(uint8_t count) { FP4Count = count; }
  uint8_t P4BeginDayNumber() const { return FP4BeginDayNumber; }
  void SetP4BeginDayNumber(uint8_t day) { FP4BeginDayNumber = day; }
  TReportType ReportType() const { return FReportType; }
  void SetReportType(TReportType type) { FReportType = type; }

  // Where the prepared report is shown and exported from (the program's preview window and export
  // module unless a caller sets others).
  TReportPreviewForm* PreviewForm = nullptr;
  TFrxForm* ExportModule = nullptr;
  // The display texts of the patient's base parameters of the examination window showing the record
  // (age, sex, height, weight, arm, circumference, cuff, sleep quality); none: those fields stay empty.
  const std::array<TParamParsedValue, 8>* ParsedValues = nullptr;

  // ---- Making the report ----
  // Reads the record, chooses the pages, prepares the report and shows it in the preview window
  // (IsPreview) or prints it.
  void PrintOrPreview();
  // Reads the record and chooses the pages for an export of the caller's own (no preparing).
  void PreparePages();
  // The report engine (the caller of PreparePages prepares through it).
  report::TReportEngine& FastReport() { return *FEngine; }
  report::TReportTemplate& Template() { return FTemplate; }

  // OnGetValue of the engine: the name to every fill routine in kFillRoutineOrder.
  void FastReportGetValue(const QString& name, QVariant& value);

  // ---- Shared by the pages ----
  // "<period> (<from> - <to>). Number of readings: n" of a time area (0 whole record, 1 day, 2 night,
  // 3 special period) for a day (0 the whole record).
  QString PeriodTitleText(int kind, int day);
  // Every cell of the grid into the memo "Pg<page>Tb<table>R<row>C<col>" (rows and columns from 1);
  // cells without a memo are skipped.
  void GridToReportMemos(int pageNo, int tableNo, bool trim, const TTextGrid& grid);
  // A picture into the picture object of that name, filling it exactly.
  void ChartToReportPicture(const QString& pictureName, std::shared_ptr<const QPicture> picture);
  // A chart drawn into the picture object of that name at exactly its size.
  void ChartToReportPicture(const QString& pictureName, TBPChart& chart);
  // The hidden chart of the template of that name (TReportCharts).
  TBPChart& Chart(const QString& name);
  // The SYS and DIA pressure-load charts into two pictures (the load page and the simple statistics).
  void DrawLoadCharts(const QString& sysPicture, const QString& diaPicture);
  // The memo or object of the template of that name (null when none).
  report::TMemoObject* Memo(const QString& name) const;
  // The text of a memo, when it exists.
  void SetMemoText(const QString& name, const QString& text) const;

  // Registers a page's fill routine under its name (one of kFillRoutineOrder).
  void RegisterFillRoutine(const char* name, std::function<void(const QString&, QVariant&)> routine);

  // The record as read when the report is made.
  TBPInfoLib FBPInfo;
  QString FFullPName;
  QString FShrtPName;
  TPatDataLib FPatData;
  TCalcParamValue FCPVal;
  TAnalyseSettings FAnalyseSettings;

  // The data sets of the template.
  report::TReportDataSet* frxUserDataSet1 = nullptr;
  report::TReportDataSet* frxDSForP3 = nullptr;
  report::TReportDataSet* frxDSForP4 = nullptr;
  report::TReportDataSet* frxUserDataSet2 = nullptr;
  report::TReportDataSet* frxUserDataSet3 = nullptr;

  // How the printer is reached; tests put their own here. PrinterNames lists the installed printers;
  // PrintPrepared prints the prepared report on the default printer and answers false when that failed.
  static std::function<QStringList()>& PrinterNames();
  static std::function<bool(const report::TPreparedReport&)>& PrintPrepared();
  // Prints a prepared report on the default printer; without a printer, or when printing fails, the
  // user is told so in an error box.
  static void PrintOrExplain(const report::TPreparedReport& prepared);
  // Shows a prepared report in the preview window (modally), or prints it as PrintOrExplain does.
  static void PreviewOrPrint(const std::shared_ptr<const report::TPreparedReport>& prepared, bool preview,
                             TReportPreviewForm* window);

  // The colours of the trend pictures (the TRENDSOPT colours, ApplyTrendsOptions).
  TTrendsOptions TrendColors;

 private:
  void ReadRecord();
  void ChoosePages();
  void ApplyTrendsOptions();
  void ShowPage(const char* name, bool show);
  void FastReportEndDoc();
  void PagesBeforePrepare();

  report::TReportTemplate FTemplate;
  std::unique_ptr<report::TReportEngine> FEngine;
  std::unique_ptr<TReportCharts> FCharts;
  std::vector<std::pair<std::string, std::function<void(const QString&, QVariant&)>>> FFillRoutines;
  std::vector<std::unique_ptr<TReportPageModule>> FPages;  // they register their fill routines

  std::array<std::array<bool, 28>, 28> FIsPrintCorrXY{};
  uint8_t FP3Count = 0;
  uint8_t FP3BeginDayNumber = 0;
  uint8_t FP4Count = 0;
  uint8_t FP4BeginDayNumber = 0;
  TReportType FReportType = rtExpert;
};

}  // namespace pulvo
