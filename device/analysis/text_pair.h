// Texts of the library in its two languages. The Russian texts are kept in Windows-1251, the code page
// the callers speak; they are written here in UTF-8 and converted when the program is compiled.
#pragma once

#include <cstddef>

namespace sfygox {

// A UTF-8 literal made of ASCII and Cyrillic letters, converted to Windows-1251 at compile time.
template <std::size_t N>
struct Cp1251Literal {
  char text[N] = {};

  consteval Cp1251Literal(const char (&utf8)[N]) {
    std::size_t out = 0;
    for (std::size_t i = 0; i + 1 < N;) {
      const unsigned char c = static_cast<unsigned char>(utf8[i]);
      if (c < 0x80) {
        text[out++] = static_cast<char>(c);
        ++i;
        continue;
      }
      if ((c & 0xE0) != 0xC0 || i + 2 >= N) throw "only ASCII and two-byte Cyrillic letters are allowed";
      const unsigned code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
      if (code >= 0x410 && code <= 0x44F) {
        text[out++] = static_cast<char>(code - 0x410 + 0xC0);
      } else if (code == 0x401) {
        text[out++] = static_cast<char>(0xA8);
      } else if (code == 0x451) {
        text[out++] = static_cast<char>(0xB8);
      } else {
        throw "a letter outside the Cyrillic block";
      }
      i += 2;
    }
  }
};

template <Cp1251Literal S>
inline constexpr Cp1251Literal<sizeof(S.text)> kCp1251 = S;

// The text of a UTF-8 literal in Windows-1251, with static storage.
#define SFX_RU(utf8) (::sfygox::kCp1251<::sfygox::Cp1251Literal(utf8)>.text)

// One text in both library languages: 0 English, 1 Russian (Windows-1251).
struct TextPair {
  const char* en;
  const char* ru;

  constexpr const char* In(int language) const { return language == 1 ? ru : en; }
};

}  // namespace sfygox
