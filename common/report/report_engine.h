// The band engine: prepares a report template into output pages.
//
// Before a band (or the objects placed on a page, or a page header or footer) is laid out, the engine
// asks OnGetValue for every bracketed variable of its visible objects, once per name and in the order
// the objects hold them. The program answers with the value and may, while it answers, change any
// object of the template (text, visibility, position, size, picture), the band's height, or a data
// set's count: the band is laid out from the template as it stands after the last answer, so each copy
// of a repeated band gets its own content. "[Page#]" is the engine's own: the output page number.
#pragma once

#include "report/prepared_report.h"
#include "report/report_template.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace pulvo::report {

class TPrepareRun;

// The width the engine lays a one-line text out in, in units (the metrics of its layout device).
double ReportTextWidth(const TFontSpec& font, const QString& text);

// The widths of a table's columns with each column as wide as the widest of its one-line texts needs
// (texts[c], drawn in font with the cells' padding on both sides); the room comes from the column
// flexible (one whose texts wrap), so that the table keeps its width.
std::vector<double> FitColumnWidths(std::vector<double> widths, const std::vector<QStringList>& texts,
                                    const TFontSpec& font, double padding, std::size_t flexible);

class TReportEngine {
 public:
  // The value of one variable; the engine passes an empty value, which prints as an empty text when
  // the handler leaves it alone.
  using ValueHandler = std::function<void(const QString& name, QVariant& value)>;

  explicit TReportEngine(TReportTemplate& reportTemplate) : FTemplate(reportTemplate) {}

  ValueHandler OnGetValue;
  // Called once when the document is complete (before PrepareReport returns true).
  std::function<void()> OnEndDoc;

  // Prepares every visible page of the template, replacing the last prepared report. False when a
  // fill routine failed (an exception) or nothing was printed; the last prepared report is then empty.
  bool PrepareReport();

  // The last prepared report; shared so that a preview can keep it after the engine is gone.
  std::shared_ptr<const TPreparedReport> Prepared() const { return FPrepared; }
  // The text of the failure of the last PrepareReport, empty after success.
  const QString& LastError() const { return FLastError; }
  // While preparing: the number of the output page being filled (from 1).
  int CurrentPageNumber() const { return FCurrentPage; }

  // Only while a page's OnManualBuild runs (elsewhere they do nothing): prints a band of that page at
  // the current position (its variables answered first, a new page started when it does not fit, its
  // child band after it), and ends the current output page and opens the next one.
  void ShowBand(TReportBand& band);
  void NewPage();

  TReportTemplate& Template() { return FTemplate; }

 private:
  friend class TPrepareRun;
  TReportTemplate& FTemplate;
  TPrepareRun* FRun = nullptr;
  std::shared_ptr<const TPreparedReport> FPrepared = std::make_shared<TPreparedReport>();
  QString FLastError;
  int FCurrentPage = 0;
};

// The bracketed names of a text in order of appearance, each once.
QStringList VariableNames(const QString& text);
// The text with every bracketed name replaced by its value (a name without a value by the empty text).
QString SubstituteVariables(const QString& text, const std::function<QString(const QString&)>& value);

}  // namespace pulvo::report
