// The results of a vascular exam per value kind: for one measurement mode and side, the valid values of
// the included readings, their median and the two middle readings it comes from, and the repeatability
// test that tells whether the readings agree well enough. The arithmetic here works on the collected
// values only; the exam record (arv_info.h) collects them from the data file.
#pragma once

#include "vascular/arv_side_file.h"

#include <sfygox/sfygox.h>

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace pulvo {

// One valid value of a reading.
struct TMeasResult {
  int32_t Number = -1;  // reading number in the data file
  int32_t Index = -1;   // position in the exam's measurement list
  float Result = 0;     // the corrected value
  bool operator==(const TMeasResult&) const = default;
};

// A median as the queries answer it; MeasNum is always -1.
struct TMeasValue {
  int32_t MeasNum = -1;
  bool IsValueValid = false;
  float MeasValue = 0;
};

// The results of one value kind for one mode and side.
class TValueResult {
 public:
  TValueResult(TValue value, TArvMeasMode mode, TArvSide side) : FiValue(value), FMeasMode(mode), FSide(side) {}

  // Back to nothing collected.
  void Clear();
  // Adds one included reading: valid with its value, or counted as invalid.
  void AddValid(const TMeasResult& result) { FValidMeasResults.push_back(result); }
  void AddInvalid() { ++FInvalidMeasCount; }
  // Chooses the lower and upper middle of the valid values: more than two are sorted by value first
  // (equal values keep their reading order), so with exactly two the earlier reading is the lower
  // middle. Nothing happens without valid values.
  void SelectMiddle();
  // The median: the lower middle's value when both middles are one reading, else the mean of the two.
  void TakeMedian();

  // Index 0 (lower middle) or 1 (upper middle); any other index throws "Bad MeasResults index".
  const TMeasResult& GetMeasResults(int index) const;
  void SetMeasResults(int index, const TMeasResult& result);

  bool GetIsValueValid() const { return !FValidMeasResults.empty(); }
  bool IsValueInFile() const { return FIsValueInFile; }
  void SetIsValueInFile(bool in) { FIsValueInFile = in; }
  float Result() const { return FResult; }
  TValue Value() const { return FiValue; }
  TArvMeasMode MeasMode() const { return FMeasMode; }
  TArvSide Side() const { return FSide; }
  const std::vector<TMeasResult>& ValidMeasResults() const { return FValidMeasResults; }
  int InvalidMeasCount() const { return FInvalidMeasCount; }
  int ValidCount() const { return static_cast<int>(FValidMeasResults.size()); }

 private:
  bool FIsValueInFile = false;
  float FResult = 0;
  TValue FiValue;
  TArvMeasMode FMeasMode;
  TArvSide FSide;
  std::array<TMeasResult, 2> FMeasResults{};
  std::vector<TMeasResult> FValidMeasResults;
  int FInvalidMeasCount = 0;
};

// The value kinds of a collection as a set (bit n for kind n).
using TArvValueSet = uint32_t;
constexpr TArvValueSet ArvValueBit(TValue v) { return TArvValueSet{1} << v; }
// Arm collections: SYS, DIA, MBP, PP, HR and every pulse-wave kind from dP/dt to IE.
TArvValueSet ArmValueSet();
// Ankle collections: SYS.
TArvValueSet LegValueSet();

// One TValueResult per kind of its set, in ascending kind order.
class TValueResultCollection {
 public:
  TValueResultCollection(TArvMeasMode mode, TArvSide side, TArvValueSet values);

  TValueResult* ItemByValue(TValue value);
  const TValueResult* ItemByValue(TValue value) const;
  TArvValueSet GetValueSet() const { return FValues; }
  int Count() const { return static_cast<int>(FItems.size()); }
  TValueResult& Item(int i) { return *FItems[static_cast<size_t>(i)]; }
  const TValueResult& Item(int i) const { return *FItems[static_cast<size_t>(i)]; }

  TArvMeasMode MeasMode() const { return FMeasMode; }
  TArvSide Side() const { return FSide; }
  bool QuantumSatis() const { return FQuantumSatis; }
  bool Calculated() const { return FCalculated; }
  void SetCalculated(bool value) { FCalculated = value; }

  // After every kind was collected: decides the repeatability of the readings (FQuantumSatis), takes
  // each kind's median and marks the collection calculated.
  void Conclude();

 private:
  TArvMeasMode FMeasMode;
  TArvSide FSide;
  TArvValueSet FValues;
  std::vector<std::unique_ptr<TValueResult>> FItems;
  bool FQuantumSatis = false;
  bool FCalculated = false;
};

// Whether the two middle values of the augmentation indices are left out of the repeatability test.
bool ExcludedFromRepeatability(TValue value);

// The repeatability of one kind: fewer than two valid values no, more than two yes; exactly two when
// they have the same sign and differ by less than 15 % of their mean magnitude.
bool KindRepeatable(const TValueResult& result);

// Pairs of two kinds that belong to the same reading, in the order of the first kind's valid values.
int PairResults(const TValueResult* first, const TValueResult* second, std::vector<float>& list1,
                std::vector<float>& list2);

// The heart-rate-normalised augmentation index of (heart rate, augmentation index) pairs: the mean of
// AIx + 0.56 x (HR - 75), each term and the mean held in single precision. No pairs: no value.
bool MeanAIx75(const std::vector<float>& heartRates, const std::vector<float>& aix, float& out);

// The correlation of two lists of equal length (regressions y = a1 x + b1 and x = a2 y + b2); false with
// fewer than two pairs.
bool CorrelateXY(const std::vector<float>& x, const std::vector<float>& y, TCorrRecord& record);

}  // namespace pulvo
