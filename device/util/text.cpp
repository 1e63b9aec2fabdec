/*
 * Sorts bytes into classes and builds trimming, case mapping and word extraction on those tests,
 * next to a few helpers that cut and compare fields. The trimming routines share one template and
 * differ only in the test they pass to it; ExtractWord joins the letter and digit tests with
 * TrimBlankChars. Nothing is kept between calls, so they may come in any order.
 */
#include "util/text.h"

#include <algorithm>
#include <cstring>

namespace sfygox {
namespace {

// Where char is signed, byte 128 would read as -128 and miss every range above 127.
inline unsigned Byte(char c) { return static_cast<unsigned char>(c); }

inline bool InRange(unsigned b, unsigned lo, unsigned hi) { return b >= lo && b <= hi; }

inline bool IsTabOrSpace(char c) { return c == '\t' || c == ' '; }

// Works on the half-open range from first to last. When everything is dropped, first meets last,
// the second loop does not run and the result is empty. The view points into the caller's text, so
// callers copy it.
template <typename Pred>
std::string_view TrimView(std::string_view text, Pred drop) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && drop(text[first])) ++first;
  while (last > first && drop(text[last - 1])) --last;
  return text.substr(first, last - first);
}

}  // namespace

bool IsBlankChar(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

bool IsLetterChar(char c) {
  const unsigned b = Byte(c);
  return InRange(b, 65, 90) || InRange(b, 97, 122) || InRange(b, 128, 175) || InRange(b, 224, 239) ||
         b == 184 || b == 240;
}

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

char UpCaseCyr(char c) {
  // The two small blocks land side by side: 175 - 32 = 143 and 224 - 80 = 144. Bytes 184 and 240
  // count as letters but lie outside these ranges, so they stay.
  const unsigned b = Byte(c);
  if (InRange(b, 97, 122) || InRange(b, 160, 175)) return static_cast<char>(b - 32);
  if (InRange(b, 224, 239)) return static_cast<char>(b - 80);
  return c;
}

char LowCaseCyr(char c) {
  const unsigned b = Byte(c);
  if (InRange(b, 65, 90) || InRange(b, 128, 143)) return static_cast<char>(b + 32);
  if (InRange(b, 144, 159)) return static_cast<char>(b + 80);
  return c;
}

std::string UpperCaseCyr(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), UpCaseCyr);
  return out;
}

std::string LowerCaseCyr(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), LowCaseCyr);
  return out;
}

std::string TrimBlanks(std::string_view text) { return std::string(TrimView(text, IsTabOrSpace)); }

// The new string is complete before the assignment, which matters because the view points into
// text itself.
void TrimBlankChars(std::string& text) { text = std::string(TrimView(text, IsBlankChar)); }

void KeepNameChars(std::string& text) { std::erase_if(text, IsBlankChar); }

std::string ExtractWord(std::string_view text, int n) {
  if (n < 1) return {};
  std::string rest(text);
  TrimBlankChars(rest);
  std::string word;
  int counted = 0;
  // Runs at least once, so an empty text still yields one empty word for n = 1.
  do {
    const auto stop = std::find_if(rest.begin(), rest.end(),
                                   [](char c) { return !IsLetterChar(c) && !IsDigitChar(c); });
    word.assign(rest.begin(), stop);
    // Drops the separator along with the word; at the end of the text there is none to drop.
    rest.erase(rest.begin(), stop == rest.end() ? stop : stop + 1);
    TrimBlankChars(rest);
    ++counted;
  } while (!rest.empty() && counted < n);
  // When the text runs out early, word still holds the last one found. Asking "a b" for word 3
  // stops at counted = 2 and must give nothing, not "b".
  return counted < n ? std::string() : word;
}

std::string StringOfChar(int count, char c) {
  if (count <= 0) return {};
  return std::string(std::min<std::size_t>(static_cast<std::size_t>(count), kShortTextMax), c);
}

std::string TruncStr(std::string_view text, int length) {
  // A negative length turned into size_t would be huge and return the whole text; one that is
  // merely too long is cut by substr itself.
  if (length <= 0) return {};
  return std::string(text.substr(0, static_cast<std::size_t>(length)));
}

std::string BytesToStr(std::span<const char> bytes) {
  const auto end = std::find(bytes.begin(), bytes.end(), '\0');
  return std::string(bytes.begin(), end);
}

std::string BytesToStr(std::span<const std::uint8_t> bytes) {
  return BytesToStr(std::span<const char>(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool SameBytes(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b, std::size_t n) {
  if (a.size() < n || b.size() < n) return false;
  // For n = 0 memcmp is not called, because an empty span may carry a null pointer.
  return n == 0 || std::memcmp(a.data(), b.data(), n) == 0;
}

}  // namespace sfygox
