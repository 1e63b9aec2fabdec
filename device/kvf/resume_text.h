// The conclusion text of an exam (TResumeText, object 6987): up to 4096 bytes, stored in a buffer of
// that size behind its uint16 length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace sfygox {

class TKVFStream;

inline constexpr size_t kResumeTextSize = 4096;

class TResumeText {
 public:
  TResumeText() = default;
  virtual ~TResumeText() = default;

  // Refuses a length above 4096 (null) and reads exactly the stored length of text bytes.
  static std::unique_ptr<TResumeText> Load(TKVFStream& s);
  void Store(TKVFStream& s) const;  // the length, then the whole 4096-byte buffer
  static constexpr size_t kStoredSize = 2 + kResumeTextSize;

  const std::string& Text() const { return text; }
  void SetText(const std::string& t) { text = t.substr(0, kResumeTextSize); }

  std::string text;
};

}  // namespace sfygox
