// A driver of HID devices for the tests: devices with chosen texts, each optionally bridged to a simulated
// monitor's USB HID interface (the simulator's own report framing), with the calls it received counted.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "hid_gadget.h"
#include "transport/hid_driver.h"

namespace sfygox::testing_support {

class FakeHid : public HidDriver {
 public:
  struct Device {
    HidDeviceEntry entry;
    monitorsim::HidGadget* gadget = nullptr;  // the monitor behind the device, or none
    bool openable = true;
  };

  std::vector<Device> devices;
  int inits = 0, exits = 0, writes = 0, opens = 0;
  std::vector<std::vector<uint8_t>> written;  // every output report, as given
  std::map<std::string, std::vector<std::vector<uint8_t>>> pending;  // input reports waiting, by path

  static Device Monitor(const std::string& path, const std::string& product, const std::string& serial,
                        monitorsim::HidGadget* gadget = nullptr) {
    Device d;
    d.entry = {path, 0x1234, 0x5678, serial, "Pulvo Medical", product};
    d.gadget = gadget;
    return d;
  }

  bool Init() override {
    ++inits;
    return true;
  }
  void Exit() override { ++exits; }
  std::vector<HidDeviceEntry> Enumerate() override {
    std::vector<HidDeviceEntry> list;
    for (const Device& d : devices) list.push_back(d.entry);
    return list;
  }
  void* Open(const std::string& path) override {
    for (Device& d : devices)
      if (d.entry.path == path && d.openable) {
        ++opens;
        return &d;
      }
    return nullptr;
  }
  void Close(void*) override {}
  int Write(void* device, const uint8_t* report, std::size_t length) override {
    ++writes;
    written.emplace_back(report, report + length);
    auto* d = static_cast<Device*>(device);
    return d->gadget != nullptr ? d->gadget->HostWrite(report, length) : static_cast<int>(length);
  }
  int Read(void* device, uint8_t* report, std::size_t length, int timeoutMs) override {
    auto* d = static_cast<Device*>(device);
    auto& waiting = pending[d->entry.path];
    if (!waiting.empty()) {
      const std::vector<uint8_t> r = waiting.front();
      waiting.erase(waiting.begin());
      std::copy_n(r.begin(), std::min(r.size(), length), report);
      return static_cast<int>(std::min(r.size(), length));
    }
    return d->gadget != nullptr ? d->gadget->HostRead(report, length, timeoutMs) : 0;
  }
};

}  // namespace sfygox::testing_support
