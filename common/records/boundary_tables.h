// Small constant tables that belong with the boundary records: the default port kinds of a device
// search, the file extensions of the importable families, and how each raw-record mark is drawn.
#pragma once

#include <sfygox/sfygox.h>

#include <array>
#include <cstdint>
#include <string_view>

namespace pulvo {

// FTDI, Bluetooth, memory card and USB HID (60): the default of the port-kind setting and filter.
inline constexpr TPortDeviceTypeSet DefaultPortDeviceTypes = static_cast<TPortDeviceTypeSet>(
    SFX_SET_BIT(pdt_FTDI) | SFX_SET_BIT(pdt_BT) | SFX_SET_BIT(pdt_MC) | SFX_SET_BIT(pdt_HID));

// File extension of each TImportType.
extern const std::array<std::string_view, SFX_IMPORTTYPE_COUNT> ImportFileExts;

// A colour with red in the low byte, then green, then blue.
constexpr uint32_t RgbColor(uint8_t red, uint8_t green, uint8_t blue) {
  return static_cast<uint32_t>(red) | static_cast<uint32_t>(green) << 8 | static_cast<uint32_t>(blue) << 16;
}

// How one kind of mark is drawn on a signal.
struct TMarkDef {
  uint32_t Color;
  std::string_view Sign;
};
extern const std::array<TMarkDef, SFX_MARKTYPE_COUNT> MarkDefs;

}  // namespace pulvo
