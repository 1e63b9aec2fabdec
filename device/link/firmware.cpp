/*
 * Holds one process-wide copy, replaced whole, so references handed out earlier show the new
 * values.
 */
#include "link/firmware.h"

namespace sfygox {
namespace {
constinit FirmwareConstants g_firmware = kDefaultFirmwareConstants;
}  // namespace

const FirmwareConstants& ActiveFirmwareConstants() { return g_firmware; }
void SetFirmwareConstants(const FirmwareConstants& values) { g_firmware = values; }

}  // namespace sfygox
