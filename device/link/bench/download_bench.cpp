// Downloads a table-driven monitor into a KVF file at a simulated 115200 baud (the simulator paces its
// replies to the line rate) with all raw records - the open (detection, information block, programming,
// directory, texts, state) and the save - and reports the time against what the wire and the monitors'
// own pauses allow for the bytes that hold the recording: the programming block, the directory entries up
// to the first empty one and the pages of the raw records, each page read once as four 512-byte
// quarters, and the commands of the open. A command costs the 200 us pauses before and between its
// request bytes and its status, reply and CRC bytes at 10 bits a byte; the port's 2000 ms wake-up and the
// 5 ms wait for the first connect byte are the open's own pauses. The floor is worked out here from the
// recording as laid out in the simulated memory, not from what the download asked for, so a page read
// twice or one read without need raises the ratio.
//
// Argument: the hours of the recording. 48 hours of a three-channel monitor fill its memory: the readings
// whose raw records no longer fit are kept without them.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "core/handles.h"
#include "core/state.h"
#include "link/link_backend.h"
#include "link/link_options.h"
#include "link/monitor_backend.h"
#include "link/monitor_session.h"
#include "link/programming_records.h"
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
constexpr double kPortWakeSeconds = 2.0;
constexpr double kConnectWaitSeconds = 5e-3;
constexpr double kLinkUpPauseSeconds = 2e-3;
constexpr std::size_t kPage = 2048;
constexpr uint32_t kProgrammingAddress = 4096;
constexpr int kModel = 4;

uint8_t WaitForWorker() {
  while (IsWorkerRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return ReadWizardState();
}

// One table command: request pauses, then status, reply and CRC on the wire.
double CommandSeconds(int payload, int reply) {
  const int requestBytes = 2 + (payload > 0 ? payload + 2 : 0);
  const int answerBytes = 1 + (reply > 0 ? reply + 2 : 0);
  return requestBytes * kPauseSeconds + answerBytes * kByteSeconds;
}
const double kSignatureSeconds = CommandSeconds(0, 226);
const double kQuarterSeconds = CommandSeconds(2, 512);
const double kPageSeconds = 4 * kQuarterSeconds;

// The pages that hold the raw records of the readings that have one.
std::set<std::size_t> RecordPages(const monitorsim::MemoryImage& image) {
  std::set<std::size_t> pages;
  for (const auto& r : image.readings)
    for (std::size_t p = r.rawStart / kPage; r.rawEnd > r.rawStart && p <= (r.rawEnd - 1) / kPage; ++p) pages.insert(p);
  return pages;
}

// The open: the port's wake-up, the connect (the first byte waits in vain, the second is answered), the
// information block for the model byte, the monitoring stop, the information block, the pages of the
// programming block and of the directory up to its first empty entry, the two texts and the state (the
// information block once more).
double OpenFloorSeconds(const monitorsim::MemoryImage& image, uint8_t bankDay) {
  std::set<std::size_t> pages{kProgrammingAddress / kPage};
  const std::size_t entries = image.readings.size() + 1;
  for (uint32_t i = 0; i < entries * 32; ++i)
    pages.insert(monitorsim::EntryDirectoryAddress(kModel, bankDay, i) / kPage);
  return kPortWakeSeconds + kConnectWaitSeconds + 3 * kByteSeconds + kLinkUpPauseSeconds + 3 * kSignatureSeconds +
         CommandSeconds(0, 0) + static_cast<double>(pages.size()) * kPageSeconds + CommandSeconds(0, 512) +
         CommandSeconds(0, 80);
}

int QuarterReads(monitorsim::MonitorModel& m) { return m.stats().tableCommands[3].load(); }

void DownloadWholeMemory(benchmark::State& state) {
  const monitorsim::SimRecording recording = monitorsim::GenerateRecording(0, kModel, static_cast<int>(state.range(0)));
  const monitorsim::MemoryImage image = monitorsim::BuildMemoryImage(recording, {.model = kModel});
  std::size_t rawBytes = 0;
  for (const auto& r : image.readings) rawBytes += r.rawEnd - r.rawStart;
  const std::set<std::size_t> recordPages = RecordPages(image);
  const double openFloor = OpenFloorSeconds(image, recording.prog.day);
  const double saveFloor = static_cast<double>(recordPages.size()) * kPageSeconds;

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

  auto model = std::make_unique<monitorsim::TabledMonitor>(kModel);
  model->LoadImage(image);
  monitorsim::MonitorSim sim(std::move(model));
  sim.SetPaceBaud(static_cast<int>(kBaud));
  SetComPortOverride(kPort, sim.DevicePath());
  sim.Start();
  MonitorBackend& backend = CurrentMonitorBackend();

  for (auto _ : state) {
    std::filesystem::remove(path);
    const int quartersBefore = QuarterReads(sim.model());
    const auto start = std::chrono::steady_clock::now();
    backend.SetInterfaceAndPort(1, kPort);
    backend.BeginOpenMonitor(-1);
    if (WaitForWorker() != 0) {
      state.SkipWithError("the monitor did not open");
      break;
    }
    const auto opened = std::chrono::steady_clock::now();
    const int quartersOpened = QuarterReads(sim.model());
    backend.SaveMonitorDataToFile(path.c_str(), nullptr);
    const uint8_t result = WaitForWorker();
    const auto saved = std::chrono::steady_clock::now();
    if (result != 3) {
      state.SkipWithError("the download failed");
      break;
    }
    const double openSeconds = std::chrono::duration<double>(opened - start).count();
    const double saveSeconds = std::chrono::duration<double>(saved - opened).count();
    state.counters["floor_s"] = openFloor + saveFloor;
    state.counters["ratio"] = (openSeconds + saveSeconds) / (openFloor + saveFloor);
    state.counters["open_ratio"] = openSeconds / openFloor;
    state.counters["save_ratio"] = saveSeconds / saveFloor;
    state.counters["pages_needed"] = static_cast<double>(recordPages.size());
    state.counters["pages_read"] = (QuarterReads(sim.model()) - quartersOpened) / 4.0;
    state.counters["open_pages_read"] = (quartersOpened - quartersBefore) / 4.0;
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
