// The start of PulvoCompare: the frame's start-up with the program's own name, settings section and
// forms; no monitor is reached, so the library's Bluetooth and HID transports stay closed.
#pragma once

#include "startup.h"

namespace pulvo::compare {

TStartupServices CompareServices();
TProgramVariant CompareVariant();

}  // namespace pulvo::compare
