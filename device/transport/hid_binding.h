// The binding of the HID library (hidapi, libhidapi-hidraw): loaded by name at run time and resolved entry
// point by entry point, all or none, so that the device library loads and works without it; with it missing
// the HID transport is simply not available. One binding per process, changed only at the program's start
// and end.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "transport/hid_driver.h"

namespace sfygox {

inline constexpr char kHidLibraryName[] = "libhidapi-hidraw.so.0";

// Binds the library: with one bound, true when no module or the same module is given, false for another.
// Otherwise the given module (a handle of the loaded library) or, with none, the library loaded by name;
// every entry point resolved, then the library initialised. A missing entry point frees a module it loaded
// itself and leaves nothing bound.
bool BindHIDLib(void* module = nullptr);
// Ends the library's use and frees the module.
void UnbindHIDLib();
bool HIDLibLoaded();
// The module bound (null unless bound, and for the tests' driver).
void* HIDLibModule();
// The driver of the bound library; null unless bound.
HidDriver* ActiveHidDriver();

// The entry points the binding resolves.
const std::vector<std::string_view>& HidRequiredNames();

// Tests: names are looked up through this function instead of the library (an empty function restores the
// library); or a driver of their own takes the library's place at the next bind (null restores it). Either
// drops the binding first.
void SetHidSymbolLookupForTests(std::function<void*(const char*)> lookup);
void SetHidDriverForTests(HidDriver* driver);

}  // namespace sfygox
