/*
 * Turns string pairs into one JSON object and reads such texts back by recursive descent.
 * ReadJsonObject sets a Reader at the start of the text; its methods share one position that only
 * moves forward, and a syntax error returns false up the whole chain, where the pairs gathered so
 * far are dropped. The outermost Object call alone receives the list to fill; nested values pass
 * through the same grammar and are discarded.
 */
#include "util/json_text.h"

#include <cstdint>
#include <cstdio>

namespace sfygox {
namespace {

// Bounds the mutual recursion of Object and Value, so deeply nested input fails instead of
// exhausting the stack. The outer object has depth 0 and its values depth 1; depth 64 is still
// read, 65 is refused.
constexpr int kMaxDepth = 64;

void Quote(std::string& out, std::string_view s) {
  out.push_back('"');
  for (const char c : s) {
    // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass the control
    // character test below; unsigned, they are copied unchanged.
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (u < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", u);
          out += buf;
        } else {
          out.push_back(c);
        }
    }
  }
  out.push_back('"');
}

// Keeps a view, so the text must outlive the reader. Nothing moves back after a failure, which
// leaves the position wherever the error was found.
class Reader {
 public:
  explicit Reader(std::string_view t) : t_(t) {}

  bool Object(JsonMembers* strings, int depth) {
    if (depth > kMaxDepth || !Take('{')) return false;
    Blanks();
    // Only here may the brace follow directly; after a comma the loop demands another key, so
    // {"a":"b",} is refused.
    if (Take('}')) return true;
    for (;;) {
      Blanks();
      std::string key;
      if (!String(key)) return false;
      Blanks();
      if (!Take(':')) return false;
      Blanks();
      if (Peek() == '"') {
        std::string value;
        if (!String(value)) return false;
        // Duplicate keys are not merged: each pair is appended in text order.
        if (strings != nullptr) strings->emplace_back(std::move(key), std::move(value));
      } else if (!Value(depth + 1)) {
        return false;
      }
      Blanks();
      if (Take('}')) return true;
      if (!Take(',')) return false;
    }
  }

  void Blanks() {
    while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\t' || t_[i_] == '\n' || t_[i_] == '\r')) ++i_;
  }
  bool AtEnd() const { return i_ == t_.size(); }

 private:
  // The end of the text reads as a zero character, which no rule accepts, so truncated input fails
  // like a wrong character.
  char Peek() const { return i_ < t_.size() ? t_[i_] : '\0'; }
  bool Take(char c) {
    if (Peek() != c) return false;
    ++i_;
    return true;
  }
  bool Word(std::string_view w) {
    if (t_.substr(i_, w.size()) != w) return false;
    i_ += w.size();
    return true;
  }

  bool Value(int depth) {
    if (depth > kMaxDepth) return false;
    const char c = Peek();
    if (c == '{') return Object(nullptr, depth);
    if (c == '[') {
      ++i_;
      Blanks();
      if (Take(']')) return true;
      for (;;) {
        Blanks();
        if (!Value(depth + 1)) return false;
        Blanks();
        if (Take(']')) return true;
        if (!Take(',')) return false;
      }
    }
    if (c == '"') {
      std::string ignored;
      return String(ignored);
    }
    if (c == 't') return Word("true");
    if (c == 'f') return Word("false");
    if (c == 'n') return Word("null");
    return Number();
  }

  bool Digits() {
    const std::size_t start = i_;
    while (i_ < t_.size() && t_[i_] >= '0' && t_[i_] <= '9') ++i_;
    return i_ > start;
  }

  // A leading 0 stands alone: for 012 this succeeds after the 0, and the caller then fails on the
  // 1 where it needs a comma or a closing bracket. Any character that starts no other value also
  // ends up here and fails in Digits.
  bool Number() {
    Take('-');
    if (Peek() == '0') {
      ++i_;
    } else if (!Digits()) {
      return false;
    }
    if (Take('.') && !Digits()) return false;
    if (Peek() == 'e' || Peek() == 'E') {
      ++i_;
      if (!Take('+')) Take('-');
      if (!Digits()) return false;
    }
    return true;
  }

  static int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  bool Hex4(uint32_t& v) {
    if (i_ + 4 > t_.size()) return false;
    v = 0;
    for (int k = 0; k < 4; ++k) {
      const int h = Hex(t_[i_++]);
      if (h < 0) return false;
      v = v << 4 | static_cast<uint32_t>(h);
    }
    return true;
  }

  // Writes one to four bytes by size of the code point: 0xE9 takes the second branch and gives
  // 0xC3 0xA9.
  static void Utf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | cp >> 6));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | cp >> 12));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | cp >> 18));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }

  bool String(std::string& out) {
    if (!Take('"')) return false;
    while (i_ < t_.size()) {
      const char c = t_[i_++];
      if (c == '"') return true;
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      if (i_ >= t_.size()) return false;
      const char e = t_[i_++];
      switch (e) {
        case '"': out.push_back('"'); break;
        case '\\': out.push_back('\\'); break;
        case '/': out.push_back('/'); break;
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'u': {
          uint32_t cp = 0;
          if (!Hex4(cp)) return false;
          if (cp >= 0xD800 && cp < 0xDC00) {  // a surrogate pair
            uint32_t low = 0;
            if (!Take('\\') || !Take('u') || !Hex4(low) || low < 0xDC00 || low >= 0xE000) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          } else if (cp >= 0xDC00 && cp < 0xE000) {
            // A low half without a high half before it is no character and has no UTF-8 form.
            return false;
          }
          Utf8(out, cp);
          break;
        }
        default: return false;
      }
    }
    return false;
  }

  std::string_view t_;
  std::size_t i_ = 0;
};

}  // namespace

std::string WriteJsonObject(const JsonMembers& members) {
  std::string out = "{";
  for (std::size_t k = 0; k < members.size(); ++k) {
    if (k > 0) out.push_back(',');
    Quote(out, members[k].first);
    out.push_back(':');
    Quote(out, members[k].second);
  }
  out.push_back('}');
  return out;
}

bool ReadJsonObject(std::string_view text, JsonMembers& strings) {
  strings.clear();
  Reader r(text);
  r.Blanks();
  if (!r.Object(&strings, 0)) {
    // Members read before the error are already in the list, so it is emptied again.
    strings.clear();
    return false;
  }
  r.Blanks();
  if (!r.AtEnd()) {
    strings.clear();
    return false;
  }
  return true;
}

}  // namespace sfygox
