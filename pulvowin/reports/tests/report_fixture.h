// What the report tests share: the application, settings in a sandbox, recorded message boxes, and the
// generated records of report_fixtures opened through the device library.
#pragma once

#include "exam/bp_param_manager.h"
#include "report/frx_form.h"
#include "report/pdf_export.h"
#include "report/report_preview_form.h"
#include "report/prepared_report.h"
#include "reports/report_form.h"
#include "tests/frame_fixture.h"
#include "util/codepage.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <QString>
#include <sfygox/sfygox.h>

namespace pulvo::test {

class ReportTest : public SettingsSandbox {
 protected:
  void SetUp() override {
    App();
    SettingsSandbox::SetUp();
    CreateBPParamManager();
  }
  void TearDown() override {
    for (int32_t h : FOpen) FreeKVFFile(h);
    SettingsSandbox::TearDown();
  }

  // Opens a copy of a record written by report_fixtures (a record is open for one user at a time, and
  // tests run side by side); freed when the test ends.
  int32_t Open(const char* name) {
    const QString path = Path("program/") + QString::number(FOpen.size()) + QLatin1Char('_') + QLatin1String(name);
    EXPECT_TRUE(QFile::copy(QStringLiteral(PULVO_REPORT_FIXTURE_DIR "/") + QLatin1String(name), path)) << name;
    const int32_t h = OpenKVFFile(QFile::encodeName(path).constData());
    EXPECT_GT(h, 0) << name << ": status " << int(GetCurrentWizardState());
    if (h > 0) {
      FOpen.push_back(h);
      EvaluateExam(h);
    }
    return h;
  }

  // The texts of every page, page by page.
  static QStringList PageTexts(const report::TPreparedReport& report) {
    QStringList pages;
    for (int i = 0; i < report.PageCount(); ++i) pages << report.PageTexts(i).join(QLatin1Char('\n'));
    return pages;
  }
  static QStringList TemplateNames(const report::TPreparedReport& report) {
    QStringList names;
    for (const report::TPreparedPage& page : report.Pages) names << page.TemplateName;
    return names;
  }

  // The prepared report as a PDF file in the sandbox (and, to look at it, a copy in the folder named by
  // PULVO_REPORT_PDF_DIR when that is set); its path.
  QString PdfOf(const report::TPreparedReport& report, const QString& name) {
    const QString path = Path(QStringLiteral("program/") + name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    EXPECT_TRUE(report::WritePdf(report, file, false, name, QStringLiteral("Pulvo"))) << name.toStdString();
    file.close();
    const QString keep = qEnvironmentVariable("PULVO_REPORT_PDF_DIR");
    if (!keep.isEmpty()) {
      QFile::remove(keep + QLatin1Char('/') + name);
      QFile::copy(path, keep + QLatin1Char('/') + name);
    }
    return path;
  }

  // Runs show (which shows the preview window modally) and, from the preview, exports the report as a
  // PDF without a dialog into the export folder of the settings, as a user's export from the preview
  // does; the file written, empty when none was. The module and window are handed to show's caller.
  QString ExportFromPreview(const std::function<void(TFrxForm&, TReportPreviewForm&)>& show) {
    TFrxForm module;
    TReportPreviewForm preview(&module);
    ImpExOptions.ExportPath = Path(QStringLiteral("program/EXPORT"));
    QDir().mkpath(ImpExOptions.ExportPath);
    QString written;
    QTimer::singleShot(0, &preview, [&] {
      report::TPdfExport& pdf = *module.ExportPDF;
      pdf.ShowDialog = false;
      pdf.OpenAfterExport = false;
      pdf.ShowProgress = false;
      if (pdf.Export(*preview.Preview->Report())) written = pdf.WrittenFile();
      preview.accept();
    });
    show(module, preview);
    const QString keep = qEnvironmentVariable("PULVO_REPORT_PDF_DIR");
    if (!keep.isEmpty() && !written.isEmpty()) {
      QFile::remove(keep + QLatin1Char('/') + QFileInfo(written).fileName());
      QFile::copy(written, keep + QLatin1Char('/') + QFileInfo(written).fileName());
    }
    return written;
  }

  // The standard output of an outside tool.
  static QString RunTool(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000)) return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
  }

  MessageRecorder Boxes;

 private:
  std::vector<int32_t> FOpen;
};

// Reports printed to a recorded printer instead of a real one.
class PrintingReportTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    TReportForm::PrinterNames() = [] { return QStringList{QStringLiteral("Test printer")}; };
    TReportForm::PrintPrepared() = [this](const report::TPreparedReport& report) {
      Printed = report;
      return PrintSucceeds;
    };
  }
  void TearDown() override {
    TReportForm::PrinterNames() = [] { return QStringList(); };
    TReportForm::PrintPrepared() = [](const report::TPreparedReport&) { return false; };
    ReportTest::TearDown();
  }

  // Prints the report (to the recorded printer) and answers the template names of its pages.
  QStringList PrintedPages(TReportForm& form) {
    Printed = report::TPreparedReport();
    form.IsPreview = false;
    form.PreviewForm = nullptr;
    form.ExportModule = nullptr;
    form.PrintOrPreview();
    return TemplateNames(Printed);
  }

  report::TPreparedReport Printed;
  bool PrintSucceeds = true;
};

}  // namespace pulvo::test
