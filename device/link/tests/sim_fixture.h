// A simulated monitor on COM port 200 for the link's tests, with the monitors' fixed pauses shortened
// (time-outs stay as they are).
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "classic_monitor.h"
#include "link/link_io.h"
#include "link/protocol.h"
#include "link/timing.h"
#include "monitor_sim.h"
#include "tabled_monitor.h"
#include "transport/com_ports.h"
#include "transport/port_device.h"
#include "transport/tests/test_lock_folder.h"

namespace sfygox {

inline LinkPauses ShortPauses() {
  LinkPauses p;
  p.portWakeMs = 0;
  p.wakeRetryMs = 20;
  p.rewakeMs = 20;
  p.closePauseMs = 5;
  p.tableReconnectMs = 60;  // longer than the simulator's drop of a half-received command
  return p;
}

template <typename Model>
class SimFixture : public ::testing::Test {
 protected:
  static constexpr int kPort = 200;

  void SetUp() override {
    saved_ = ActiveLinkPauses();
    ActiveLinkPauses() = ShortPauses();
    SetComPortOverride(kPort, sim.DevicePath());
    SetCurrentInterface(PortKind::pdt_COM, kPort);
    Link() = LinkFlags{};
    Link().probeBaudIndex = kBaudIndex57600;
    TakeUserBreakFlag();
    sim.Start();
  }
  void TearDown() override {
    CloseCurrentPort();
    Link() = LinkFlags{};
    ClearComPortOverrides();
    ActiveLinkPauses() = saved_;
    TakeUserBreakFlag();
    sim.Stop();
  }

  Model& monitor() { return static_cast<Model&>(sim.model()); }
  monitorsim::Stats& stats() { return sim.model().stats(); }

  // The simulator counts on its own thread: after the link has given up, the last bytes it sent may still
  // be on their way. Waits until the count reaches the expected value and answers the count; the 30 s only
  // bound a count that never comes (a busy machine may keep the simulator's thread waiting a while).
  static int SettledCount(const std::atomic<int>& count, int expected) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (count.load() < expected && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return count.load();
  }

  monitorsim::MonitorSim sim{std::make_unique<Model>()};
  LinkPauses saved_;
};

}  // namespace sfygox
