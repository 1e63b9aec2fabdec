// How long a whole report of a 48-hour record takes to become a PDF: the record read, every page of this
// report filled and laid out, and the pages drawn into a PDF, beside the floor of drawing the same
// prepared pages only. The goal is a second for the whole report; the benchmark prints its time and
// the ratio to the floor, and judges nothing.
#include "exam/bp_param_manager.h"
#include "report/pdf_export.h"
#include "reports/report_form.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <benchmark/benchmark.h>
#include <sfygox/sfygox.h>

namespace {

using namespace pulvo;

int32_t OpenRecord() {
  static const int32_t h = [] {
    const int32_t handle = OpenKVFFile(QFile::encodeName(QStringLiteral(PULVO_REPORT_FIXTURE_DIR "/full48.kvf")).constData());
    EvaluateExam(handle);
    return handle;
  }();
  return h;
}

// Every page of the full report: statistics and extremes for the record and each day, the readings
// table with the excluded readings, the extended stiffness analysis and three regression pairs.
void SelectFullReport(TReportForm& form) {
  form.FileHandle = OpenRecord();
  form.IsPrint1 = form.IsPrint2 = form.IsPrint3 = form.IsPrint4 = form.IsPrint5 = form.IsPrint6 = true;
  form.IsPrint7 = form.IsPrint8 = form.IsPrint9 = form.IsPrint10 = form.IsPrint11 = form.IsPrint12 = true;
  form.IsPrint13 = form.IsPrint14 = form.IsPrint15 = form.IsPrint16 = form.IsPrint11_Extended = true;
  form.ViewBadMeas = true;
  form.SetCorrXY(viSYS, viDIA, true);
  form.SetCorrXY(viSYS, viHRT, true);
  form.SetCorrXY(viDIA, viHRT, true);
  const uint8_t copies = static_cast<uint8_t>(1 + GetDayCount(form.FileHandle));
  form.SetP3Count(copies);
  form.SetP4Count(copies);
}

// PreparePages leaves the day comparison and the second histogram page out; the whole report has them.
void PrepareWholeReport(TReportForm& form) {
  form.PreparePages();
  form.Template().FindPage(QStringLiteral("Page18"))->Visible = true;
  form.Template().FindPage(QStringLiteral("Page19"))->Visible = true;
}

void BM_Full48HourReportToPdf(benchmark::State& state) {
  int pages = 0;
  for (auto _ : state) {
    TReportForm form;
    SelectFullReport(form);
    PrepareWholeReport(form);
    if (!form.FastReport().PrepareReport()) state.SkipWithError("the report could not be prepared");
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    report::WritePdf(*form.FastReport().Prepared(), buffer, true, QStringLiteral("report"), QStringLiteral("Pulvo"));
    pages = form.FastReport().Prepared()->PageCount();
    benchmark::DoNotOptimize(pdf.size());
  }
  state.counters["pages"] = pages;
  state.counters["goal_ms"] = 1000;
}
BENCHMARK(BM_Full48HourReportToPdf)->Unit(benchmark::kMillisecond);

// The floor: the same prepared pages drawn into a PDF, nothing read or laid out.
void BM_DrawPreparedPagesToPdf(benchmark::State& state) {
  TReportForm form;
  SelectFullReport(form);
  PrepareWholeReport(form);
  form.FastReport().PrepareReport();
  const auto prepared = form.FastReport().Prepared();
  for (auto _ : state) {
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    report::WritePdf(*prepared, buffer, true, QStringLiteral("report"), QStringLiteral("Pulvo"));
    benchmark::DoNotOptimize(pdf.size());
  }
  state.counters["pages"] = prepared->PageCount();
}
BENCHMARK(BM_DrawPreparedPagesToPdf)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  CreateBPParamManager();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  FreeKVFFile(OpenRecord());
  return 0;
}
