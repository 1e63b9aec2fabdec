// Fixtures of the KVF tests: a scratch folder, whole-file reads and byte patches, and small records
// made by the sample generator.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "sample_gen.h"

namespace sfygox::testing {

class TScratchDir {
 public:
  // A folder of its own or none: the destructor empties the folder, so a shared one is never taken in its
  // place. Without one the test fails (the exception ends it).
  TScratchDir() {
    char t[] = "/tmp/pulvo-kvf-XXXXXX";
    if (::mkdtemp(t) == nullptr) throw std::runtime_error("no scratch folder: mkdtemp failed");
    path_ = t;
  }
  ~TScratchDir() {
    if (DIR* d = ::opendir(path_.c_str())) {
      while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        std::string p = path_ + "/" + n;
        if (::unlink(p.c_str()) != 0) ::rmdir(p.c_str());
      }
      ::closedir(d);
    }
    ::rmdir(path_.c_str());
  }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

inline std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::vector<uint8_t> v;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) v.insert(v.end(), buf, buf + n);
    std::fclose(f);
  }
  return v;
}

inline void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

// A short record of a profile: a few hours with raw records on a pressure, ECG and tones monitor.
inline pulvo::samplegen::TProfile ShortProfile(int hours = 3) {
  pulvo::samplegen::TProfile p = pulvo::samplegen::ArchiveProfiles()[0];
  p.hours = hours;
  return p;
}

// Runs the independent reader; answers its exit code (0: the file passed), or -1 without Python.
inline int RunIndependentReader(const std::string& args) {
  struct stat st {};
  if (::stat(PYTHON3_PATH, &st) != 0) return -1;
  std::string cmd = std::string(PYTHON3_PATH) + " " + KVF_READER_SCRIPT + " " + args;
  int rc = std::system(cmd.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : 99;
}

}  // namespace sfygox::testing
