// A broken integration library for the tests: it has every entry point, and it ends the process that
// loads it while it loads, as a library built for another system or with a fault in its start-up would.
#include <cstdlib>

namespace {
struct CrashOnLoad {
  CrashOnLoad() { std::abort(); }
} crash;
}  // namespace

extern "C" {
__attribute__((visibility("default"))) void initialize() {}
__attribute__((visibility("default"))) void deinitialize() {}
__attribute__((visibility("default"))) void setAddress(const char*, int) {}
__attribute__((visibility("default"))) void sendMessage(const char*, int) {}
__attribute__((visibility("default"))) int getReceivedMessagesCount() { return 0; }
__attribute__((visibility("default"))) int getFirstReceivedMessageLength() { return 0; }
__attribute__((visibility("default"))) void getFirstReceivedMessage(char*) {}
__attribute__((visibility("default"))) void getVersion() {}
}
