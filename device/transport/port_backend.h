// One byte-serial port, whatever medium carries it. The transport port object owns one backend while a
// port is open; the link never sees a backend.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sfygox {

class PortBackend {
 public:
  virtual ~PortBackend() = default;
  virtual void WriteByte(uint8_t b) = 0;
  // Takes one waiting byte; never waits.
  virtual bool ReadByte(uint8_t& b) = 0;
  // Takes up to max waiting bytes; never waits. Answers how many it took.
  virtual std::size_t ReadBlock(uint8_t* out, std::size_t max) = 0;
  // Writes the bytes as WriteByte writes each.
  virtual void WriteBlock(const uint8_t* data, std::size_t count) = 0;
  virtual bool HasInput() = 0;
  virtual void Purge() = 0;
  virtual void SetDtr(bool on) = 0;
  virtual void SetRts(bool on) = 0;
  virtual bool IsConnected() = 0;
  // The line hung up or its device vanished (a cable pulled, an adapter unplugged, a link dropped): nothing
  // more comes or goes on it until the port is opened afresh.
  virtual bool LineLost() = 0;
  // Sleeps until input waits, the line is lost or the time has passed.
  virtual void WaitForInput(uint32_t ms) = 0;
};

}  // namespace sfygox
