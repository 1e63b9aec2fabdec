// The library's one open monitor and what it keeps of it for the callers: the monitor object, its model,
// option-letter, version and revision texts, its lock state and its schedule bounds. Changed only by the
// workers and by calls that refuse to run while a worker runs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "link/monitor_device.h"
#include "link/schedule_bounds.h"
#include "process/meas_process.h"

namespace sfygox {

struct TMonitorSession {
  std::unique_ptr<TMonitorDevice> monitor;
  std::string modelText;      // the caller's _MonTypeShrt, at most 22 characters
  std::string optionLetters;  // at most 12
  std::string versionText;    // the caller's _MonVersion, at most 51
  std::string revisionText;   // the caller's _EmergencyVer, at most 51
  uint8_t lockState = 0;
  TScheduleBounds bounds;
  // The newest reading the online read fetched and its raw record (kept until the next online read).
  TOnlineReading lastOnline;
  std::unique_ptr<TMeasProcess> lastOnlineWave;
};

inline constexpr std::size_t kModelTextWidth = 22;
inline constexpr std::size_t kOptionLettersWidth = 12;
inline constexpr std::size_t kVersionTextWidth = 51;
inline constexpr std::size_t kMonTypeWidth = 74;

TMonitorSession& Session();

// Disposes the monitor object (closing its port), empties the texts, lock state 0, the current programming
// record a copy of the default one and the schedule bounds zero.
void CloseCurrentMonitor();
// The object becomes the current monitor; its bounds and texts are kept.
void AdoptMonitor(std::unique_ptr<TMonitorDevice> monitor);

}  // namespace sfygox
