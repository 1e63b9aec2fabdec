// The Bluetooth and HID transport libraries as the programs start and end them, and the Bluetooth device
// search worker.
#include "core/export_support.h"
#include "core/shim.h"
#include "core/state.h"
#include "link/link_backend.h"
#include "link/operation.h"
#include "link/timing.h"
#include "transport/bt_binding.h"
#include "transport/hid_binding.h"
#include "vendal/vdl_binding.h"

namespace sfygox {
namespace {

constexpr int32_t kWordTrue = 0xFFFF;
constexpr uint32_t kSearchPollMs = 10;

}  // namespace

bool16 LinkMonitorBackend::InitBTLib() {
  const uint16_t unavailable = InitBTObjects();
  // The newest generation's SDK reaches its monitors over the same library.
  if (EnsureVdlLib()) Vdl().InitBTLib(BTLibModule());
  return static_cast<bool16>(unavailable);
}

uint8_t LinkMonitorBackend::CloseBTLib() {
  DoneBTObjects();
  return 0;
}

bool16 LinkMonitorBackend::InitHIDLib() {
  const bool bound = BindHIDLib();
  if (bound && IsVdlBound()) Vdl().InitHIDLib(HIDLibModule());
  return ToBool16(bound);
}

uint8_t LinkMonitorBackend::CloseHIDLib() {
  UnbindHIDLib();
  return 0;
}

int32_t LinkMonitorBackend::StartSearchDevices(uint8_t kind) {
  if (kind != pdt_BT) return kWordTrue;
  const bool started = BeginOperation(SFX_SEARCHING, nullptr, [](TProgress&) -> uint8_t {
    SetWizardState(SFX_SEARCHING);
    TBTBPDevicesAPI* devices = BTDevices();
    if (devices == nullptr || !devices->StartDiscoveryProcess()) return SFX_COMMUNICATION_ERROR;
    while (devices->IsDiscoveryProcess()) {
      if (TakeLinkBreak()) devices->TerminateDiscoveryProcess();
      WaitMs(kSearchPollMs);
    }
    return SFX_OK;
  });
  return started ? kWordTrue : 0;
}

}  // namespace sfygox
