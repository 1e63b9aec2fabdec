// The binding of the FTDI driver library and the few adapter-list routines the monitor link needs: the
// list of attached adapters, the texts of one entry, whether an entry is an adapter of a monitor cable, and
// the count of such adapters.
//
// The driver library is libftdi1, bound by name at run time with a reference count, entry point by entry
// point, so that the device library loads and works where it is missing: a library that lacks a required
// entry point leaves the binding unbound and the FTDI kind of interface unavailable. The library's start
// binds it on first use; nothing unbinds it after that; it stays bound until the process ends.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "transport/ftdi_driver.h"

namespace sfygox {
// Adapter type masks: bit n for type n.
inline constexpr uint16_t kFtMask232R = 0x20;
inline constexpr uint16_t kFtMaskXSeries = 0x200;
inline constexpr uint16_t kFtMaskCables = kFtMask232R | kFtMaskXSeries;

// Sets the reference count to 0 and binds at once.
bool InitFTD2XX();
// The library's start: sets the reference count to 0 and leaves the binding to the first call below that
// needs it, which then binds exactly as InitFTD2XX would have, so that a program that never talks to an
// adapter does not load the driver library (and libusb with it) at all.
void StartFTD2XX();
// True when bound; a second call only counts up.
bool LoadFTD2XX();
// Drops one reference; the last one unbinds.
void UnloadFTD2XX();
bool FTD2XXLoaded();

// The driver in use: a test's driver when one is set, else the libftdi driver while bound; null otherwise.
FtdiDriver* ActiveFtdiDriver();

// The entry points the binding needs, and the one it takes when present.
const std::vector<std::string_view>& FtdiRequiredNames();
inline constexpr std::string_view kFtdiOptionalName = "ftdi_get_library_version";
// The bound library's version text, empty when unbound or when the library does not tell it.
std::string FtdiLibraryVersion();

// Tests: names are looked up through this function instead of the library (an empty function restores the
// library); and a driver of their own takes the adapters' place (null restores the library's).
void SetFtdiSymbolLookupForTests(std::function<void*(const char*)> lookup);
void SetFtdiDriverForTests(FtdiDriver* driver);

// The adapter list; 0 and an empty list when nothing is bound or the look fails.
uint32_t GetFTDeviceList(std::vector<FtDeviceInfo>& list);
std::string FTDeviceDescription(const FtDeviceInfo& entry);
std::string FTDeviceSerial(const FtDeviceInfo& entry);
// The description, trimmed and upper-cased, is not empty and occurs in the supported descriptions (those
// the cables' adapters carry: "FT232R USB UART; FT230X Basic UART", from the one list of adapters,
// monitor_adapters.txt, from which the udev rule and the driver's look for adapters come too).
bool IsSupportedFTAdapter(std::string_view description);
// The entry's type is at most 9 with its bit in the mask, and its description is a supported one.
bool FTDeviceMatchesPlatforms(const FtDeviceInfo& entry, uint16_t typeMask);
uint32_t CountFTDevices(uint16_t typeMask);

}  // namespace sfygox
