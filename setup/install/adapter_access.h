// Access to the monitors' USB adapters. The kernel brings the drivers (ftdi_sio for the FTDI
// USB-serial adapters of the monitor cables, usbhid for the HID monitors); what a user lacks is the
// right to open the devices. The suite's udev rule gives it to the user at the machine (the "uaccess"
// tag) for the adapters' USB devices, their serial ports and the HID monitors' raw devices. Only the
// machine's administrator can install it, so a system-wide installation does and a user's own one
// tells what to do.
#pragma once

#include <QString>
#include <optional>

namespace pulvo {

inline constexpr char kAdapterRuleName[] = "70-pulvo-monitors.rules";

// The text of the rule installed on the machine (first of SystemUdevRulesDirs); nothing when none is.
std::optional<QString> InstalledAdapterRule();
// Installs the rule file into the folder (the machine's udev rules folder) and asks udev to apply the
// rules again. False when the file cannot be written.
bool InstallAdapterRule(const QString& ruleFile, const QString& rulesDir);
// Removes the rule from the folder; true when it is gone.
bool RemoveAdapterRule(const QString& rulesDir);

}  // namespace pulvo
