// The programming of an open monitor: the checks of the caller's record against the monitor's bounds, and
// the setup worker that writes it.
#include <string>

#include "core/bpinfo.h"
#include "core/export_support.h"
#include "core/shim.h"
#include "core/state.h"
#include "kvf/prog_rec_boundary.h"
#include "link/link_backend.h"
#include "link/link_options.h"
#include "link/monitor_session.h"
#include "link/operation.h"
#include "link/programming_checks.h"
#include "link/programming_records.h"
#include "link/schedule_bounds.h"

namespace sfygox {
namespace {

constexpr std::size_t kPathWidth = 255;

bool OpenForData(const TMonitorDevice* m) {
  return m != nullptr && (m->OpenKind() == kOpenReading || m->OpenKind() == kOpenProgramming);
}

// The setup worker: the monitor is programmed only when the state is still the one its start left.
uint8_t RunSetupWorker(TProgress& progress) {
  LinkOptions& options = Options();
  const bool closeAfter = options.closeAfterInit;
  options.closeAfterInit = true;
  const uint8_t state = ReadOperationState();  // a call refused meanwhile as busy changes nothing here
  uint8_t result = state;
  TMonitorSession& s = Session();
  if (s.monitor && state == SFX_PROGRAMMING) {
    s.monitor->Setup(&progress);
    result = s.monitor->LastResult() == SFX_OK ? uint8_t{SFX_MONITOR_PROGRAMMED} : s.monitor->LastResult();
  }
  if (closeAfter) CloseCurrentMonitor();
  return result;
}

}  // namespace

bool16 LinkMonitorBackend::SetupMonitor(SfxBPInfoLib* rec, const char* archiveFolder) {
  auto check = [rec, archiveFolder]() -> uint8_t {
    TMonitorSession& s = Session();
    if (!OpenForData(s.monitor.get())) return SFX_NO_MONITOR;
    SetWizardState(SFX_OK);
    if (!CheckBPInfoLib(rec)) return SFX_NULL_ARGUMENT;
    // The checks work on a copy: a refused programming leaves the current programming record as it was.
    // Without additional special intervals (a nil pointer) the record keeps the rows it holds: those the
    // monitor was opened with, which the write then gives back to it.
    TProgRec scratch = CurrentProgRec();
    BPInfoToProgRec(*rec, scratch);
    const TScheduleBounds& b = s.bounds;
    const ScheduleBounds bounds{b.minInterval, b.maxInterval, b.Has(capSpecInterv), b.Has(capStoreAge)};
    const std::string folder = archiveFolder != nullptr ? std::string(archiveFolder).substr(0, kPathWidth) : std::string();
    const uint8_t status = CheckSetup(scratch, bounds, b.Has(capChildMode), archiveFolder != nullptr ? &folder : nullptr);
    if (status != SFX_OK) return status;
    CurrentProgRec() = scratch;
    return 0;
  };
  return ToBool16(BeginOperation(SFX_PROGRAMMING, check, [](TProgress& progress) { return RunSetupWorker(progress); }));
}

}  // namespace sfygox
