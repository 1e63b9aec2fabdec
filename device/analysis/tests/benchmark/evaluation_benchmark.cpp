// Time to open and evaluate a monitoring record (also against reading its bytes), and to evaluate one alone.
//   analysis_benchmark [--evaluation_limit_ms=N] [Google Benchmark options]
// With --evaluation_limit_ms the program fails when evaluating the 200-reading record takes N ms of
// processor time or more (mean over the run), so a short run in the test pass guards the evaluation's
// speed on a busy machine too.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <fcntl.h>
#include <unistd.h>

#include "analysis/exam_evaluation.h"
#include "core/file_open.h"
#include "core/handles.h"
#include "exam_builder.h"
#include "kvf/kvf_file.h"
#include "sample_gen.h"

namespace sfygox {
namespace {

namespace fs = std::filesystem;

// A 48-hour record with raw records, extended rows and values, written once per run.
const std::string& RecordWithRawRecords() {
  static const std::string path = [] {
    const fs::path dir = fs::temp_directory_path() / ("pulvo_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    pulvo::samplegen::TProfile p = pulvo::samplegen::ArchiveProfiles()[0];
    p.hours = 48;
    const std::string file = (dir / "BENCH001.kvf").string();
    if (pulvo::samplegen::WriteSample(p, file) != 0) std::abort();
    std::atexit([] { fs::remove_all(fs::temp_directory_path() / ("pulvo_bench_" + std::to_string(::getpid()))); });
    return file;
  }();
  return path;
}

void OpenAndEvaluate(benchmark::State& state) {
  const std::string& path = RecordWithRawRecords();
  int readings = 0;
  for (auto _ : state) {
    uint8_t code = 0;
    auto file = OpenKVFFileObject(path, code);
    auto exam = file ? file->ReadExam() : nullptr;
    if (!exam) {
      state.SkipWithError("the record does not open");
      return;
    }
    Evaluate(*exam);
    benchmark::DoNotOptimize(exam->evaluated);
    readings = exam->rowCount;
  }
  state.counters["rows"] = readings;
}
BENCHMARK(OpenAndEvaluate)->Unit(benchmark::kMillisecond);

// The library's own open of a caller's file (the file object, its exam, the evaluation, a handle) against
// the least any open must do: read the file's bytes (a read loop over the page cache). Both run in turns;
// the ratio is the median of the turns' ratios, so that a change of the machine's load weighs on both
// sides alike (the ratio of the sums is printed too).
void OpenAgainstReading(benchmark::State& state) {
  const std::string& path = RecordWithRawRecords();
  ResetKVFHandleTable();
  std::vector<char> buffer(1 << 16);
  double reading = 0, opening = 0;
  std::vector<double> ratios;
  int64_t bytes = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    bytes = 0;
    for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) bytes += n;
    ::close(fd);
    const auto t1 = std::chrono::steady_clock::now();
    const int32_t h = DoOpenKVFFile(path);
    const auto t2 = std::chrono::steady_clock::now();
    if (h < 0) {
      state.SkipWithError("the record does not open");
      return;
    }
    benchmark::DoNotOptimize(KVFHandles()[h].exam->evaluated);
    KVFHandles().Free(h);
    const double read = std::chrono::duration<double>(t1 - t0).count();
    const double open = std::chrono::duration<double>(t2 - t1).count();
    reading += read;
    opening += open;
    ratios.push_back(open / read);
  }
  std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2), ratios.end());
  state.counters["file_KiB"] = static_cast<double>(bytes) / 1024;
  state.counters["read_us"] = reading * 1e6 / static_cast<double>(state.iterations());
  state.counters["open_us"] = opening * 1e6 / static_cast<double>(state.iterations());
  state.counters["ratio"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
  state.counters["sum_ratio"] = opening / reading;
}
BENCHMARK(OpenAgainstReading)->Unit(benchmark::kMillisecond)->UseRealTime();

// 200 readings every 10 minutes from 08:00, with a daily swing.
std::unique_ptr<TExamData> TwoHundredReadings() {
  testing::TExamBuilder b;
  for (int k = 0; k < 200; ++k) {
    const int t = 480 + 10 * k;
    const int swing = (t / 60 % 24 >= 7 && t / 60 % 24 < 23) ? 12 : -8;
    b.Reading(t, 122 + swing + k % 7, 78 + swing / 2 + k % 5, 68 + k % 9);
  }
  return b.Build();
}

void EvaluateOnly(benchmark::State& state) {
  auto exam = TwoHundredReadings();
  for (auto _ : state) {
    exam->InvalidateEvaluation();
    Evaluate(*exam);
    benchmark::DoNotOptimize(exam->evaluated);
  }
  state.counters["readings"] = exam->validCount;
}
BENCHMARK(EvaluateOnly)->Unit(benchmark::kMicrosecond);

// Keeps the mean processor time of the evaluation-only runs.
class LimitReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.benchmark_name().rfind("EvaluateOnly", 0) == 0 && r.iterations > 0)
        evaluationMs = r.GetAdjustedCPUTime() * 1e3 / benchmark::GetTimeUnitMultiplier(r.time_unit);
    ConsoleReporter::ReportRuns(runs);
  }
  double evaluationMs = -1;
};

}  // namespace
}  // namespace sfygox

int main(int argc, char** argv) {
  double limitMs = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--evaluation_limit_ms=", 22) == 0) {
      limitMs = std::atof(argv[i] + 22);
      for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
      --argc;
      --i;
    }
  }
  benchmark::Initialize(&argc, argv);
  sfygox::LimitReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (limitMs > 0) {
    std::printf("evaluation of 200 readings: %.3f ms (limit %.3f ms)\n", reporter.evaluationMs, limitMs);
    if (reporter.evaluationMs < 0 || reporter.evaluationMs >= limitMs) return 1;
  }
  return 0;
}
