// The names by which the monitors' HID and Bluetooth devices are known (monitor_names.txt, the one list
// from which the build also makes the udev rule that gives the user access to those HID devices).
#pragma once

#include <string_view>

namespace sfygox {

// Whether a device's text (manufacturer, product or Bluetooth name) holds one of the monitor names,
// case ignored.
bool HoldsMonitorName(std::string_view text);

}  // namespace sfygox
