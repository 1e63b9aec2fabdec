// UUCP lock files of serial devices ("LCK..ttyUSB0" in /var/lock): the convention by which terminal
// programs (minicom, cu and the like) tell each other that a port is theirs. A port whose lock names a
// live process is in use; a lock whose process is gone is stale and does not count. The library takes the
// lock of every port it opens, where the lock folder lets it, and honours the locks of others always.
#pragma once

#include <string>

namespace sfygox {

// The lock folder ("/var/lock" unless a test points elsewhere).
void SetUucpLockFolder(const std::string& folder);
std::string UucpLockFolder();

// The folder a test puts in the place of /dev: a device below /dev or below that folder is locked by its
// path there, a port anywhere else by its whole path.
void SetUucpDeviceFolder(const std::string& folder);

// Whether a live process other than a stale one holds the device's lock (this process counts as live).
bool UucpLockHeld(const std::string& devicePath);

// Takes the device's lock for this process: answers the lock file's path, empty when the folder does not
// let us write there (the open goes on without a lock). Sets held when a live lock of another process is
// in the way; nothing is taken then.
std::string TakeUucpLock(const std::string& devicePath, bool& held);

// Removes a lock this process took (only when it still names this process).
void ReleaseUucpLock(const std::string& lockPath);

}  // namespace sfygox
