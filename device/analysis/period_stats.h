// Statistics of one value kind over the readings of one period: count, mean, sample deviation (n - 1),
// and the readings holding the highest and the lowest value.
#pragma once

#include <cstdint>
#include <vector>

namespace sfygox {

class TPeriodStats {
 public:
  void Add(float x, int row);

  int Count() const { return static_cast<int>(values_.size()); }
  // The mean as a single; valid when Count() > 0.
  float Mean() const;
  // The sample deviation, sums of squares accumulated in single precision around the single mean; valid
  // when Count() > 1.
  float Deviation() const;
  // Rows of the highest and lowest values (the first of equal values); 0 before any value.
  int HighestRow() const { return highestRow_; }
  int LowestRow() const { return lowestRow_; }

 private:
  std::vector<float> values_;
  double sum_ = 0.0;
  float highest_ = -32767.0f;
  float lowest_ = 32767.0f;
  int highestRow_ = 0;
  int lowestRow_ = 0;
};

}  // namespace sfygox
