// The seam through which the memory-card import reaches the newest monitor generation: its monitor object
// (read through the outside SDK library), the binding of that library and the three settings of the monitor
// link that point it at a card folder. The library's own binding does this through the SDK; a test may
// install another.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace sfygox {

class TExamData;

// The newest generation's monitor object as the import uses it.
class TVendalMonitor {
 public:
  virtual ~TVendalMonitor();
  // 0 when the card data were read and are consistent, else the reason (16 damaged data ...).
  virtual uint8_t ResultCode() const = 0;
  // A new exam of the card data.
  virtual std::unique_ptr<TExamData> MakeExam() = 0;
  virtual void SetPatientId(std::string_view id) = 0;
  // The name the written file will have in the end (its voice notes are named after it).
  virtual void SetFinalName(const std::string& path);
  // Writes the card data into a new KVF file (no progress, no appending); answers the library's code.
  virtual uint8_t SaveToKVF(const std::string& path) = 0;
};

// The monitor link's settings that the card import changes for its duration.
struct TVendalLinkSettings {
  bool memoryCard = false;     // the memory card is the chosen interface
  uint8_t interfaceCode = 0;   // SDK interface code (1 the memory card)
  std::string sourceFolder;    // folder of the newest generation's data

  bool operator==(const TVendalLinkSettings&) const = default;
};

class TVendalBinding {
 public:
  virtual ~TVendalBinding();
  // The SDK library can be bound.
  virtual bool EnsureVdlLib();
  // A monitor object reading through the current link settings (open mode 1: the memory card); none when
  // it cannot be made.
  virtual std::unique_ptr<TVendalMonitor> CreateVendalMonitor(int openMode);
  virtual TVendalLinkSettings LinkSettings() const;
  virtual void SetLinkSettings(const TVendalLinkSettings& settings);

 private:
  TVendalLinkSettings settings_;
};

// The binding in use (the library's own until another is installed).
TVendalBinding& CurrentVendalBinding();
// Installs a binding (kept, not owned); null restores the unbound one.
void SetVendalBinding(TVendalBinding* binding);

}  // namespace sfygox
