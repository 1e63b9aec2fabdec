#include "state.h"

#include <mutex>

namespace sfygox {
namespace {
std::mutex g_stateMutex;
uint8_t g_wizardState = 7;  // "initialising" until the start routine has run
}  // namespace

void SetWizardState(uint8_t code) {
  std::lock_guard lock(g_stateMutex);
  g_wizardState = code;
}

uint8_t ReadWizardState() {
  std::lock_guard lock(g_stateMutex);
  return g_wizardState;
}

}  // namespace sfygox
