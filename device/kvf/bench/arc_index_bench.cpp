// The archive index of a folder of many KVF files against the least any index must do: list the folder and
// read the first 4 KB of every file. Three sides run in turns in every round, all from the page cache:
//  - floor:   readdir, then open, read 4096 bytes and close each file;
//  - build:   the index built from scratch (no index file);
//  - refresh: the index built again over its unchanged index file.
// The ratios are the sums of each side's times over the sum of the floor's.
//   arc_index_benchmark [--arc_files=N] [--arc_folder=DIR] [Google Benchmark options]
// The files (10000 by default, about 70 KB each) are written into a temporary folder, or reused from
// --arc_folder when it already holds them. The peak heap of a build and what the index keeps are reported
// too.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "kvf/arc_index.h"
#include "kvf/byte_order.h"
#include "sample_gen.h"

// ---- heap accounting: every allocation of the process, so a build's peak can be read off ----
namespace {
std::atomic<int64_t> g_live{0};
std::atomic<int64_t> g_peak{0};

void* Counted(std::size_t n) {
  void* p = std::malloc(n == 0 ? 1 : n);
  if (p == nullptr) throw std::bad_alloc();
  const int64_t live = g_live += static_cast<int64_t>(malloc_usable_size(p));
  int64_t peak = g_peak.load();
  while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
  }
  return p;
}
void Uncounted(void* p) {
  if (p == nullptr) return;
  g_live -= static_cast<int64_t>(malloc_usable_size(p));
  std::free(p);
}
}  // namespace

void* operator new(std::size_t n) { return Counted(n); }
void* operator new[](std::size_t n) { return Counted(n); }
void operator delete(void* p) noexcept { Uncounted(p); }
void operator delete[](void* p) noexcept { Uncounted(p); }
void operator delete(void* p, std::size_t) noexcept { Uncounted(p); }
void operator delete[](void* p, std::size_t) noexcept { Uncounted(p); }

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

int g_files = 10000;
std::string g_folder;

// Where this library's writer puts the exam's header: the patient identifier's length byte and text.
constexpr std::size_t kExamPatIdAt = 13645 + 6;

// A folder of n records: a few generated day and two-day records without raw records (the index reads
// nothing of those), copied under names of their own with identifiers of their own.
std::string ArchiveFolder() {
  static const std::string folder = [] {
    std::string dir = g_folder;
    if (dir.empty()) {
      dir = (fs::temp_directory_path() / ("pulvo_arc_bench_" + std::to_string(::getpid()))).string();
      std::atexit([] {
        std::error_code ec;
        fs::remove_all(fs::temp_directory_path() / ("pulvo_arc_bench_" + std::to_string(::getpid())), ec);
      });
    }
    fs::create_directories(dir + "/kvf");
    fs::create_directories(dir + "/index");
    std::vector<std::vector<uint8_t>> sources;
    std::vector<pulvo::samplegen::TProfile> profiles = pulvo::samplegen::ArchiveProfiles();
    for (std::size_t k = 0; k < profiles.size(); ++k) {
      pulvo::samplegen::TProfile p = profiles[k];
      p.model = pulvo::samplegen::TModel::NoRawRecords;
      p.hours = k % 2 == 0 ? 24 : 48;
      const std::string path = dir + "/source.kvf";
      if (pulvo::samplegen::WriteSample(p, path) != 0) std::abort();
      std::FILE* f = std::fopen(path.c_str(), "rb");
      std::vector<uint8_t> bytes(static_cast<std::size_t>(fs::file_size(path)));
      if (f == nullptr || std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
      std::fclose(f);
      fs::remove(path);
      sources.push_back(std::move(bytes));
    }
    for (int i = 0; i < g_files; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "/kvf/A%07d.KVF", i);
      if (fs::exists(dir + name)) continue;
      std::vector<uint8_t> bytes = sources[static_cast<std::size_t>(i) % sources.size()];
      char id[9];
      std::snprintf(id, sizeof id, "B%07d", i % 10000000);
      bytes[kExamPatIdAt] = 8;
      std::memcpy(bytes.data() + kExamPatIdAt + 1, id, 8);
      std::FILE* f = std::fopen((dir + name).c_str(), "wb");
      if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
      std::fclose(f);
    }
    return dir;
  }();
  return folder;
}

// The floor: every file listed, opened, its first 4 KB read, closed.
int64_t ReadFirstBlocks(const std::string& folder) {
  DIR* d = ::opendir(folder.c_str());
  if (d == nullptr) std::abort();
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d)) {
    if (e->d_name[0] != '.') names.emplace_back(e->d_name);
  }
  int64_t bytes = 0;
  static char block[4096];
  for (const std::string& n : names) {
    const int fd = ::openat(::dirfd(d), n.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    const ssize_t r = ::read(fd, block, sizeof block);
    if (r > 0) bytes += r;
    ::close(fd);
  }
  ::closedir(d);
  return bytes;
}

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

void ArchiveIndex(benchmark::State& state) {
  const std::string dir = ArchiveFolder();
  const std::string folder = dir + "/kvf";
  const std::string indexFolder = dir + "/index";
  const std::string indexFile = indexFolder + "/" + sfygox::kArcIndexFileName;
  double floor = 0, build = 0, refresh = 0;
  int64_t peak = 0, kept = 0;
  std::size_t listed = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(ReadFirstBlocks(folder));
    const auto t1 = Clock::now();

    ::unlink(indexFile.c_str());
    const int64_t before = g_live.load();
    g_peak.store(before);
    const auto t2 = Clock::now();
    sfygox::TArcIndex index;
    if (index.Build(folder, indexFolder) != 0) {
      state.SkipWithError("the folder cannot be listed");
      return;
    }
    const auto t3 = Clock::now();
    peak = std::max(peak, g_peak.load() - before);
    kept = g_live.load() - before;
    listed = index.Entry(0)->files.size();

    const auto t4 = Clock::now();
    index.Build(folder, indexFolder);
    const auto t5 = Clock::now();

    floor += Seconds(t0, t1);
    build += Seconds(t2, t3);
    refresh += Seconds(t4, t5);
  }
  state.counters["files"] = static_cast<double>(listed);
  state.counters["floor_ms"] = floor * 1e3 / static_cast<double>(state.iterations());
  state.counters["build_ratio"] = build / floor;
  state.counters["refresh_ratio"] = refresh / floor;
  state.counters["peak_heap_MiB"] = static_cast<double>(peak) / (1 << 20);
  state.counters["index_heap_MiB"] = static_cast<double>(kept) / (1 << 20);
}
BENCHMARK(ArchiveIndex)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    bool ours = false;
    if (std::strncmp(argv[i], "--arc_files=", 12) == 0) {
      g_files = std::max(1, std::atoi(argv[i] + 12));
      ours = true;
    } else if (std::strncmp(argv[i], "--arc_folder=", 13) == 0) {
      g_folder = argv[i] + 13;
      ours = true;
    }
    if (ours) {
      for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
      --argc;
      --i;
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
