// Statistics of one value kind over the readings of one period: count, mean, sample deviation (n - 1),
// and the readings holding the highest and the lowest value. The deviation takes a second pass over the
// same values once the mean is known.
#pragma once

namespace sfygox {

class TPeriodStats {
 public:
  // First pass.
  void Add(float x, int row) {
    ++n_;
    sum_ += x;
    if (x > highest_) {
      highest_ = x;
      highestRow_ = row;
    }
    if (x < lowest_) {
      lowest_ = x;
      lowestRow_ = row;
    }
  }
  // Second pass, over the same values.
  void AddSquare(float x) {
    // The mean of the first pass, divided out once rather than for every value.
    if (meanCount_ != n_) {
      mean_ = Mean();
      meanCount_ = n_;
    }
    const double d = static_cast<double>(mean_) - x;
    squares_ = static_cast<float>(squares_ + d * d);
  }

  int Count() const { return n_; }
  // The mean as a single; valid when Count() > 0.
  float Mean() const;
  // The sample deviation: squares around the single mean accumulated in single precision; valid when
  // Count() > 1.
  float Deviation() const;
  // Rows of the highest and lowest values (the first of equal values); 0 before any value.
  int HighestRow() const { return highestRow_; }
  int LowestRow() const { return lowestRow_; }

 private:
  int n_ = 0;
  double sum_ = 0.0;
  float squares_ = 0.0f;
  float highest_ = -32767.0f;
  float lowest_ = 32767.0f;
  int highestRow_ = 0;
  int lowestRow_ = 0;
  float mean_ = 0.0f;    // Mean() of the first meanCount_ values
  int meanCount_ = 0;
};

}  // namespace sfygox
