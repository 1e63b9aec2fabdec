// The simulated monitor's end of the line: the master side of a pseudo-terminal. The library opens the
// slave side (DevicePath) as it would a serial port. Output is paced to a baud rate so that transfers take
// as long as on a real line.
#pragma once

#include <atomic>
#include <mutex>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace monitorsim {

// How a line is set on the library's side.
struct LineSettings {
  int baud = 0;  // 0 unknown
  int dataBits = 8;
  char parity = 'N';  // N, O, E, M, S
  int stopBits = 1;
};

class Wire {
 public:
  Wire();  // throws std::runtime_error when no pseudo-terminal can be made
  ~Wire();
  Wire(const Wire&) = delete;
  Wire& operator=(const Wire&) = delete;

  const std::string& DevicePath() const { return path_; }

  // The next byte from the library within timeoutMs; none on time-out or when stopping.
  std::optional<uint8_t> Read(int timeoutMs);
  // When the byte Read answered last arrived (monotonic nanoseconds; bytes that came together share it).
  uint64_t LastArrivalNs() const { return pendingNs_; }
  void Write(std::span<const uint8_t> bytes);
  void Write(uint8_t b) { Write(std::span<const uint8_t>(&b, 1)); }

  // Bits per second the library set on its side of the line, 0 when unknown.
  int LineBaud() const;
  // The whole line setting of the library's side: the pseudo-terminal's, unless a cable in between told
  // its own (an adapter whose UART the library sets directly).
  LineSettings Line() const;
  void SetCableLine(const std::optional<LineSettings>& line);

  // Pacing of the output: -1 follows the line's baud rate (default), 0 none, a positive value that rate.
  void SetPaceBaud(int baud) { paceBaud_ = baud; }

  void RequestStop() { stop_ = true; }
  bool Stopping() const { return stop_; }

  // The line goes away, as when the USB serial adapter is pulled: the master side is closed, so the
  // library's port is hung up and its device name vanishes. Only once the monitor has stopped serving. The
  // simulator's own (hung-up) slave stays open until the wire is destroyed: while it does, the terminal's
  // number is not given to another pseudo-terminal, so that a library that opens the vanished name again
  // finds nothing there rather than a terminal another program has just made.
  void HangUp();

 private:
  int master_ = -1;
  int slave_ = -1;  // kept open so that the line survives the library's close, and its number reserved
  std::string path_;
  std::vector<uint8_t> pending_;
  std::size_t pendingPos_ = 0;
  uint64_t pendingNs_ = 0;
  mutable std::mutex lineMutex_;
  std::optional<LineSettings> cableLine_;
  std::atomic<int> paceBaud_{-1};
  std::atomic<bool> stop_{false};
  uint64_t nextByteNs_ = 0;
};

}  // namespace monitorsim
