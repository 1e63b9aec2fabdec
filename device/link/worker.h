// Worker threads of the monitor link: each long monitor operation runs on a detached thread of its own,
// and the library never waits for one - except when it is unloaded or the program ends, when a running
// worker is broken off and waited for, so that no thread runs on in code that is gone.
#pragma once

#include <cstddef>

namespace sfygox {

inline constexpr std::size_t kWorkerStackSize = 65536;

using WorkerRoutine = void (*)(void*);

// Stack size a worker gets for a requested size: at least the system's minimum, and larger when the
// library is built with the address sanitizer, whose frames need far more room.
std::size_t EffectiveWorkerStackSize(std::size_t requested);

// Starts a detached thread running routine(arg) and sets the worker-started flag. False when no thread
// could be made (also while the library is being unloaded); the routine then does not run.
bool StartWorker(WorkerRoutine routine, void* arg, std::size_t stackSize = kWorkerStackSize);

// The worker-started flag (the transport's reopen flag): set by every StartWorker and by the table-driven
// link before each connect; read and cleared by the port's reopen step.
void SetWorkerStartedFlag();
bool TakeWorkerStartedFlag();

// Number of workers still running.
int RunningWorkerCount();

// True while the library is stopping its workers; every wait of the link then ends as a user break.
bool WorkerStopRequested();

// The end routine of the library calls this: breaks the running worker, waits until it has ended, then
// closes the monitor port. Also runs by itself when the program ends.
void StopWorkersForUnload();

}  // namespace sfygox
