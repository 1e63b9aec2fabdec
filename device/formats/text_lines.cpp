/*
 * Loads a regular file into a string in blocks of 64 KiB and cuts text into lines and leading
 * integers. ReadWholeFile hands back either the whole content or an empty string, so a failed read
 * leaves no partial data. TLineReader walks a view of the caller's text from pos_ on, so that text
 * must outlive the reader.
 */
#include "formats/text_lines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

namespace sfygox {

bool PathExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

TFileRead ReadWholeFile(const std::string& path, std::string& out, std::size_t limit) {
  out.clear();
  if (!PathExists(path)) return TFileRead::Missing;
  // Not blocking: a FIFO in the place of a file must not hold the caller up; it is refused below.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return TFileRead::Unreadable;
  struct stat st {};
  // The type is checked on the open descriptor, so it holds for the file read below even if the
  // path has changed since PathExists.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return TFileRead::Unreadable;
  }
  char buf[65536];
  TFileRead result = TFileRead::Ok;
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      result = TFileRead::Unreadable;
      break;
    }
    if (n == 0) break;
    // Tested before the append, so out stays within limit; a file of exactly limit bytes is
    // accepted.
    if (out.size() + static_cast<std::size_t>(n) > limit) {
      result = TFileRead::TooLarge;
      break;
    }
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (result != TFileRead::Ok) out.clear();
  return result;
}

bool TLineReader::Next(std::string& line) {
  line.clear();
  if (pos_ >= text_.size()) return false;
  const std::size_t lf = text_.find('\n', pos_);
  std::size_t end = lf == std::string_view::npos ? text_.size() : lf;
  const std::size_t next = lf == std::string_view::npos ? text_.size() : lf + 1;
  // Only a CR right before an LF is dropped: "ab\r\ncd\r" gives "ab", then "cd\r".
  if (lf != std::string_view::npos && end > pos_ && text_[end - 1] == '\r') --end;
  line.assign(text_.substr(pos_, end - pos_));
  pos_ = next;
  return true;
}

bool ReadIntegerLine(std::string_view line, int32_t& value) {
  std::size_t p = 0;
  while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
  bool negative = false;
  if (p < line.size() && (line[p] == '+' || line[p] == '-')) negative = line[p++] == '-';
  int64_t magnitude = 0;
  std::size_t digits = 0;
  while (p < line.size() && line[p] >= '0' && line[p] <= '9') {
    magnitude = magnitude * 10 + (line[p++] - '0');
    // Stops long digit runs before they overflow. 2147483648 passes here for the sake of
    // -2147483648; the range check below refuses it without the minus.
    if (magnitude > int64_t{std::numeric_limits<int32_t>::max()} + 1) return false;
    ++digits;
  }
  if (digits == 0) return false;
  const int64_t v = negative ? -magnitude : magnitude;
  if (v > std::numeric_limits<int32_t>::max() || v < std::numeric_limits<int32_t>::min()) return false;
  value = static_cast<int32_t>(v);
  return true;
}

}  // namespace sfygox
