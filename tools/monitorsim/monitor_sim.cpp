/*
 * Runs the model's serving loop on one thread; the wire is asked to stop before the join, which
 * waits for that loop to return.
 */
#include "monitor_sim.h"

namespace monitorsim {

MonitorSim::MonitorSim(std::unique_ptr<MonitorModel> model) : model_(std::move(model)) {}

MonitorSim::~MonitorSim() { Stop(); }

void MonitorSim::Start() {
  if (thread_.joinable()) return;
  thread_ = std::thread([this] { model_->Serve(wire_); });
}

void MonitorSim::Stop() {
  wire_.RequestStop();
  if (thread_.joinable()) thread_.join();
}

void MonitorSim::HangUp() {
  Stop();
  wire_.HangUp();
}

}  // namespace monitorsim
