// The library's shared state values. Worker threads of the monitor link and the caller's thread both
// touch them; each has a mutex of its own, held only around one read, one write or one read-and-clear,
// so no code ever holds two of them and there is no lock order.
#pragma once

#include <cstdint>
#include <mutex>

namespace sfygox {

// Status byte (WizardStateCode): the outcome of the last export call or of the running worker.
// A call refused with 43 because a worker runs shows 43 to its caller but changes nothing else: the
// worker still reads the state as its operation left it (ReadOperationState), and a refusal that comes
// as the worker ends never covers the worker's final state.
void SetWizardState(uint8_t code);
uint8_t ReadWizardState();
// The state as the operation sees it: the last one set by anything but a busy refusal.
uint8_t ReadOperationState();
// The frame of a worker: opened before it is launched, closed with its final state (before busy falls).
void OpenOperationState();
void CloseOperationState(uint8_t finalState);

// Busy state: 0 idle, 1 while a worker thread runs.
void SetBusyState(int32_t value);
bool IsLibraryIdle();
bool IsWorkerRunning();

// User-break flag: set by SetUserBreak, consumed by the first wait loop that sees it.
void SetUserBreakFlag(uint8_t value);
uint8_t TakeUserBreakFlag();  // returns the flag and clears it in the same locked step

// Progress percent of the running operation (0..100), written through TProgress.
int32_t ReadPercentDone();

// Online-data-ready flag: a result of an online reading is waiting.
void SetOnlineDataReady(uint8_t value);
uint8_t ReadOnlineDataReady();

// Progress counter of one worker operation. Setting a total clears the shared percent; setting a
// done count stores min(done, total) * 100 / total into it.
class TProgress {
 public:
  TProgress();
  void SetTotal(int32_t total);
  void SetDone(int32_t done);
  int32_t Total() const { return total_; }
  int32_t Done() const { return done_; }

 private:
  int32_t total_ = 0;
  int32_t done_ = 0;
};

// Resets every shared value to its start value (status 7 "initialising", idle, no break, 0 %, no online data).
void ResetSharedState();

}  // namespace sfygox
