/*
 * Limits the length of C texts and supplies a default revision text.
 */
#include "util/library_texts.h"

#include <cstring>

namespace sfygox {

std::string StrFromZeroText(const char* text) {
  if (text == nullptr) return {};
  // strnlen looks at no more than 255 bytes, so a longer text is cut there.
  return std::string(text, strnlen(text, kShortTextWidth));
}

std::string LoadResText(int32_t /*id*/) { return {}; }

std::string LoadRevisionText(int32_t id) {
  std::string text = LoadResText(id & 0xFFFF);
  return text.empty() ? "$Revision: 0 $" : text;
}

}  // namespace sfygox
