// The text files the exporters write: CR LF line ends, bytes as given, and numbers with "." as decimal
// separator whatever the process's locale. Every write is checked; Close tells whether all went through.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace sfygox {

enum class TCreateMode {
  Exclusive,  // a new file; an existing entry of that name (a symbolic link too) makes Open fail
  Replace,    // a new file or an old one emptied
};

class TTextWriter {
 public:
  TTextWriter() = default;
  ~TTextWriter();
  TTextWriter(const TTextWriter&) = delete;
  TTextWriter& operator=(const TTextWriter&) = delete;

  bool Open(const std::string& path, TCreateMode mode);
  void Text(std::string_view s);
  void Line(std::string_view s = {});  // s, then CR LF
  // Closes the file; true when it was open and every write succeeded.
  bool Close();
  bool IsOpen() const { return file_ != nullptr; }

 private:
  std::FILE* file_ = nullptr;
  bool failed_ = false;
};

// The value in fixed-point notation with the given decimals and "." as separator, filled with leading
// blanks to at least width characters.
std::string FixedText(double value, int width, int decimals);
// The decimal value filled with leading blanks to at least width characters.
std::string RightAligned(long long value, int width);

// Removes the file; true when it is gone afterwards (also when there was none).
bool RemoveFile(const std::string& path);

}  // namespace sfygox
