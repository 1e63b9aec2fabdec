// COM port discovery. COM port n is a device path through the COM port map: by default the serial devices
// that the system's device tree (sysfs) shows - ttyS (built-in UARTs), ttyUSB and ttyACM (USB adapters) -
// and, overriding them, the entries set in the library's settings (or the SFYGOX_COM_PORTS environment
// variable, "n=path;n=path", which also lets a program run against the monitor simulator).
//
// Numbering is stable per device family: ttyS<i> is COM(1+i) for i < 64, ttyUSB<i> COM(65+i) and
// ttyACM<i> COM(161+i) for i < 96.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace sfygox {

inline constexpr int kComPortCount = 256;

// Port kind byte: 1 built-in port, 2 FTDI adapter, 3 other USB adapter, 4 software port, 0 other.
enum ComPortKind : uint8_t {
  kComKindOther = 0,
  kComKindBuiltIn = 1,
  kComKindFtdi = 2,
  kComKindUsb = 3,
  kComKindSoftware = 4,
};

// Port probe result.
enum ComProbe : uint8_t { kProbeFree = 0, kProbeInUse = 1, kProbeAbsent = 2 };

using ComPortTable = std::array<uint8_t, kComPortCount>;  // entry n-1 for COMn

struct ComPortAvailability {
  uint8_t present;
  uint8_t free;
};

struct PortStateEntry {
  uint8_t state;
  uint8_t kind;
};

// Fills the kind and present tables from a fresh look at the device tree and the overrides; also
// refreshes the paths that ComPortDevicePath answers.
void ScanComPorts(ComPortTable& kinds, ComPortTable& present);

// 0 free, 1 in use (or the probe failed otherwise), 2 absent. Without a table, the table of the first
// scan since the library was loaded is used.
uint8_t ProbeComPort(int port, const ComPortTable* present);

// count (always 256) and {present, free} of every port, probed through the cached present table.
void BuildComPortTable(int32_t& count, std::array<ComPortAvailability, kComPortCount>& table);

// Forgets the cached present table.
void ResetComPortCache();

// {probe state, kind} of ports 1..256 from a fresh scan; a port of kind FTDI is probed only when
// probeAll is asked (state 2 otherwise). Answers the number of free ports.
int FillPortStates(std::array<PortStateEntry, kComPortCount>& states, bool probeAll);

// Device path of COM n as last scanned (with the overrides), empty when none.
std::string ComPortDevicePath(int port);

// The setting: COM n is the device at path (kind software port). An empty path removes the override.
void SetComPortOverride(int port, const std::string& path);
void ClearComPortOverrides();

// Where the device tree and the device nodes are looked for ("/sys" and "/dev"); tests point them at a
// tree of their own. Ports served by the Bluetooth (rfcomm) and infrared (ircomm) drivers are left out. The
// lock files of the ports below the device nodes' folder are named by their paths there.
void SetComPortRoots(const std::string& sysfsRoot, const std::string& devRoot);

}  // namespace sfygox
