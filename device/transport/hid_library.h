// The HID transport library: the monitors among the system's HID devices, a handle for each that stays the
// same while the library is loaded, and bytes moved to and from a device by its handle.
//
// Report framing. A monitor's USB HID interface carries the bytes of its serial link in reports of 64
// bytes, without report numbers, in both directions: the first byte of a report says how many link bytes
// follow (0 to 63), the bytes come next, and the rest of the report is zero. Bytes from the monitor wait in
// an input buffer of the open device until they are read.
//
// A HID device is taken for a monitor when its manufacturer or product text holds one of the monitor names
// (monitor_names.h; "Pulvo"), case ignored. Its description is three texts of at most 23 characters: the product text, the serial
// number and the manufacturer text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace sfygox {

inline constexpr std::size_t kHidReportSize = 64;
inline constexpr std::size_t kHidReportPayload = kHidReportSize - 1;
inline constexpr std::size_t kHidDescriptionSize = 72;
inline constexpr std::size_t kHidTextWidth = 24;
using THidDescription = std::array<uint8_t, kHidDescriptionSize>;

// The operations the device library relies on, by their library names. Each answers as an unbound library
// would (0, false, -1 ...) while the HID library is not bound.
void HID_UpdateDevices();
int32_t HID_GetDeviceCount();
bool HID_GetDescription(int32_t index, THidDescription& out);
int16_t HID_GetDeviceHandle(int32_t index);
int32_t HID_GetDeviceIndex(int32_t handle);
bool HID_GetDescriptionByHandle(int32_t handle, THidDescription& out);
bool HID_OpenByHandle(int32_t handle);
void HID_CloseByHandle(int32_t handle);
void HID_ClearBufferByHandle(int32_t handle);
int32_t HID_GetInBuffCountByHandle(int32_t handle);
int32_t HID_ReadByHandle(int32_t handle, uint8_t* buffer, int32_t count);
int32_t HID_WriteByHandle(int32_t handle, const uint8_t* buffer, int32_t count);
std::string HID_GetDeviceName(int32_t index);

// Sleeps until bytes wait in the open device's buffer, the device is lost or the time has passed.
void HidWaitForInput(int32_t handle, uint32_t ms);
// Whether a read or write of the open device failed (it was unplugged); false for a device not open.
bool HID_LineLostByHandle(int32_t handle);

// The text at slot 0, 1 or 2 of a description.
std::string HidDescriptionText(const THidDescription& d, int slot);

// Closes every open device and forgets the device list (the handles stay); the binding calls it before the
// library is released.
void CloseAllHidDevices();

}  // namespace sfygox
