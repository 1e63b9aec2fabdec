// The options through which callers configure the monitor link. One instance per loaded library; each keeps
// its value from the library's start until it is changed. Setters that callers may only use while no worker
// runs are refused by the exports; the workers only read.
#pragma once

#include <cstdint>
#include <string>

namespace sfygox {

// The values after the library's start are those of the link that keeps and uses the options: nothing
// optional happens until a caller asks for it (no raw records, no dump, the lock and the monitor's own mode
// class respected, the decoded values as the monitor sent them). The programs hand over their settings at
// start-up (their own defaults: raw records of every reading, dump level 1, ignore lock, forced clinical
// mode and masked bits on), so what a stored setting says still decides there.
struct LinkOptions {
  uint8_t loadMode = 0;          // raw records downloaded: 0 none, 1 all, 2 those of doubtful readings
  uint8_t debugMode = 0;         // 0..1
  bool appendMode = false;       // the save worker appends to an existing file
  uint8_t dumpLevel = 0;         // 0..4
  uint8_t monTypeSelection = 0;  // 0 and 2 detect the older generations, 1 does not
  uint32_t userOptionWord = 0;
  uint32_t optionSet = 0;        // bit 1 from bit 0 of the user option word
  bool ignoreLock = false;
  bool forceClinMode = false;
  bool ignoreAVRFault = false;
  bool maskUnusedBits = false;
  bool vesk1as2 = false;         // the oldest model is taken as the next one
  uint8_t protocolVersions = 7;  // bit value 4 allows the table-driven link, 2 the classic link
  uint8_t maxBaudIndex = 11;     // 9, 10, 11: 38400, 57600, 115200 baud
  uint8_t vendalInterface = 0;   // newest generation's interface code
  int32_t vendalPort = -1;       // ... and the port it opens
  std::string vendalSourceDir;   // newest generation's data folder (memory card)
  bool memoryCard = false;       // the memory card is the chosen interface
  bool closeAfterInit = true;    // the setup worker closes the monitor when it ends
  bool closeAfterSave = true;    // the save worker closes the monitor when it ends
};

inline constexpr uint8_t kMaxLoadMode = 2;
inline constexpr uint8_t kMaxDebugMode = 1;
inline constexpr uint8_t kMaxDumpLevel = 4;
inline constexpr uint8_t kMaxMonTypeSelection = 2;
inline constexpr uint8_t kMinBaudIndex = 9;
inline constexpr uint8_t kMaxBaudIndex = 11;

LinkOptions& Options();
void ResetLinkOptions();  // the values after library start

// The user option word is kept with bit 0x2 added when bit 0x100 is set.
void KeepUserOptionWord(uint32_t word);
// Option bit 1 (the monitor-type selector) follows bit 0 of the word.
void SetTypeSelectorFromUserWord(uint32_t word);

}  // namespace sfygox
