#include "util/numbers.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace sfygox {

std::string IntToStrS(int32_t value) { return std::to_string(value); }

std::string IntTo2Digits(int32_t value) {
  std::string text = std::to_string(value);
  if (text.size() < 2) text.insert(0, 2 - text.size(), '0');
  return text;
}

std::string HoursToHMM(float hours) {
  // The lower guard only keeps the conversion to an integer defined; no caller gets near it.
  if (!(hours <= 100.0f) || hours < -1.0e6f) return "??:??";
  const double h = hours;
  const double whole = std::trunc(h);
  return IntTo2Digits(static_cast<int32_t>(whole)) + ":" +
         IntTo2Digits(static_cast<int32_t>(std::trunc((h - whole) * 60.0)));
}

int32_t StrToIntDef0(std::string& text) {
  std::size_t pos = 0;
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  const int64_t limit = negative ? -static_cast<int64_t>(std::numeric_limits<int32_t>::min())
                                 : std::numeric_limits<int32_t>::max();
  int64_t magnitude = 0;
  bool anyDigit = false;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
    const int64_t next = magnitude * 10 + (text[pos] - '0');
    if (next > limit) break;
    magnitude = next;
    anyDigit = true;
    ++pos;
  }
  const auto value = static_cast<int32_t>(negative ? -magnitude : magnitude);
  if (pos == text.size() && anyDigit) {
    text.clear();
    return value;
  }
  // Drop the number read so far and the character that stopped it (all of a text without digits).
  text.erase(0, pos < text.size() ? pos + 1 : text.size());
  return anyDigit ? value : 0;
}

int32_t StrToIntS(std::string_view text) {
  std::string copy(text);
  return StrToIntDef0(copy);
}

}  // namespace sfygox
