#include "link/operation.h"

#include <sfygox/sfygox_types.h>

#include <memory>
#include <new>

#include "link/link_io.h"
#include "link/worker.h"

namespace sfygox {
namespace {

void RunOperation(void* p) {
  std::unique_ptr<OperationWork> work(static_cast<OperationWork*>(p));
  uint8_t finalState;
  BeginLineWatch();
  {
    TProgress progress;
    finalState = StateAfterLineWatch((*work)(progress));
    work.reset();  // whatever the work holds is released before the caller can see the end
  }
  // The final state is written before busy falls: a caller that sees InProgress false reads it.
  CloseOperationState(finalState);
  SetBusyState(0);
}

}  // namespace

bool BeginOperation(std::optional<uint8_t> stateBeforeLaunch, const OperationCheck& check, OperationWork work) {
  if (IsWorkerRunning()) {
    SetWizardState(SFX_BUSY);
    return false;
  }
  if (check) {
    const uint8_t refused = check();
    if (refused != 0) {
      SetWizardState(refused);
      return false;
    }
  }
  OpenOperationState();
  SetBusyState(1);
  SetUserBreakFlag(0);
  if (stateBeforeLaunch) SetWizardState(*stateBeforeLaunch);

  auto* heapWork = new (std::nothrow) OperationWork(std::move(work));
  if (heapWork == nullptr || !StartWorker(RunOperation, heapWork)) {
    delete heapWork;
    CloseOperationState(SFX_NOT_ENOUGH_MEMORY);
    SetBusyState(0);
    return false;
  }
  return true;
}

bool TakeLinkBreak() { return TakeUserBreakFlag() != 0 || WorkerStopRequested(); }

}  // namespace sfygox
