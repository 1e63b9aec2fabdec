// Short 8-bit texts inside the library: character classes, trimming, case mapping and word extraction
// for texts in code page 866 (the code page of the KVF file), and a few cutting and copying helpers.
// Texts are bytes: no routine here looks at a locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace sfygox {

// The longest text the library's short-text fields and routines deal in.
inline constexpr std::size_t kShortTextMax = 255;

// Blank set: tab, line feed, carriage return, space.
bool IsBlankChar(char c);
// Letter set: Latin letters, the Cyrillic letters of code page 866, and the bytes 184 and 240.
bool IsLetterChar(char c);
// Digit set: 0 to 9.
bool IsDigitChar(char c);

// Upper and lower case of one character: Latin letters and the Cyrillic letters of code page 866;
// every other byte (small and capital yo included) stays as it is.
char UpCaseCyr(char c);
char LowCaseCyr(char c);
std::string UpperCaseCyr(std::string_view text);
std::string LowerCaseCyr(std::string_view text);

// The text without leading and trailing tabs and spaces (line ends stay).
std::string TrimBlanks(std::string_view text);
// Removes blank-set characters at both ends, in place.
void TrimBlankChars(std::string& text);
// Removes every blank-set character wherever it stands, in place.
void KeepNameChars(std::string& text);

// The n-th word (from 1) of a text. A word ends at the first character that is neither a letter nor a
// digit; that one character is dropped with it and blanks around words are skipped, so two separators
// in a row make an empty word. Empty when the text has fewer than n words or n < 1.
std::string ExtractWord(std::string_view text, int n);

// The character repeated count times (none for count <= 0, at most kShortTextMax).
std::string StringOfChar(int count, char c);
// The first length characters of the text when it is longer, else the text (empty for length <= 0).
std::string TruncStr(std::string_view text, int length);
// A fixed-width byte field as a text, cut before its first zero byte.
std::string BytesToStr(std::span<const std::uint8_t> bytes);
std::string BytesToStr(std::span<const char> bytes);
// The first n bytes of a and b are equal; false when either holds fewer than n bytes.
bool SameBytes(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b, std::size_t n);

}  // namespace sfygox
