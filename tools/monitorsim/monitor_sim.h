// A simulated monitor serving on its own thread: the pseudo-terminal, the model, and start/stop.
#pragma once

#include <memory>
#include <string>
#include <thread>

#include "monitor_model.h"
#include "wire.h"

namespace monitorsim {

class MonitorSim {
 public:
  explicit MonitorSim(std::unique_ptr<MonitorModel> model);
  ~MonitorSim();
  MonitorSim(const MonitorSim&) = delete;
  MonitorSim& operator=(const MonitorSim&) = delete;

  const std::string& DevicePath() const { return wire_.DevicePath(); }
  // -1 paces output at the line's baud rate (default), 0 sends at once, a positive value at that rate.
  void SetPaceBaud(int baud) { wire_.SetPaceBaud(baud); }

  void Start();
  void Stop();
  // The monitor stops serving and its line goes away under the library (Wire::HangUp).
  void HangUp();

  MonitorModel& model() { return *model_; }
  Wire& wire() { return wire_; }

 private:
  Wire wire_;
  std::unique_ptr<MonitorModel> model_;
  std::thread thread_;
};

}  // namespace monitorsim
