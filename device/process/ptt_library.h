// The binding of the outside pulse-transit analysis library: loaded once, at the first need, from the folder
// that holds the device library, and kept until the process ends.
#pragma once

#include <cstdint>
#include <string>

#include "process/ptt_interface.h"

namespace sfygox {

// Load codes.
inline constexpr int16_t kPttLoaded = 0;
inline constexpr int16_t kPttNotTried = 1;
inline constexpr int16_t kPttAbsent = 2;
inline constexpr int16_t kPttFailed = -1;

struct PttEntryPoints {
  PttRespirationFn respiration = nullptr;
  PttCardiocyclesFn cardiocycles = nullptr;
  PttStrCrcFn strCrc = nullptr;
};

// Tries the load when none was tried (code 1): code 2 when the folder holds no "libptt.so", -1 when it does
// not load or lacks an entry point, 0 when all three were found. Codes 0, 2 and -1 are final for the run.
int16_t LoadPttLibrary();
int16_t GetPttLoadCode();
bool PttLoaded();  // LoadPttLibrary() == 0
const PttEntryPoints& PttEntries();  // all null unless loaded

// The folder looked in: the one that holds the device library's code, with a trailing "/".
std::string PttLibraryFolder();

// For tests of the library's parts, which are linked into the test program: forgets the load state (the
// library itself, when it was loaded, stays loaded) so that the next load looks in the given folder.
void ResetPttLibraryForTests(const std::string& folder);

// The last step of the analysis version stamp (AnalysisVersionStamp): the CRC-32 register of the library's
// revision lines, continued by the outside library when it is loaded (which the first call tries).
int32_t ContinueStampWithPtt(uint32_t crc);

}  // namespace sfygox
