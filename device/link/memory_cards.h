// Memory cards of the newest generation: removable media whose root holds the generation's device file
// "device.sig". On this system a drive is a mounted file system; its mount point stands where a drive
// letter would. Without the generation's SDK the card's own text and start time cannot be read: a card is
// then listed as "Pulvo ??" from 1970-01-01.
#pragma once

#include <string>
#include <vector>

namespace sfygox {

struct TCardEntry {
  std::string text;       // 16 characters at most
  double dateTime = 0;    // days since 1899-12-30
  std::string drive;      // the mount point
};

inline constexpr char kCardDeviceFile[] = "device.sig";
inline constexpr char kUnreadCardText[] = "Pulvo ??";
inline constexpr double kUnixEpochDays = 25569.0;  // 1970-01-01 00:00

// The cards, in the order of the system's mount table.
std::vector<TCardEntry> FindMemoryCardDrives();
// The mount point lies on a removable medium (not a floppy disk).
bool IsRemovableCardDrive(const std::string& mountPoint);
// The path lies on a removable medium: the mount that holds it (the longest mount point it begins with) is
// a removable card drive.
bool IsMemoryCardPath(const std::string& path);

// Where the mount table and the device tree are read ("/proc/self/mounts" and "/sys"); tests point them at
// their own.
void SetMediaRootsForTests(const std::string& mountsFile, const std::string& sysfsRoot);

}  // namespace sfygox
