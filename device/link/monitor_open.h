// Opening a monitor: which generations may answer on the selected interface, the detection of the older
// generations over the table-driven and the classic link with a baud-rate search, the model byte of the
// information block and the monitor object it chooses, and the state every failure ends in.
#pragma once

#include <cstdint>
#include <memory>

#include "kvf/prog_rec.h"
#include "link/monitor_device.h"
#include "transport/port_device.h"

namespace sfygox {

class TProgress;

// Probe results.
inline constexpr uint8_t kProbeFound = 1;
inline constexpr uint8_t kProbeNone = 7;
inline constexpr uint8_t kProbeBreak = 8;
// A Bluetooth discovery that could not be stopped after a break.
inline constexpr uint8_t kProbeNoValidAnswer = 6;

// Platform sets: bit n for generation n.
inline constexpr uint8_t kOlderGenerations = 0x0E;
inline constexpr uint8_t kNewestGeneration = 0x10;
inline constexpr uint8_t kAllGenerations = 0x1F;

// The interface the caller selected (SetInterfaceAndPort): kind and port, -1 for any port of the kind.
struct TInterfaceSelection {
  PortKind kind = PortKind::pdt_COM;
  int32_t port = -1;
};
TInterfaceSelection& SelectedInterface();
// The result of the last detection (8 after a user break).
uint8_t LastDetectionResult();

uint8_t PlatformMaskOfInterface();

// Tries the current probe port at its baud rates: 1 found (the link is up), 7 none, 8 user break.
uint8_t ProbeAtBauds();
uint8_t DetectOldGeneration();
// 2 when an older-generation monitor answered, else 0.
uint8_t DetectByMonType();
// Byte 86 of the monitor's information block; 1 read, else the link's answer.
uint8_t ReadModelByte(uint8_t& model);

// The monitor object of a model byte (0, 2, 3, 4, 5), constructed but not opened; null for any other.
std::unique_ptr<TMonitorDevice> NewModelObject(uint8_t modelByte, TProgRec& rec, uint8_t openKind);

// Opens the monitor on the selected interface for reading (kind 1) or programming (kind 2). Answers the
// object, which may carry a non-zero last result (13, 14, 16, 17), or null; state holds the outcome.
std::unique_ptr<TMonitorDevice> CreateMonitorDevice(TProgRec& rec, uint8_t openKind, uint8_t& state,
                                                    TProgress* progress);
// The same for online work, with the initialise flag of the online open.
std::unique_ptr<TMonitorDevice> CreateOnlineMonitorDevice(TProgRec& rec, uint8_t& state, TProgress* progress,
                                                          bool initialise);

}  // namespace sfygox
