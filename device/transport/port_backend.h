// One byte-serial port, whatever medium carries it. The transport port object owns one backend while a
// port is open; the link never sees a backend.
#pragma once

#include <cstdint>

namespace sfygox {

class PortBackend {
 public:
  virtual ~PortBackend() = default;
  virtual void WriteByte(uint8_t b) = 0;
  // Takes one waiting byte; never waits.
  virtual bool ReadByte(uint8_t& b) = 0;
  virtual bool HasInput() = 0;
  virtual void Purge() = 0;
  virtual void SetDtr(bool on) = 0;
  virtual void SetRts(bool on) = 0;
  virtual bool IsConnected() = 0;
  // Sleeps until input waits or the time has passed.
  virtual void WaitForInput(uint32_t ms) = 0;
};

}  // namespace sfygox
