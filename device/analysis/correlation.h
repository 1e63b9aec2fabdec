// Correlation of two value kinds over pairs of readings, with the regressions of y on x and of x on y.
#pragma once

#include <cstdint>

namespace sfygox {

struct TCorrelation {
  double R = 0;     // correlation coefficient
  double a1 = 0;    // slope of y on x
  double b1 = 0;    // intercept of y on x
  double a2 = 0;    // slope of x on y
  double b2 = 0;    // intercept of x on y
  double Mx = 0;    // means
  double My = 0;
  double Sigx = 0;  // sample deviations (n - 1)
  double Sigy = 0;
  int32_t Count = 0;
};

// Sums of the pairs, then the record.
class TCorrelationSums {
 public:
  void Add(double x, double y);
  int Count() const { return n_; }
  // Fills the record; false (R and the regressions 0) with fewer than two pairs.
  bool Result(TCorrelation& rec) const;

 private:
  int n_ = 0;
  double sx_ = 0, sy_ = 0, sxx_ = 0, syy_ = 0, sxy_ = 0;
};

}  // namespace sfygox
