// Start and end of the library: the start routine runs once when the library is loaded, before the first
// export call; the end routine runs once when it is unloaded and frees every handle still open.
#include "core/codepage.h"
#include "core/handles.h"
#include "core/state.h"
#include "kvf/arc_index.h"
#include "link/link_backend.h"
#include "link/link_options.h"
#include "link/programming_records.h"
#include "link/worker.h"

namespace sfygox {
namespace {

constinit bool g_started = false;
constinit bool g_ended = false;

__attribute__((constructor)) void LibraryStart() {
  if (g_started) return;
  g_started = true;

  CreateArcIndex();
  // The cosinor angular frequency is a compile-time constant of the analysis; no stream types need registering.
  // The port helpers mark all 256 COM port numbers eligible and release the USB-serial binding here (link).

  // Shared state.
  // The link's session globals (SDK binding) are set here (link).
  ResetLinkOptions();
  LinkUnitStart();
  ResetTextOptions();
  ResetSharedState();  // status 7 until the start ends; idle, no user break, no online data
  ResetProgrammingRecords();
  ResetProcessHandleTable();

  // The cached COM port table is forgotten here (link).
  ResetKVFHandleTable();

  SetWizardState(0);
}

__attribute__((destructor)) void LibraryEnd() {
  if (!g_started || g_ended) return;
  g_ended = true;
  StopWorkersForUnload();  // a running worker is broken off and waited for before its objects go
  LinkUnitEnd();
  FreeAllHandles();
  DisposeArcIndex();
}

}  // namespace
}  // namespace sfygox
