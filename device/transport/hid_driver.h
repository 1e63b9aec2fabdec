// The HID devices of the system as the HID transport needs them: the list of devices with their texts, and
// reports written to and read from an open device. The library's own driver runs over hidapi, bound at run
// time (hid_binding.h); tests put a driver of their own in its place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sfygox {

struct HidDeviceEntry {
  std::string path;  // the system's name of the device, unique while it is attached
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  std::string serial;
  std::string manufacturer;
  std::string product;
};

class HidDriver {
 public:
  virtual ~HidDriver() = default;
  virtual bool Init() = 0;
  virtual void Exit() = 0;
  virtual std::vector<HidDeviceEntry> Enumerate() = 0;
  // An open device, or null.
  virtual void* Open(const std::string& path) = 0;
  virtual void Close(void* device) = 0;
  // One output report; its first byte is the report number (0 for a device without numbered reports).
  // Answers the bytes written, -1 on an error.
  virtual int Write(void* device, const uint8_t* report, std::size_t length) = 0;
  // One input report within the time (0: only what waits); answers its bytes, 0 when none came, -1 on an
  // error.
  virtual int Read(void* device, uint8_t* report, std::size_t length, int timeoutMs) = 0;
};

}  // namespace sfygox
