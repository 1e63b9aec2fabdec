// The vascular program's text of a device-library state: "E", the state's number, ": " and the state's
// translated text.
#pragma once

#include <QString>
#include <cstdint>

namespace pulvo {

QString DeviceStateText(uint8_t state);

}  // namespace pulvo
