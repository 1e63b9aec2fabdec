// The model objects of the older generations, one per model byte of the information block. Each derives
// from the one before and replaces single operations: models 0 and 2 speak the classic link, models 3, 4
// and 5 the table-driven link. What differs only in numbers is a row of kModelRows and of
// kProgBlockLayouts.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "link/memory_monitor.h"
#include "link/programming_block.h"

namespace sfygox {

struct TModelRow {
  uint8_t modelByte;
  int32_t programmingAddress;  // where the 256-byte programming block lies in monitor memory
  int usedPageCount;           // the last page a dump of the used memory writes
  int hourLimit;               // the largest hour of a reading time once masked
  bool extendedValues;         // entries carry battery, motion sensor and auscultatory values and the
                               // cause code of byte 12
};

inline constexpr std::array<TModelRow, 5> kModelRows{{
    {0, 512, 1, 99, false},
    {2, 4096, 66, 99, false},
    {3, 4096, 66, 159, true},
    {4, 4096, 66, 159, true},
    {5, 4096, 66, 159, true},
}};

const TModelRow* ModelRowOf(uint8_t modelByte);

// Model 0: programming block at 512, the word directory at 0, 8-byte entries in page 1; classic link.
class TModel0Monitor : public TMemoryMonitor {
 public:
  TModel0Monitor(TProgRec& prog, uint8_t openKind) : TModel0Monitor(prog, openKind, 0) {}

  // The programming write over the classic link (models 0 and 2).
  void Setup(TProgress* progress) override;
  int UsedPageCount() const override;
  uint8_t ReadReadings(TExamData& exam) override;
  uint8_t ReadProgramming(TProgRec& rec) override;
  uint8_t ReadMonitorState() override;

  virtual int32_t ProgrammingAddress() const;
  virtual TProgBlock EncodeProgramming();

 protected:
  TModel0Monitor(TProgRec& prog, uint8_t openKind, uint8_t modelByte);
  // The directory half of the programming read; answers 1 or the failing read's answer.
  virtual uint8_t ReadDirectory();
  TBlockContext BlockContext() const;
  TReadingDecode DecodeRules(const TExamData& exam) const;

  const TModelRow& row_;
  const TProgBlockLayout& layout_;
  uint8_t bankDay_ = 255;  // models 2 to 5: the day that chose the directory bank
};

// Model 2: programming block at 4096, the banked directory of 32-byte entries; classic link.
class TModel2Monitor : public TModel0Monitor {
 public:
  TModel2Monitor(TProgRec& prog, uint8_t openKind) : TModel2Monitor(prog, openKind, 2) {}

  uint8_t ReadReadings(TExamData& exam) override;
  // The byte that holds bits 8 and 9 of the four values of an entry.
  virtual uint8_t ReadingHighBits(std::span<const uint8_t> entry) const;

  uint8_t BankDay() const { return bankDay_; }

 protected:
  TModel2Monitor(TProgRec& prog, uint8_t openKind, uint8_t modelByte);
  uint8_t ReadDirectory() override;
  int Capacity() const;

  std::vector<uint8_t> directory_;  // the entries as read, inverted back
};

// Model 3: the table-driven link; online measurement operations; entries with extended values.
class TModel3Monitor : public TModel2Monitor {
 public:
  TModel3Monitor(TProgRec& prog, uint8_t openKind) : TModel3Monitor(prog, openKind, 3) {}

  // The programming write over the table-driven link (models 3 to 5).
  void Setup(TProgress* progress) override;
  void RunMeasCycle(uint8_t reason) override;
  bool MeasCycleInProgress() override;
  void StopMeasCycle() override;
  void StopMonitoring() override;
  bool CanRunOnline() override;
  void RunClockTest() override;
  uint8_t LoadMemPage(int kind, int page) override;
  uint8_t ReadMonitorState() override;

 protected:
  TModel3Monitor(TProgRec& prog, uint8_t openKind, uint8_t modelByte);
  // One table command with an optional 16-bit payload, its outcome in the last result.
  void TableOperation(int entry, int payload, uint8_t breakResult);
};

// Model 4: fixed schedule bounds; the programming block carries the sixteen schedule rows.
class TModel4Monitor : public TModel3Monitor {
 public:
  TModel4Monitor(TProgRec& prog, uint8_t openKind) : TModel4Monitor(prog, openKind, 4) {}
  TScheduleBounds GetScheduleBounds() const override;

 protected:
  TModel4Monitor(TProgRec& prog, uint8_t openKind, uint8_t modelByte) : TModel3Monitor(prog, openKind, modelByte) {}
};

// Model 5: no pressure offsets; bits 8 and 9 of the values in entry byte 13.
class TModel5Monitor : public TModel4Monitor {
 public:
  TModel5Monitor(TProgRec& prog, uint8_t openKind) : TModel4Monitor(prog, openKind, 5) {}
  int SysOffset() const override;
  int MeanOffset() const override;
  uint8_t ReadingHighBits(std::span<const uint8_t> entry) const override;
};

}  // namespace sfygox
