// How long painting one full signal panel takes: the longest raw record of the 48-hour sample records,
// every sample inside the window, on a panel of a wide screen. Side by side with the floor of the same
// work (one polyline through every sample, no axes, no marks), so that the ratio says what the panel's
// axes, marks and reduction cost; the goal is a frame of 16 ms.
//   signal_paint_benchmark [benchmark options]
#include "controls/signals/plot_chart.h"
#include "controls/signals/signal_panels.h"

#include <sfygox/sfygox.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace pulvo;

constexpr QSize kPanelSize(1600, 420);
constexpr double kGoalMs = 16;

// The 48-hour record and row of the longest raw record of the sample archive.
struct TLongest {
  std::string path;
  int row = 0;
  int samples = 0;
};

// The library opens a file for one user at a time: the benchmark reads copies of its own.
QTemporaryDir& Copies() {
  static QTemporaryDir dir;
  return dir;
}

TLongest FindLongest() {
  TLongest best;
  for (const char* name : {"NPK00003.kvf", "DIP00005.kvf"}) {
    const QString copy = Copies().filePath(QLatin1String(name));
    if (!QFile::exists(copy)) QFile::copy(QStringLiteral(PULVO_SAMPLE_DIR "/") + QLatin1String(name), copy);
    const std::string path = QFile::encodeName(copy).toStdString();
    const int32_t h = ::OpenKVFFile(path.c_str());
    if (h <= 0) continue;
    for (int row = 1; row <= ::GetMeasCount(h); ++row) {
      if (::GetMeasType(h, row) != 1 || ::WaveExist(h, row) == SFX_FALSE) continue;
      const int32_t p = ::OpenMeasProcess(h, row);
      if (p == -1) continue;
      const int n = ::GetNumOfSamples(p);
      if (n > best.samples) best = TLongest{path, row, n};
      ::FreeMeasProcess(p);
    }
    ::FreeKVFFile(h);
  }
  return best;
}

// A shown container with the longest record's reading, its first panel showing the whole record.
struct TScene {
  int32_t file = -1;
  std::unique_ptr<QWidget> host;
  TBPSignalPanels* panels = nullptr;
  TBPSignalPanel* panel = nullptr;
  QImage image;

  explicit TScene(const TLongest& longest) {
    file = ::OpenKVFFile(longest.path.c_str());
    host = std::make_unique<QWidget>();
    host->resize(kPanelSize.width(), kPanelSize.height() + 40);
    panels = new TBPSignalPanels(host.get(), true, file, bpspwmAuto, false);
    host->show();
    for (int i = 1; i < panels->Count(); ++i) panels->GetItems(i)->SetVisible(false);
    panels->ReArrangePanel();
    panels->FillData(longest.row);
    panel = panels->GetItems(0);
    if (panel == nullptr) {
      std::fprintf(stderr, "no signal panel for %s\n", longest.path.c_str());
      std::exit(1);
    }
    panel->SetAxisRange(TPlotAxisId::Bottom, 0, panel->Xarr.back());
    panel->DrawData();
    image = QImage(panel->Chart->size(), QImage::Format_RGB32);
  }
  ~TScene() {
    host.reset();
    if (file > 0) ::FreeKVFFile(file);
  }
};

// Made by main after the application object and gone before it.
std::unique_ptr<TScene> gScene;
TScene& Scene() { return *gScene; }

void BM_PaintFullPanel(benchmark::State& state) {
  TScene& s = Scene();
  for (auto _ : state) {
    s.panel->Chart->render(&s.image);
    benchmark::DoNotOptimize(s.image.constBits());
  }
  state.counters["samples"] = static_cast<double>(s.panel->NumOfSamples());
  state.counters["width_px"] = s.panel->Chart->width();
}
BENCHMARK(BM_PaintFullPanel)->Unit(benchmark::kMillisecond);

// The floor: one polyline through every sample on a white plot of the same size.
void BM_FloorPolylineOfEverySample(benchmark::State& state) {
  TScene& s = Scene();
  const TPlotChart* chart = s.panel->Chart;
  QPolygonF line;
  for (size_t i = 0; i < s.panel->Xarr.size(); ++i)
    line << QPointF(chart->XToPixel(s.panel->Xarr[i]), chart->YToPixel(s.panel->Yarr[i]));
  for (auto _ : state) {
    s.image.fill(Qt::white);
    QPainter p(&s.image);
    p.setPen(QPen(Qt::black, 1));
    p.drawPolyline(line);
    p.end();
    benchmark::DoNotOptimize(s.image.constBits());
  }
}
BENCHMARK(BM_FloorPolylineOfEverySample)->Unit(benchmark::kMillisecond);

// Prints the ratio and the goal after the runs.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const double ms = run.GetAdjustedRealTime() * (run.time_unit == benchmark::kMillisecond ? 1 : 1e-6);
      if (run.benchmark_name().find("PaintFullPanel") != std::string::npos) panel = ms;
      if (run.benchmark_name().find("Floor") != std::string::npos) floor = ms;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    if (panel > 0 && floor > 0)
      std::printf("full panel %.3f ms, floor %.3f ms, ratio %.2f; goal: under %.0f ms: %s\n", panel, floor,
                  panel / floor, kGoalMs, panel < kGoalMs ? "met" : "NOT met");
  }
  double panel = 0, floor = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  const TLongest longest = FindLongest();
  if (longest.samples == 0) {
    std::fprintf(stderr, "no raw record in the 48-hour sample records below %s\n", PULVO_SAMPLE_DIR);
    return 1;
  }
  std::printf("longest raw record: %s row %d, %d samples\n", longest.path.c_str(), longest.row, longest.samples);
  gScene = std::make_unique<TScene>(longest);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  gScene.reset();
  return 0;
}
