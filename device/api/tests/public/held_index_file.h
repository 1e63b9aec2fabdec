// An archive index file that is a pipe: it holds the library's build of the index where the build opens
// that file, until the pipe has a writer, so that a test certainly looks at the caller while the build
// runs. The pipe keeps a reader of its own, so that the build's writing of the index file (which a pipe
// refuses) never waits for one; both ends are closed only once the build was ended.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>
#include <sfygox/sfygox.h>

class HeldIndexFile {
 public:
  explicit HeldIndexFile(std::string path) : path_(std::move(path)) {
    EXPECT_EQ(::mkfifo(path_.c_str(), 0600), 0) << path_;
    reader_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    EXPECT_GE(reader_, 0) << path_;
  }
  ~HeldIndexFile() {
    Release();
    EndArcIndex();
    ::close(writer_);
    ::close(reader_);
  }
  HeldIndexFile(const HeldIndexFile&) = delete;
  HeldIndexFile& operator=(const HeldIndexFile&) = delete;

  // Lets the build go on: the pipe gets a writer, which stays (a build that reaches the pipe only later
  // must find it there), so that the build opens the pipe and finds it empty.
  void Release() {
    if (writer_ >= 0) return;
    writer_ = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    EXPECT_GE(writer_, 0) << path_;
  }
  // Lets the build go on and takes the pipe away: a later build finds no index file and writes one.
  void Remove() {
    Release();
    ::unlink(path_.c_str());
  }

 private:
  std::string path_;
  int reader_ = -1;
  int writer_ = -1;
};
