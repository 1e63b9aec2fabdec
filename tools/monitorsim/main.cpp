// monitorsim: a simulated monitor on a pseudo-terminal. Prints the device path, then serves until
// interrupted. Point the library's COM port map at the path (SFYGOX_COM_PORTS="n=<path>").
//
//   monitorsim [--model 0|2|3|4|5] [--pace BAUD] [--memory BYTES] [--lock BYTE] [--record N] [--hours H]
//              [--measure MS] [--bad-crc QUARTER]
//
// With --record the memory holds the simulator's recording N (0..4), laid out as the model keeps it (--hours
// shortens or lengthens it); otherwise it holds a pattern of --memory bytes. --measure sets how long an
// online measurement takes. --bad-crc (table-driven models) sends the 512-byte memory quarter QUARTER with
// the same wrong CRC every time it is read, as a monitor does whose memory holds a damaged block.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "classic_monitor.h"
#include "memory_image.h"
#include "monitor_sim.h"
#include "sim_protocol.h"
#include "sim_recording.h"
#include "tabled_monitor.h"

int main(int argc, char** argv) {
  int model = 3;
  int pace = -1;
  long memory = 64 * 2048;
  int lock = -1;
  int record = -1;
  int hours = 0;
  int measureMs = 2000;
  int badCrcQuarter = -1;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--model") == 0)
      model = std::atoi(argv[i + 1]);
    else if (std::strcmp(argv[i], "--pace") == 0)
      pace = std::atoi(argv[i + 1]);
    else if (std::strcmp(argv[i], "--memory") == 0)
      memory = std::atol(argv[i + 1]);
    else if (std::strcmp(argv[i], "--lock") == 0)
      lock = static_cast<int>(std::strtol(argv[i + 1], nullptr, 0));
    else if (std::strcmp(argv[i], "--record") == 0)
      record = std::atoi(argv[i + 1]);
    else if (std::strcmp(argv[i], "--hours") == 0)
      hours = std::atoi(argv[i + 1]);
    else if (std::strcmp(argv[i], "--measure") == 0)
      measureMs = std::atoi(argv[i + 1]);
    else if (std::strcmp(argv[i], "--bad-crc") == 0)
      badCrcQuarter = std::atoi(argv[i + 1]);
    else {
      std::fprintf(stderr,
                   "usage: monitorsim [--model 0|2|3|4|5] [--pace BAUD] [--memory BYTES] [--lock BYTE] "
                   "[--record N] [--hours H] [--measure MS] [--bad-crc QUARTER]\n");
      return 2;
    }
  }
  if (model != 0 && (model < 2 || model > 5)) {
    std::fprintf(stderr, "monitorsim: model byte must be 0, 2, 3, 4 or 5\n");
    return 2;
  }

  // Block the stop signals before any thread starts, then wait for one of them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  std::unique_ptr<monitorsim::MonitorModel> monitor;
  if (model <= 2)
    monitor = std::make_unique<monitorsim::ClassicMonitor>(static_cast<uint8_t>(model));
  else
    monitor = std::make_unique<monitorsim::TabledMonitor>(static_cast<uint8_t>(model));
  if (record >= 0 && record < monitorsim::kRecordCount) {
    monitorsim::ImageOptions options;
    options.model = static_cast<uint8_t>(model);
    monitor->LoadImage(
        monitorsim::BuildMemoryImage(monitorsim::GenerateRecording(record, options.model, hours), options));
  } else {
    monitor->FillMemoryPattern(static_cast<std::size_t>(memory > 0 ? memory : 0), 1);
  }
  if (lock >= 0) monitor->SetLockByte(static_cast<uint8_t>(lock));
  monitor->SetMeasurementMs(measureMs);
  if (badCrcQuarter >= 0 && model >= 3) {
    monitor->AddFault({monitorsim::FaultKind::kCorruptCrc, monitorsim::table::kReadQuarter, 1 << 30, badCrcQuarter});
  }

  monitorsim::MonitorSim sim(std::move(monitor));
  sim.SetPaceBaud(pace);
  sim.Start();
  std::printf("%s\n", sim.DevicePath().c_str());
  std::fflush(stdout);

  int signal = 0;
  sigwait(&stopSignals, &signal);
  sim.Stop();
  return 0;
}
