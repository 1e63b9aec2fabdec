// monitorsim: a simulated monitor on a pseudo-terminal. Prints the device path, then serves until
// interrupted. Point the library's COM port map at the path (SFYGOX_COM_PORTS="n=<path>").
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
#include "tool_command.h"

namespace {

constexpr char kUsage[] =
    "usage: monitorsim [--model 0|2|3|4|5] [--pace BAUD] [--memory BYTES] [--lock BYTE] [--record N]\n"
    "                  [--hours H] [--measure MS] [--bad-crc QUARTER]\n"
    "       monitorsim --help\n"
    "Serves a simulated monitor on a pseudo-terminal until interrupted; prints the terminal's path first.\n"
    "  --model     the monitor's model byte (3 unless given)\n"
    "  --pace      bytes paced to this baud rate (0 as fast as they go; the line's own rate unless given)\n"
    "  --memory    the size of the memory pattern held without --record\n"
    "  --lock      the monitor's lock byte\n"
    "  --record    the memory holds the simulator's recording N (0..4), laid out as the model keeps it\n"
    "  --hours     the recording shortened or lengthened to H hours\n"
    "  --measure   how long an online measurement takes\n"
    "  --bad-crc   (models 3 to 5) the 512-byte memory quarter QUARTER is sent with the same wrong CRC every\n"
    "              time it is read, as a monitor does whose memory holds a damaged block\n";

// Each entry keeps the default takesValue, so an option without a value is refused; --help is not
// listed because ToolCommand knows it by itself.
constexpr pulvo::tools::ToolOption kOptions[] = {{"--model"},  {"--pace"},  {"--memory"},  {"--lock"},
                                                 {"--record"}, {"--hours"}, {"--measure"}, {"--bad-crc"}};

}  // namespace

int main(int argc, char** argv) {
  pulvo::tools::ToolCommand command(argc, argv, kOptions);
  const int model = static_cast<int>(command.Number("--model", 3, 0, 5));
  // The fallback -1 lies outside the accepted range, so it can only mean that the option was not
  // given; --lock, --record and --bad-crc rely on the same trick.
  const int pace = static_cast<int>(command.Number("--pace", -1, 0, 4000000));
  const long memory = command.Number("--memory", 64 * 2048, 0, 64L << 20);
  const int lock = static_cast<int>(command.Number("--lock", -1, 0, 255));
  const int record = static_cast<int>(command.Number("--record", -1, 0, monitorsim::kRecordCount - 1));
  const int hours = static_cast<int>(command.Number("--hours", 0, 0, 24 * 10));
  const int measureMs = static_cast<int>(command.Number("--measure", 2000, 0, 3600000));
  const int badCrcQuarter = static_cast<int>(command.Number("--bad-crc", -1, 0, 1 << 20));
  // Number only notes a refusal and lets main go on, so this check and HelpOrRefusal come after
  // the last option is read and before anything is built.
  command.ExpectOperands(0, 0, "");
  if (const auto exit = command.HelpOrRefusal(kUsage)) return *exit;
  // The range 0 to 5 lets 1 through, and the choice by model <= 2 below would make a classic
  // monitor of it.
  if (model == 1) {
    std::fprintf(stderr, "monitorsim: model byte must be 0, 2, 3, 4 or 5\n");
    return 2;
  }

  // Block the stop signals before any thread starts, then wait for one of them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Threads inherit this mask, so a stop signal stays pending until sigwait takes it instead of
  // ending the process by its default action.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  std::unique_ptr<monitorsim::MonitorModel> monitor;
  if (model <= 2)
    monitor = std::make_unique<monitorsim::ClassicMonitor>(static_cast<uint8_t>(model));
  else
    monitor = std::make_unique<monitorsim::TabledMonitor>(static_cast<uint8_t>(model));
  // A recording takes the place of the pattern, so --memory has no effect together with --record.
  if (record >= 0) {
    monitorsim::ImageOptions options;
    options.model = static_cast<uint8_t>(model);
    monitor->LoadImage(
        monitorsim::BuildMemoryImage(monitorsim::GenerateRecording(record, options.model, hours), options));
  } else {
    monitor->FillMemoryPattern(static_cast<std::size_t>(memory), 1);
  }
  if (lock >= 0) monitor->SetLockByte(static_cast<uint8_t>(lock));
  monitor->SetMeasurementMs(measureMs);
  // For models 0 and 2 --bad-crc is accepted but changes nothing.
  if (badCrcQuarter >= 0 && model >= 3) {
    monitor->AddFault({monitorsim::FaultKind::kCorruptCrc, monitorsim::table::kReadQuarter, 1 << 30, badCrcQuarter});
  }

  // The monitor pointer is empty after this move, so all settings of the monitor itself have to be
  // made above.
  monitorsim::MonitorSim sim(std::move(monitor));
  sim.SetPaceBaud(pace);
  sim.Start();
  std::printf("%s\n", sim.DevicePath().c_str());
  // Standard output into a pipe is buffered in blocks; without the flush a program that waits for
  // the path would not see it while the simulator runs.
  std::fflush(stdout);

  int signal = 0;
  // Main sleeps here while the simulator serves; either signal leads to the same orderly stop and
  // exit status 0.
  sigwait(&stopSignals, &signal);
  sim.Stop();
  return 0;
}
