// The text files the readers take in: a whole file read into memory (with a size limit, so that a huge
// or endless file is refused instead of exhausting memory) and walked line by line. A line ends at LF or
// CR LF; bytes are kept as they are (NUL bytes included), no code page is applied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sfygox {

// The largest foreign file a reader takes (a full 1024-reading report is far below it).
inline constexpr std::size_t kMaxForeignFileSize = 8u << 20;

// Outcome of reading a whole file.
enum class TFileRead : uint8_t { Ok, Missing, Unreadable, TooLarge };

// Reads the regular file at path into out. Missing: nothing of that name; Unreadable: it cannot be opened
// or read, or it is not a regular file; TooLarge: it holds more than limit bytes.
TFileRead ReadWholeFile(const std::string& path, std::string& out, std::size_t limit = kMaxForeignFileSize);

// Some entry (file or folder) of that name exists.
bool PathExists(const std::string& path);
bool IsRegularFile(const std::string& path);

class TLineReader {
 public:
  explicit TLineReader(std::string_view text) : text_(text) {}

  // The next line without its line end; false (and an empty line) when the text is used up.
  bool Next(std::string& line);
  // No character is left after the last line read (the end of the file follows it).
  bool AtEnd() const { return pos_ >= text_.size(); }
  void Rewind() { pos_ = 0; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// The first n characters of a line (fewer when it is shorter): a text field of width n.
inline std::string TextField(std::string_view line, std::size_t n) { return std::string(line.substr(0, n)); }

// The decimal integer at the start of a line after blanks and tabs, with an optional sign; the rest of the
// line is not looked at. False when the line does not start with one (or it does not fit 32 bits).
bool ReadIntegerLine(std::string_view line, int32_t& value);

}  // namespace sfygox
