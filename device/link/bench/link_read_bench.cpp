// Reads a 64 KB memory area from the simulated monitor over the table-driven link at a simulated 115200
// baud (the simulator paces its replies to the line rate) and reports the time against the wire limit:
// bytes x 10 bits / baud for the reply data alone. The link's own share is what the time exceeds that by
// beyond the command bytes and the monitor's 200 us byte pauses.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "link/link_io.h"
#include "link/protocol.h"
#include "link/table_link.h"
#include "link/timing.h"
#include "monitor_sim.h"
#include "tabled_monitor.h"
#include "transport/com_ports.h"
#include "transport/port_device.h"

namespace {

using namespace sfygox;

void ReadMemoryArea(benchmark::State& state) {
  const auto bytes = static_cast<std::size_t>(state.range(0));
  const std::size_t quarters = bytes / tabled::kMemoryQuarterSize;
  monitorsim::MonitorSim sim(std::make_unique<monitorsim::TabledMonitor>());
  sim.model().FillMemoryPattern(bytes, 3);
  sim.SetPaceBaud(115200);
  sim.Start();
  SetComPortOverride(200, sim.DevicePath());
  SetCurrentInterface(PortKind::pdt_COM, 200);
  ActiveLinkPauses().portWakeMs = 0;
  if (LinkConnectTabled(true) != link_result::kDone) {
    state.SkipWithError("no connect");
    return;
  }

  std::vector<uint8_t> buffer(tabled::BufferNeed(tabled::kMemoryReadEntry));
  for (auto _ : state) {
    for (std::size_t q = 0; q < quarters; ++q) {
      buffer[0] = static_cast<uint8_t>(q);
      buffer[1] = static_cast<uint8_t>(q >> 8);
      if (LinkTableCommand(tabled::kMemoryReadEntry, buffer, nullptr, 0) != link_result::kDone) {
        state.SkipWithError("read failed");
        return;
      }
    }
  }
  const double wireSeconds = static_cast<double>(bytes) * 10.0 / 115200.0;
  // Per quarter on the wire as well: status byte and CRC (3 bytes) back, code, payload and CRC out with
  // the monitor's 200 us pauses.
  const double protocolSeconds = static_cast<double>(quarters) * (3 * 10.0 / 115200.0 + 6 * 200e-6);
  state.counters["wire_limit_s"] = wireSeconds;
  state.counters["protocol_floor_s"] = wireSeconds + protocolSeconds;
  state.counters["bytes"] = static_cast<double>(bytes);
  CloseCurrentPort();
  ClearComPortOverrides();
  sim.Stop();
}

BENCHMARK(ReadMemoryArea)->Arg(64 * 1024)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
