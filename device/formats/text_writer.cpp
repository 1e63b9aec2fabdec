/*
 * Writes text through a buffered stream and formats numbers for it. The first failed write sets
 * failed_, which turns later writes into no-ops until the next Open, so a caller can write a whole
 * file and check only the result of Close. The destructor closes too, but its result is lost.
 */
#include "formats/text_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>

namespace sfygox {

TTextWriter::~TTextWriter() { Close(); }

bool TTextWriter::Open(const std::string& path, TCreateMode mode) {
  Close();
  failed_ = false;
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK;  // a FIFO without a reader fails at once
  flags |= mode == TCreateMode::Exclusive ? O_EXCL : O_TRUNC;
  const int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0) return false;
  file_ = ::fdopen(fd, "wb");
  if (file_ == nullptr) {
    ::close(fd);
    return false;
  }
  return true;
}

void TTextWriter::Text(std::string_view s) {
  if (file_ == nullptr || failed_ || s.empty()) return;
  if (std::fwrite(s.data(), 1, s.size(), file_) != s.size()) failed_ = true;
}

void TTextWriter::Line(std::string_view s) {
  Text(s);
  Text("\r\n");
}

bool TTextWriter::Close() {
  if (file_ == nullptr) return false;
  // fclose writes out what is still buffered, so a full disk may show only here.
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  return closed && !failed_;
}

std::string FixedText(double value, int width, int decimals) {
  char buf[512];
  // to_chars ignores the locale. A result that does not fit the buffer becomes "0"; 3.14159 with
  // width 7 and 2 decimals gives three blanks and "3.14".
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  std::string s = r.ec == std::errc{} ? std::string(buf, r.ptr) : std::string("0");
  if (width > 0 && s.size() < static_cast<std::size_t>(width)) s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
  return s;
}

std::string RightAligned(long long value, int width) {
  std::string s = std::to_string(value);
  if (width > 0 && s.size() < static_cast<std::size_t>(width)) s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
  return s;
}

bool RemoveFile(const std::string& path) {
  if (::unlink(path.c_str()) == 0) return true;
  struct stat st {};
  // lstat does not follow links, so a dangling symbolic link still counts as present.
  return errno == ENOENT && ::lstat(path.c_str(), &st) != 0;
}

}  // namespace sfygox
