/*
 * Decides whether a path lies on removable media by joining two system sources: the mount table
 * names the device behind a mount point, and the sysfs tree says whether that device's disk is
 * removable. The queries copy both root paths under the mutex and read the files after releasing
 * it. Nothing is cached, so a call sees the mounts of that moment. A source that cannot be read
 * gives no mounts or an empty line, which ends as "no card" and not as an error.
 */
#include "link/memory_cards.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

namespace sfygox {
namespace {

namespace fs = std::filesystem;

struct MediaRoots {
  std::mutex mutex;
  std::string mounts = "/proc/self/mounts";
  std::string sysfs = "/sys";
};

MediaRoots& Roots() {
  static MediaRoots r;
  return r;
}

struct Mount {
  std::string source;
  std::string point;
};

// The mount table's fields escape blanks and the like as \ooo.
std::string Unescape(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // "\040" becomes a blank; a backslash without three octal digits behind it is kept as it
    // stands.
    if (s[i] == '\\' && i + 3 < s.size()) {
      const std::string oct = s.substr(i + 1, 3);
      if (oct.find_first_not_of("01234567") == std::string::npos) {
        out.push_back(static_cast<char>(std::stoi(oct, nullptr, 8)));
        i += 3;
        continue;
      }
    }
    out.push_back(s[i]);
  }
  return out;
}

std::vector<Mount> Mounts(const std::string& file) {
  std::vector<Mount> mounts;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    Mount m;
    // Splitting comes before unescaping, or a blank inside a mount point would cut the field in
    // two.
    if (fields >> m.source >> m.point) mounts.push_back({Unescape(m.source), Unescape(m.point)});
  }
  return mounts;
}

std::string FirstLine(const fs::path& p) {
  std::ifstream in(p);
  std::string line;
  std::getline(in, line);
  return line;
}

// The disk a block device belongs to: a partition's parent, or the device itself.
std::string DiskOf(const fs::path& sysfs, const std::string& device) {
  std::error_code ec;
  const fs::path entry = sysfs / "class" / "block" / device;
  // The class entry is a link: for sda1 it resolves to a folder inside that of sda, so the
  // parent's name is the disk.
  if (fs::exists(entry / "partition", ec)) {
    const fs::path real = fs::canonical(entry, ec);
    if (!ec) return real.parent_path().filename().string();
  }
  return device;
}

bool RemovableSource(const std::string& source, const std::string& sysfs) {
  if (source.rfind("/dev/", 0) != 0) return false;
  const std::string device = fs::path(source).filename().string();
  const std::string disk = DiskOf(sysfs, device);
  if (disk.rfind("fd", 0) == 0) return false;  // a floppy disk is no card
  return FirstLine(fs::path(sysfs) / "block" / disk / "removable") == "1";
}

}  // namespace

void SetMediaRootsForTests(const std::string& mountsFile, const std::string& sysfsRoot) {
  MediaRoots& r = Roots();
  std::lock_guard guard(r.mutex);
  r.mounts = mountsFile;
  r.sysfs = sysfsRoot;
}

bool IsRemovableCardDrive(const std::string& mountPoint) {
  MediaRoots& r = Roots();
  std::string mounts, sysfs;
  {
    std::lock_guard guard(r.mutex);
    mounts = r.mounts;
    sysfs = r.sysfs;
  }
  for (const Mount& m : Mounts(mounts))
    if (m.point == mountPoint) return RemovableSource(m.source, sysfs);
  return false;
}

bool IsMemoryCardPath(const std::string& path) {
  if (path.empty() || path.front() != '/') return false;
  MediaRoots& r = Roots();
  std::string mounts, sysfs;
  {
    std::lock_guard guard(r.mutex);
    mounts = r.mounts;
    sysfs = r.sysfs;
  }
  const std::string p = path.back() == '/' ? path : path + '/';
  const Mount* best = nullptr;
  // Must outlive best, which points into it.
  const std::vector<Mount> all = Mounts(mounts);
  for (const Mount& m : all) {
    // Both sides end in a slash, so that /media/card does not match a path under /media/card2.
    const std::string point = m.point.back() == '/' ? m.point : m.point + '/';
    if (p.compare(0, point.size(), point) == 0 && (best == nullptr || m.point.size() > best->point.size())) best = &m;
  }
  return best != nullptr && RemovableSource(best->source, sysfs);
}

std::vector<TCardEntry> FindMemoryCardDrives() {
  MediaRoots& r = Roots();
  std::string mounts, sysfs;
  {
    std::lock_guard guard(r.mutex);
    mounts = r.mounts;
    sysfs = r.sysfs;
  }
  std::vector<TCardEntry> cards;
  for (const Mount& m : Mounts(mounts)) {
    std::error_code ec;
    // The error code keeps an unreadable card from throwing; it is skipped instead.
    if (!RemovableSource(m.source, sysfs) || !fs::is_regular_file(fs::path(m.point) / kCardDeviceFile, ec)) continue;
    cards.push_back({kUnreadCardText, kUnixEpochDays, m.point});
  }
  return cards;
}

}  // namespace sfygox
