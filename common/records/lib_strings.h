// Text buffers of the library records: allocated with their size kept in front of them, so a copy
// into one is always cut to the room it has.
#pragma once

#include <cstddef>
#include <string_view>

namespace pulvo {

// A buffer of size bytes (contents undefined) for a record's text field; LibStrFree releases it.
char* LibStrAlloc(std::size_t size);
// A buffer of size bytes holding the empty text.
char* LibStrAllocEmpty(std::size_t size);
// Releases a buffer of LibStrAlloc; null is ignored.
void LibStrFree(char* buffer);
// The size a buffer was allocated with (terminator included); 0 for null.
std::size_t LibStrBufSize(const char* buffer);

// Copies text into the buffer, cut to its capacity (size - 1 characters), and terminates it.
void LibStrPCopy(char* buffer, std::string_view text);
// The same with at most n characters.
void LibStrLCopy(char* buffer, std::string_view text, std::size_t n);

}  // namespace pulvo
