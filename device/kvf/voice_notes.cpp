/*
 * Deletes a data file's sound files by one of two roads, chosen by what the trimmed path is on
 * disk. A real directory is removed whole if its name ends in .snd and is otherwise left alone.
 * Anything else that is not a link only lends its name, and the WAV files beside it go.
 */
#include "kvf/voice_notes.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "util/folders.h"
#include "util/text.h"

namespace sfygox {
namespace {

constexpr char kVoiceNoteExt[] = ".snd";
constexpr char kWaveExt[] = ".wav";

// The text must be longer than the tail, so ".wav" alone does not match.
bool EndsWithNoCase(const std::string& s, const char* tail) {
  const size_t n = std::char_traits<char>::length(tail);
  return s.size() > n && ::strcasecmp(s.c_str() + s.size() - n, tail) == 0;
}

// The path without the extension of its last component.
std::string WithoutExtension(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  // A dot in a folder name does not count: "/data.d/AB12" stays whole.
  return dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
}

// Needs a base with a slash: "/a/AB12" gives folder "/a/" and prefix "AB12_". What follows the
// underscore need not be a number.
void DeleteNumberedWaves(const std::string& base) {
  const size_t slash = base.rfind('/');
  const std::string folder = base.substr(0, slash + 1);
  const std::string prefix = base.substr(slash + 1) + "_";
  DIR* d = ::opendir(folder.c_str());
  if (d == nullptr) return;
  while (dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name.size() > prefix.size() && ::strncasecmp(name.c_str(), prefix.c_str(), prefix.size()) == 0 &&
        EndsWithNoCase(name, kWaveExt)) {
      ::unlink((folder + name).c_str());
    }
  }
  ::closedir(d);
}

}  // namespace

int DeleteWaveFiles(const std::string& path) {
  const std::string p = TrimBlanks(path);
  // Only an absolute path says which data file it belongs to.
  if (p.empty() || p.front() != '/') return 0;
  struct stat st{};
  if (::lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    std::string folder = p;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (EndsWithNoCase(folder, kVoiceNoteExt)) DeleteFolderTree(folder, true, false, true);
    return 0;
  }
  // Without this a link "x.snd" would go on to delete x.wav and x_*.wav.
  if (::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return 0;
  const std::string base = WithoutExtension(p);
  ::unlink((base + kWaveExt).c_str());
  DeleteNumberedWaves(base);
  return 0;
}

}  // namespace sfygox
