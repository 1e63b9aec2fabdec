/*
 * Starts detached threads and keeps a count of them under a mutex, since detached threads cannot
 * be joined. The trampoline takes its thread off the count when the routine returns, and the stop
 * routine waits for zero before it closes the port. The stop flag refuses new starts meanwhile and
 * is cleared at the end, so workers can be started again afterwards.
 */
#include "link/worker.h"

#include <limits.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <new>

#include "core/state.h"
#include "transport/port_device.h"

#if defined(__SANITIZE_ADDRESS__) || defined(SFYGOX_SANITIZED)
#define SFYGOX_ASAN_STACKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SFYGOX_ASAN_STACKS 1
#endif
#endif

namespace sfygox {
namespace {

constinit pthread_mutex_t g_mutex = PTHREAD_MUTEX_INITIALIZER;
constinit pthread_cond_t g_ended = PTHREAD_COND_INITIALIZER;
constinit int g_running = 0;
constinit std::atomic<bool> g_stopping{false};
constinit std::atomic<bool> g_workerStarted{false};

struct Launch {
  WorkerRoutine routine;
  void* arg;
};

void* Trampoline(void* p) {
  const Launch launch = *static_cast<Launch*>(p);
  delete static_cast<Launch*>(p);
  // The routine has to return normally: leaving through pthread_exit would skip the count below
  // and the stop would wait forever.
  launch.routine(launch.arg);
  pthread_mutex_lock(&g_mutex);
  --g_running;
  pthread_cond_broadcast(&g_ended);
  pthread_mutex_unlock(&g_mutex);
  return nullptr;
}

// Stops the workers when the program ends (its destructor runs at exit, or when the shared library is
// unloaded), in case the end routine did not do it first.
struct StopAtExit {
  ~StopAtExit() { StopWorkersForUnload(); }
};

}  // namespace

std::size_t EffectiveWorkerStackSize(std::size_t requested) {
  std::size_t size = std::max(requested, static_cast<std::size_t>(PTHREAD_STACK_MIN));
#ifdef SFYGOX_ASAN_STACKS
  // The default request of 65536 bytes times 16 is exactly the 1 MiB floor; smaller requests are
  // raised to it.
  size = std::max<std::size_t>(size * 16, 1u << 20);
#endif
  return size;
}

bool StartWorker(WorkerRoutine routine, void* arg, std::size_t stackSize) {
  CurrentPort();  // made first, so that it still exists when the stop at exit closes it
  // Statics are destroyed in reverse order of construction, so this line must stay below the port
  // call.
  static StopAtExit stopAtExit;
  if (g_stopping.load()) return false;
  auto* launch = new (std::nothrow) Launch{routine, arg};
  if (launch == nullptr) return false;

  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) {
    delete launch;
    return false;
  }
  pthread_attr_setstacksize(&attr, EffectiveWorkerStackSize(stackSize));
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);

  pthread_mutex_lock(&g_mutex);
  // Counted before the thread exists, because a short routine may finish and count itself down
  // before pthread_create returns.
  ++g_running;
  pthread_mutex_unlock(&g_mutex);

  pthread_t thread;
  const int rc = pthread_create(&thread, &attr, Trampoline, launch);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    // No thread took the launch block over, so it is freed here.
    delete launch;
    pthread_mutex_lock(&g_mutex);
    --g_running;
    pthread_cond_broadcast(&g_ended);
    pthread_mutex_unlock(&g_mutex);
    return false;
  }
  SetWorkerStartedFlag();
  return true;
}

void SetWorkerStartedFlag() { g_workerStarted.store(true); }
bool TakeWorkerStartedFlag() { return g_workerStarted.exchange(false); }

int RunningWorkerCount() {
  pthread_mutex_lock(&g_mutex);
  const int n = g_running;
  pthread_mutex_unlock(&g_mutex);
  return n;
}

bool WorkerStopRequested() { return g_stopping.load(); }

void StopWorkersForUnload() {
  g_stopping.store(true);
  SetUserBreakFlag(1);
  // The wait has no time limit, and a worker calling this would wait for itself.
  pthread_mutex_lock(&g_mutex);
  while (g_running > 0) pthread_cond_wait(&g_ended, &g_mutex);
  pthread_mutex_unlock(&g_mutex);
  CloseCurrentPort();
  TakeUserBreakFlag();
  g_stopping.store(false);
}

}  // namespace sfygox
