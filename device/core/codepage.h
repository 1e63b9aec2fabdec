// Caller texts and code pages. Texts inside the library and in KVF files are 8-bit code page 866; callers
// work in Windows-1251. Two fixed byte maps convert between them at the export boundary. They agree with the
// published correspondence of the two code pages on the Cyrillic letters (small yo excepted) and pair the
// other upper-half bytes in the library's own way, so that every byte comes back unchanged; files written
// by the library hold exactly these bytes, which is why no general-purpose converter is used here.
//
// With OEM mode on (callers already use code page 866) texts pass unchanged.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace sfygox {

using ByteMap = std::array<uint8_t, 256>;

namespace detail {
// The identity below 0x80 and the given upper half.
constexpr ByteMap WithUpperHalf(const std::array<uint8_t, 128>& upper) {
  ByteMap m{};
  for (int i = 0; i < 128; ++i) m[i] = static_cast<uint8_t>(i);
  for (int i = 0; i < 128; ++i) m[128 + i] = upper[i];
  return m;
}
}  // namespace detail

// File code page 866 -> caller code page 1251.
inline constexpr ByteMap kOutboundMap = detail::WithUpperHalf({
    0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF,  // 0x80
    0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF,  // 0x90
    0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF,  // 0xA0
    0xB0, 0xA1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xAC, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF,  // 0xB0
    0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F,  // 0xC0
    0x90, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F,  // 0xD0
    0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF,  // 0xE0
    0xA8, 0xB1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA0, 0xA9, 0xAA, 0xAB, 0xB9, 0xAD, 0xAE, 0xAF,  // 0xF0
});

// Caller code page 1251 -> file code page 866.
inline constexpr ByteMap kInboundMap = detail::WithUpperHalf({
    0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF,  // 0x80
    0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF,  // 0x90
    0xF8, 0xB1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF0, 0xF9, 0xFA, 0xFB, 0xB9, 0xFD, 0xFE, 0xFF,  // 0xA0
    0xB0, 0xF1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xFC, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF,  // 0xB0
    0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F,  // 0xC0
    0x90, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F,  // 0xD0
    0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF,  // 0xE0
    0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF,  // 0xF0
});

namespace detail {
constexpr bool AreInverse(const ByteMap& a, const ByteMap& b) {
  for (int i = 0; i < 256; ++i) {
    if (b[a[i]] != i || a[b[i]] != i) return false;
  }
  return true;
}
}  // namespace detail
static_assert(detail::AreInverse(kInboundMap, kOutboundMap), "the two maps must undo each other");

// The caller's zero-terminated text, each byte through the inbound map when map is set (null: empty text).
// It is read up to its zero byte but never beyond width bytes: a caller's field holds width characters
// and its zero byte, and an unterminated field must not lead the library past its end.
std::string StrFromCaller(const char* text, bool map, std::size_t width = std::string::npos);

// A path argument, taken unmapped, from a caller's buffer of bufferSize bytes (a plain argument: at most
// kCallerPathWidth characters and the zero byte). False when no zero byte lies within the buffer: such a
// path is refused, never cut, since a cut path names another file.
inline constexpr std::size_t kCallerPathWidth = 255;
bool PathFromCaller(const char* text, std::string& path, std::size_t bufferSize = kCallerPathWidth + 1);
// Each byte through the outbound map when map is set.
std::string StrToCaller(std::string_view text, bool map);
// Writes at most width bytes of the text and a zero byte into the caller's buffer (which holds width + 1
// bytes); a width of 0 or less writes only the zero byte; a null buffer receives nothing. Returns the buffer.
char* StrToBuf(char* buffer, std::string_view text, int32_t width);

// Text options shared by all callers of the process.
inline constexpr std::size_t kLocaleWidth = 255;
void SetOEMMode(int16_t value);  // stored as given: any value but 0 turns mapping off
int16_t OEMMode();
bool MapCallerTexts();  // OEM mode is 0
void SetTextLanguage(uint8_t language);  // 0 English, 1 Russian; the caller checks the range
uint8_t TextLanguage();
void SetLocaleString(std::string_view text);  // cut to kLocaleWidth characters, not mapped
std::string LocaleString();
void ResetTextOptions();  // OEM mode 0, language 0, empty locale string

// What every export does with a text coming in or going out, in the current OEM mode.
inline std::string TextFromCaller(const char* text) { return StrFromCaller(text, MapCallerTexts()); }
inline std::string TextFromCaller(const char* text, std::size_t width) {
  return StrFromCaller(text, MapCallerTexts(), width);
}
inline char* TextToCaller(char* buffer, std::string_view text, int32_t width) {
  return StrToBuf(buffer, StrToCaller(text, MapCallerTexts()), width);
}

// The library's own texts (parameter, value and period names, units, zone words, error and status
// descriptions, model names) are kept in code page 1251, the callers' code page, not in the file code page:
// they go out unchanged, and in code page 866 to a caller that has OEM text switched on. Sending them
// through the outbound map would turn Russian texts into unreadable letters.
std::string LibraryTextForCaller(std::string_view text);
inline char* LibraryTextToCaller(char* buffer, std::string_view text, int32_t width) {
  return StrToBuf(buffer, LibraryTextForCaller(text), width);
}

}  // namespace sfygox
