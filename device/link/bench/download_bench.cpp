// Downloads a table-driven monitor into a KVF file at a simulated 115200 baud (the simulator paces its
// replies to the line rate) with all raw records, and reports the time against what the monitors' own
// pauses and the wire allow: for every table command the simulator answered, the 200 us byte pauses of the
// request and the status, reply and CRC bytes at 10 bits a byte. The ratio is the download's time over
// that floor.
//
// Argument: the hours of the recording. 48 hours of a three-channel monitor fill its memory: the readings
// whose raw records no longer fit are kept without them.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "core/handles.h"
#include "core/state.h"
#include "link/link_backend.h"
#include "link/link_options.h"
#include "link/monitor_backend.h"
#include "link/monitor_session.h"
#include "link/programming_records.h"
#include "link/protocol.h"
#include "link/timing.h"
#include "memory_image.h"
#include "monitor_sim.h"
#include "sim_recording.h"
#include "tabled_monitor.h"
#include "transport/com_ports.h"
#include "transport/port_device.h"

namespace {

using namespace sfygox;

constexpr int kPort = 202;
constexpr double kBaud = 115200;
constexpr double kByteSeconds = 10.0 / kBaud;
constexpr double kPauseSeconds = 200e-6;

uint8_t WaitForWorker() {
  while (IsWorkerRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return ReadWizardState();
}

std::array<int, 21> TableCounts(monitorsim::MonitorModel& m) {
  std::array<int, 21> counts{};
  for (std::size_t i = 0; i < counts.size(); ++i) counts[i] = m.stats().tableCommands[i].load();
  return counts;
}

// What the commands between two counts take at least: their request pauses and their answers on the wire.
double FloorSeconds(const std::array<int, 21>& before, const std::array<int, 21>& after) {
  double seconds = 0;
  for (std::size_t i = 1; i < after.size(); ++i) {
    const auto& e = tabled::kCommands[i];
    const int n = after[i] - before[i];
    const int payload = e.payload > 0 ? e.payload + 2 : 0;
    const int answer = 1 + (e.reply > 0 ? e.reply + 2 : 0);
    seconds += n * ((2 + payload) * kPauseSeconds + answer * kByteSeconds);
  }
  return seconds;
}

void DownloadWholeMemory(benchmark::State& state) {
  const monitorsim::SimRecording recording = monitorsim::GenerateRecording(0, 4, static_cast<int>(state.range(0)));
  const monitorsim::MemoryImage image = monitorsim::BuildMemoryImage(recording, {.model = 4});
  std::size_t rawBytes = 0;
  for (const auto& r : image.readings) rawBytes += r.rawEnd - r.rawStart;

  char folder[] = "/tmp/pulvo-download-bench-XXXXXX";
  if (::mkdtemp(folder) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string path = std::string(folder) + "/bench.kvf";

  ResetSharedState();
  ResetKVFHandleTable();
  ResetLinkOptions();
  ResetProgrammingRecords();
  LinkUnitStart();
  SetWizardState(0);
  Options().loadMode = 1;
  Options().dumpLevel = 0;
  Options().protocolVersions = 4;

  auto model = std::make_unique<monitorsim::TabledMonitor>(4);
  model->LoadImage(image);
  monitorsim::MonitorSim sim(std::move(model));
  sim.SetPaceBaud(static_cast<int>(kBaud));
  SetComPortOverride(kPort, sim.DevicePath());
  sim.Start();
  MonitorBackend& backend = CurrentMonitorBackend();

  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(path);
    backend.SetInterfaceAndPort(1, kPort);
    backend.BeginOpenMonitor(-1);
    if (WaitForWorker() != 0) {
      state.SkipWithError("the monitor did not open");
      break;
    }
    const auto before = TableCounts(sim.model());
    state.ResumeTiming();

    const auto start = std::chrono::steady_clock::now();
    backend.SaveMonitorDataToFile(path.c_str(), nullptr);
    const uint8_t result = WaitForWorker();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (result != 3) {
      state.SkipWithError("the download failed");
      break;
    }
    const double floor = FloorSeconds(before, TableCounts(sim.model()));
    state.counters["floor_s"] = floor;
    state.counters["ratio"] = seconds / floor;
    state.counters["readings"] = static_cast<double>(image.readings.size());
    state.counters["raw_bytes"] = static_cast<double>(rawBytes);
  }

  backend.CloseCurrMonitor();
  CloseCurrentPort();
  ClearComPortOverrides();
  sim.Stop();
  std::filesystem::remove_all(folder);
}

BENCHMARK(DownloadWholeMemory)->Arg(24)->Arg(48)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
