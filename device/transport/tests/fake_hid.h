// A driver of HID devices for the tests: devices with chosen texts, each optionally bridged to a simulated
// monitor's USB HID interface (the simulator's own report framing), with the calls it received counted.
#pragma once

#include <atomic>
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

  // The device at the index is unplugged (also while another thread uses it): its reads and writes fail
  // from now on, as hidapi's do for a removed device, and it no longer opens.
  void Unplug(std::size_t index) { unplugged_ |= 1u << index; }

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
      if (d.entry.path == path && d.openable && !Unplugged(&d)) {
        ++opens;
        return &d;
      }
    return nullptr;
  }
  void Close(void*) override {}
  int Write(void* device, const uint8_t* report, std::size_t length) override {
    if (Unplugged(device)) return -1;
    ++writes;
    written.emplace_back(report, report + length);
    auto* d = static_cast<Device*>(device);
    return d->gadget != nullptr ? d->gadget->HostWrite(report, length) : static_cast<int>(length);
  }
  int Read(void* device, uint8_t* report, std::size_t length, int timeoutMs) override {
    if (Unplugged(device)) return -1;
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

 private:
  bool Unplugged(void* device) const {
    const auto index = static_cast<std::size_t>(static_cast<Device*>(device) - devices.data());
    return (unplugged_.load() >> index & 1u) != 0;
  }

  std::atomic<uint32_t> unplugged_{0};  // bit n: device n was unplugged
};

}  // namespace sfygox::testing_support
