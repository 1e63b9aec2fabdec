// The download of an opened monitor into a KVF file: the readings (a new file, one that replaces an old
// file, or readings added to an existing file of the same patient), their raw records by the load mode, the
// optional dump of the monitor memory. Every save goes through a work file beside the target, so that the
// old file (and a caller's handle on it) stays as it was until a download ends saved.
#pragma once

#include <cstdint>
#include <string>

#include "link/monitor_device.h"

namespace sfygox {

class TProgress;

struct TSavePaths {
  std::string file;    // the file written
  std::string target;  // the caller's target: its folder takes the dump, its name the voice-note folder
};

// The download itself: 0, or the status it ends with (2 when a user break came after the readings were
// saved, 21 before; 7, 10, 16 from the monitor; 16, 19 for file errors).
uint8_t SaveMonitorToKVF(TMonitorDevice& monitor, const TSavePaths& paths, TProgress& progress, bool append);

// What the save start function hands to its worker.
struct TSaveRequest {
  std::string path;
  int32_t openHandle = 0;  // the KVF handle under which the library holds the target open, 0 when none
};

// The work of the save worker: 3 (or 2) on success, else the status.
uint8_t RunSaveWorker(const TSaveRequest& request, TProgress& progress);

// The memory dump file of a monitor in a folder: its patient identifier made safe as a file name (or
// "_UNKNOWN" when it is not programmed) with the extension ".BPM".
std::string DumpPath(const std::string& folder, TMonitorDevice& monitor);

// The handle under which the library holds a path open (paths compared trimmed, or naming the same file);
// 0 when none.
int32_t FindOpenKVFHandle(const std::string& path);

}  // namespace sfygox
