// Files and folders a test makes unwritable for its thread while the guards live, also when the tests run
// as root (whose power to write anywhere is set aside meanwhile).
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include "../../../device/util/tests/without_file_privileges.h"

#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace pulvo {

// Root's power to read, write and re-permit any file, set aside for this thread while the object lives.
using LoweredFileRights = sfygox::testing::TWithoutFilePrivileges;

// Makes a folder read-only for this thread while it lives, also when the tests run as root: root's
// power to write anywhere is set aside meanwhile and given back at the end. Settings are written on the
// thread that made it.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const QString& folder) : folder_(QFile::encodeName(folder)) {
    ::chmod(folder_.constData(), 0555);
    rights_.emplace();
  }
  ~ReadOnlyFolder() {
    rights_.reset();
    ::chmod(folder_.constData(), 0755);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

 private:
  QByteArray folder_;
  std::optional<LoweredFileRights> rights_;
};

// Makes a file one this process may read but not write while it lives, as a user meets another user's
// file. Under root the file goes to another owner (nobody) and root's power to write or re-permit it
// anyway is set aside for this thread and the threads it starts meanwhile; Foreign() is then true. Other
// users can only take their own write permission away, which the device library, like any owner, may
// give back: Foreign() is false.
class UnwritableFile {
 public:
  explicit UnwritableFile(const QString& file) : file_(QFile::encodeName(file)) {
    if (::geteuid() == 0 && ::chown(file_.constData(), 65534, 65534) == 0) {
      chowned_ = true;
      ::chmod(file_.constData(), 0644);
      rights_.emplace();
    } else {
      ::chmod(file_.constData(), 0444);
    }
  }
  ~UnwritableFile() {
    rights_.reset();
    if (chowned_ && ::chown(file_.constData(), 0, 0) != 0)
      ADD_FAILURE() << "the file could not be given back to root: " << file_.constData();
    ::chmod(file_.constData(), 0644);
  }
  UnwritableFile(const UnwritableFile&) = delete;
  UnwritableFile& operator=(const UnwritableFile&) = delete;
  bool Foreign() const { return rights_ && rights_->Bound(); }

 private:
  QByteArray file_;
  bool chowned_ = false;
  std::optional<LoweredFileRights> rights_;
};

}  // namespace pulvo
