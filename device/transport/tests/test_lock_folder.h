// The test programs keep their serial-port lock files in a folder of their own, made when the program
// starts and removed when it ends, so that no test leaves anything in the system's lock folder.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "transport/uucp_lock.h"

namespace sfygox::testing_support {

struct TestLockFolder {
  TestLockFolder() {
    char tmpl[] = "/tmp/pulvo-locks-XXXXXX";
    if (::mkdtemp(tmpl) != nullptr) {
      path = tmpl;
      SetUucpLockFolder(path);
    }
  }
  ~TestLockFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

inline TestLockFolder& LockFolderOfThisProgram() {
  static TestLockFolder folder;
  return folder;
}

// Made before any test runs.
inline const bool kLockFolderMade = (LockFolderOfThisProgram(), true);

}  // namespace sfygox::testing_support
