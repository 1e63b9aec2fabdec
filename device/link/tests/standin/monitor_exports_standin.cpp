// The monitor-family exports the link's tests call, as thin forwards to the monitor back end, for as long as
// the library's own shims of the family are not in the tree (the tests' CMakeLists.txt leaves this file out
// once they are).
#include <sfygox/sfygox.h>

#include "link/monitor_backend.h"

using sfygox::CurrentMonitorBackend;

SFX_API bool16 BeginOpenMonitor(void) { return CurrentMonitorBackend().BeginOpenMonitor(-1); }
SFX_API bool16 BeginUpdateMonitor(void) { return CurrentMonitorBackend().BeginUpdateMonitor(); }
SFX_API bool16 CloseCurrMonitor(void) { return CurrentMonitorBackend().CloseCurrMonitor(); }
SFX_API bool16 GetCurrentBPInfo(SfxBPInfoLib* rec) { return CurrentMonitorBackend().GetCurrentBPInfo(rec); }
SFX_API bool16 GetCurrentSheduleBND(TSheduleBndLib* rec) { return CurrentMonitorBackend().GetCurrentSheduleBND(rec); }
SFX_API bool16 SaveMonitorDataToFile(const char* path) {
  return CurrentMonitorBackend().SaveMonitorDataToFile(path, nullptr);
}
SFX_API bool16 SaveMonitorDataToFileWithNewPatID(const char* path, const char* id) {
  return CurrentMonitorBackend().SaveMonitorDataToFile(path, id);
}
SFX_API int32_t SetInterfaceAndPort(int32_t kind, int32_t port) {
  return CurrentMonitorBackend().SetInterfaceAndPort(static_cast<uint8_t>(kind), port);
}
SFX_API int32_t IsInterfaceEnable(int32_t kind) {
  return CurrentMonitorBackend().IsInterfaceEnable(static_cast<uint8_t>(kind));
}
