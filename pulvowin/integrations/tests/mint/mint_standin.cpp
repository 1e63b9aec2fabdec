// A stand-in of the information system's integration library for the tests, with the entry points the
// program binds: messages sent by the program are kept for the test, and messages the test delivers are
// handed to the program one at a time, oldest first. The test drives it through the "standin" entry
// points.
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace {
std::mutex g_mutex;
std::string g_address;
int g_initialized = 0;
std::vector<std::string> g_sent;
std::deque<std::string> g_incoming;
int g_forced_length = 0;
}  // namespace

extern "C" {

__attribute__((visibility("default"))) void initialize() {
  std::lock_guard lock(g_mutex);
  ++g_initialized;
}
__attribute__((visibility("default"))) void deinitialize() {}
__attribute__((visibility("default"))) void setAddress(const char* address, int length) {
  std::lock_guard lock(g_mutex);
  g_address.assign(address, static_cast<size_t>(length));
}
__attribute__((visibility("default"))) void sendMessage(const char* message, int length) {
  std::lock_guard lock(g_mutex);
  g_sent.emplace_back(message, static_cast<size_t>(length));
}
__attribute__((visibility("default"))) int getReceivedMessagesCount() {
  std::lock_guard lock(g_mutex);
  return static_cast<int>(g_incoming.size());
}
__attribute__((visibility("default"))) int getFirstReceivedMessageLength() {
  std::lock_guard lock(g_mutex);
  if (g_forced_length != 0) return g_forced_length;
  return g_incoming.empty() ? 0 : static_cast<int>(g_incoming.front().size());
}
__attribute__((visibility("default"))) void getFirstReceivedMessage(char* buffer) {
  std::lock_guard lock(g_mutex);
  if (g_incoming.empty()) return;
  std::memcpy(buffer, g_incoming.front().data(), g_incoming.front().size());
  g_incoming.pop_front();
}
__attribute__((visibility("default"))) void getVersion() {}

// ---- For the test ----
__attribute__((visibility("default"))) void standinReset() {
  std::lock_guard lock(g_mutex);
  g_address.clear();
  g_initialized = 0;
  g_sent.clear();
  g_incoming.clear();
  g_forced_length = 0;
}
// From now on the library names this length for its first message, whatever it holds (0: the true one).
__attribute__((visibility("default"))) void standinForceLength(int length) {
  std::lock_guard lock(g_mutex);
  g_forced_length = length;
}
__attribute__((visibility("default"))) int standinInitialized() {
  std::lock_guard lock(g_mutex);
  return g_initialized;
}
// Copies the text into the buffer when it fits; returns its length.
static int Give(const std::string& text, char* buffer, int size) {
  if (buffer != nullptr && static_cast<int>(text.size()) <= size) std::memcpy(buffer, text.data(), text.size());
  return static_cast<int>(text.size());
}
__attribute__((visibility("default"))) int standinAddress(char* buffer, int size) {
  std::lock_guard lock(g_mutex);
  return Give(g_address, buffer, size);
}
__attribute__((visibility("default"))) int standinSentCount() {
  std::lock_guard lock(g_mutex);
  return static_cast<int>(g_sent.size());
}
__attribute__((visibility("default"))) int standinSent(int index, char* buffer, int size) {
  std::lock_guard lock(g_mutex);
  return index >= 0 && index < static_cast<int>(g_sent.size()) ? Give(g_sent[static_cast<size_t>(index)], buffer, size) : -1;
}
__attribute__((visibility("default"))) void standinDeliver(const char* message, int length) {
  std::lock_guard lock(g_mutex);
  g_incoming.emplace_back(message, static_cast<size_t>(length));
}
}
