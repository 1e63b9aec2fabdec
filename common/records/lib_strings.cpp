/*
 * Hands out text buffers that carry their own capacity: the size is stored in a header, and
 * callers hold the address just behind it. Freeing, size lookup and copying step back over that
 * header, so a non-null pointer must be exactly one that LibStrAlloc or LibStrAllocEmpty returned.
 */
#include "records/lib_strings.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace pulvo {
namespace {

// The size sits in front of the text, in a slot that keeps the text aligned like any allocation.
constexpr std::size_t kHeader = alignof(std::max_align_t);
static_assert(kHeader >= sizeof(std::size_t));

unsigned char* BlockOf(const char* buffer) {
  return reinterpret_cast<unsigned char*>(const_cast<char*>(buffer)) - kHeader;
}

}  // namespace

char* LibStrAlloc(std::size_t size) {
  auto* block = static_cast<unsigned char*>(::operator new(kHeader + size));
  std::memcpy(block, &size, sizeof size);
  return reinterpret_cast<char*>(block + kHeader);
}

char* LibStrAllocEmpty(std::size_t size) {
  char* buffer = LibStrAlloc(size);
  if (size > 0) buffer[0] = '\0';
  return buffer;
}

void LibStrFree(char* buffer) {
  if (buffer != nullptr) ::operator delete(BlockOf(buffer));
}

std::size_t LibStrBufSize(const char* buffer) {
  if (buffer == nullptr) return 0;
  std::size_t size = 0;
  std::memcpy(&size, BlockOf(buffer), sizeof size);
  return size;
}

void LibStrLCopy(char* buffer, std::string_view text, std::size_t n) {
  const std::size_t size = LibStrBufSize(buffer);
  // Without this return, size - 1 below would wrap to a huge value.
  if (size == 0) return;
  // A 12-character text copied whole into a buffer of 9 gives count 8, and the terminator takes
  // buffer[8].
  const std::size_t count = std::min({text.size(), n, size - 1});
  if (count > 0) std::memcpy(buffer, text.data(), count);
  buffer[count] = '\0';
}

void LibStrPCopy(char* buffer, std::string_view text) { LibStrLCopy(buffer, text, text.size()); }

}  // namespace pulvo
