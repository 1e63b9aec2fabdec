// Start and end of the library: the start routine runs once when the library is loaded,
// the end routine when it is unloaded.
#include "state.h"

namespace sfygox {
namespace {

__attribute__((constructor)) void LibraryStart() {
  ResetSharedState();
  SetWizardState(0);
}

}  // namespace
}  // namespace sfygox
