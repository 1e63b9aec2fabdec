// Numeric routines of the evaluation: linear interpolation over typed value arrays and the
// least-squares fit by singular value decomposition behind the cosinor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>
#include <vector>

namespace sfygox {

// A read-only array of values as the exam keeps them: 16-bit or 32-bit integers or singles.
using TypedArray =
    std::variant<std::span<const int16_t>, std::span<const int32_t>, std::span<const float>>;

// Element i (counted from 1) as a real; 0 outside 1..size.
double ArrayElement(const TypedArray& array, std::size_t i);

// The value at t of the broken line through the points (x[i], y[i]), x ascending, over the first
// min(size of x, size of y) points. Between two points it is linear; before the first and after the
// last point the first or last segment is extended. A single point gives its y, no points give 0;
// a segment of zero width gives its left y.
double InterpolateLinear(const TypedArray& x, const TypedArray& y, double t);

// a when b >= 0, else -a.
double SignOf(double a, double b);

// A = U W V' of a rows x cols matrix (rows >= cols for a full U).
struct SvdResult {
  std::size_t rows = 0;
  std::size_t cols = 0;
  std::vector<double> u;  // rows x cols, row-major
  std::vector<double> w;  // cols singular values, non-negative, unsorted
  std::vector<double> v;  // cols x cols, row-major
  int error = 0;          // 0, or the index (from 1) of the value that did not converge in 30 steps
};

// Golub-Reinsch decomposition of a row-major rows x cols matrix: Householder reduction to bidiagonal
// form, accumulation of both transformations, implicit-shift QR on the bidiagonal. A negative
// singular value is turned positive by negating the matching column of V; the values are not sorted.
// A value that has not converged after 30 QR steps ends the routine with error set to its index.
SvdResult SvdDecompose(std::span<const double> matrix, std::size_t rows, std::size_t cols);

struct FitResult {
  std::vector<double> coefficients;  // one per term
  std::vector<double> variances;     // one per term; NaN when no degree of freedom is left
  int rank = 0;                      // singular values above the tolerance
};

// Least-squares fit of data[d] ~ sum over k of coefficient[k] x design[d][k]: the points are the
// entries of data, design is row-major with terms columns per point. Singular values at or below
// 1e-6 x the largest count as zero (a pseudo-inverse, so a rank-deficient design gives the
// minimum-norm solution). Each variance is the sum of the squared pseudo-inverse row scaled by
// RSS / (points - rank).
FitResult SvdFit(std::span<const double> design, std::size_t terms, std::span<const double> data);

}  // namespace sfygox
