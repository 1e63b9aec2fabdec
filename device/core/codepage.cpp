/*
 * Converts texts between the caller's code page and the file's by one table lookup per byte, and
 * holds the process-wide options that decide whether the lookup happens. Incoming texts become
 * strings of their own; outgoing ones are cut and terminated in the caller's buffer. The mode and
 * language are single atomics, while the locale string needs a mutex because it is copied byte by
 * byte.
 */
#include "core/codepage.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

namespace sfygox {
namespace {

std::string MapBytes(std::string_view text, const ByteMap& map) {
  std::string out(text);
  // The cast to uint8_t comes first because char may be signed: byte 0xC0 would otherwise index
  // the map at -64.
  for (char& c : out) c = static_cast<char>(map[static_cast<uint8_t>(c)]);
  return out;
}

// The monitor workers read the locale string while the caller's thread may set it; the scalars are atomic.
// All of them are trivially destructible, so the end routine may run after the static destructors.
constinit std::atomic<int16_t> g_oemMode{0};
constinit std::atomic<uint8_t> g_textLanguage{0};
constinit std::mutex g_localeMutex;
constinit std::array<char, kLocaleWidth + 1> g_locale{};

}  // namespace

std::string StrFromCaller(const char* text, bool map, std::size_t width) {
  if (text == nullptr) return {};
  const std::string_view t(text, width == std::string::npos ? std::strlen(text) : ::strnlen(text, width));
  return map ? MapBytes(t, kInboundMap) : std::string(t);
}

bool PathFromCaller(const char* text, std::string& path, std::size_t bufferSize) {
  path = StrFromCaller(text, false, bufferSize);
  // strnlen returns bufferSize itself when it meets no zero byte. With the default 256, a
  // 255-character path passes and a size of 256 means unterminated.
  if (path.size() >= bufferSize) {
    path.clear();
    return false;
  }
  return true;
}

std::string StrToCaller(std::string_view text, bool map) {
  return map ? MapBytes(text, kOutboundMap) : std::string(text);
}

std::string LibraryTextForCaller(std::string_view text) {
  return MapCallerTexts() ? std::string(text) : MapBytes(text, kInboundMap);
}

char* StrToBuf(char* buffer, std::string_view text, int32_t width) {
  if (buffer == nullptr) return buffer;
  const std::size_t n = width <= 0 ? 0 : std::min(text.size(), static_cast<std::size_t>(width));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return buffer;
}

void SetOEMMode(int16_t value) { g_oemMode.store(value); }
int16_t OEMMode() { return g_oemMode.load(); }
bool MapCallerTexts() { return g_oemMode.load() == 0; }

void SetTextLanguage(uint8_t language) { g_textLanguage.store(language); }
uint8_t TextLanguage() { return g_textLanguage.load(); }

void SetLocaleString(std::string_view text) {
  const std::size_t n = std::min(text.size(), kLocaleWidth);
  std::lock_guard lock(g_localeMutex);
  std::copy_n(text.data(), n, g_locale.data());
  g_locale[n] = '\0';
}

std::string LocaleString() {
  std::lock_guard lock(g_localeMutex);
  // Copies up to the first zero byte, so the tail of an earlier, longer string is not seen.
  return std::string(g_locale.data());
}

void ResetTextOptions() {
  SetOEMMode(0);
  SetTextLanguage(0);
  SetLocaleString({});
}

}  // namespace sfygox
