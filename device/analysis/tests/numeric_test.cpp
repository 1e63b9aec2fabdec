// Interpolation over typed arrays, the singular value decomposition and the least-squares fit.
#include "analysis/numeric.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace sfygox {
namespace {

// Both time and value arrays come in as typed arrays, so the cases mix int16, int32 and single
// elements while the arithmetic is done in double. Outside the points the nearest end segment is
// continued, not clamped: at 300 the last segment rises 40 over 60 from 130, which gives 170, and
// at -60 the first one gives 100 - 10 = 90.
TEST(InterpolateLinearTest, InsideOnPointsAndExtrapolated) {
  const int16_t x16[] = {0, 60};
  const int16_t y16[] = {10, 20};
  const float xs[] = {0.0f, 60.0f, 120.0f, 180.0f, 240.0f};
  const float ys[] = {100.0f, 110.0f, 90.0f, 90.0f, 130.0f};
  const int32_t x32[] = {10, 20, 30};
  struct Case {
    TypedArray x, y;
    double t, expected;
    const char* why;
  } cases[] = {
      {std::span(x16), std::span(y16), 30, 15, "int16: middle of the only segment"},
      {std::span(x16), std::span(y16), 60, 20, "int16: on the last point"},
      {std::span(x16), std::span(y16), 120, 30, "int16: after the last point, along the segment"},
      {std::span(x16), std::span(y16), -30, 5, "int16: before the first point"},
      {std::span(xs), std::span(ys), 60, 110, "single: on an inner point"},
      {std::span(xs), std::span(ys), 90, 100, "single: second segment"},
      {std::span(xs), std::span(ys), 150, 90, "single: flat segment"},
      {std::span(xs), std::span(ys), 210, 110, "single: last segment"},
      {std::span(xs), std::span(ys), 300, 170, "single: extrapolated along the last segment"},
      {std::span(xs), std::span(ys), -60, 90, "single: extrapolated along the first segment"},
      {std::span(x32), std::span(ys), 25, 100, "int32 times against single values"},
      {std::span(xs).first(3), std::span(ys), 150, 80, "the shorter array sets the point count"},
  };
  // The last case tells a count taken from the shorter array from one taken from the longer: with
  // three times, 150 lies past the end and the segment from 110 to 90 continues to 80, whereas all
  // five points would give 90.
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(InterpolateLinear(c.x, c.y, c.t), c.expected) << c.why;
  }
}

// No input may lead to a division by zero: a lone point is a constant, an empty array gives 0, and
// two points at the same time give the value of the first.
TEST(InterpolateLinearTest, DegenerateInputsGiveFiniteValues) {
  const int16_t one[] = {5};
  const int16_t oneY[] = {42};
  EXPECT_EQ(InterpolateLinear(std::span(one), std::span(oneY), 100), 42) << "single point";
  EXPECT_EQ(InterpolateLinear(std::span<const int16_t>(), std::span<const int16_t>(), 1), 0)
      << "no points";
  // Both points lie at time 10, so the slope would be (3 - 1) / 0. The result is the first value,
  // 1, even for a time beyond them.
  const int16_t twin[] = {10, 10};
  const int16_t twinY[] = {1, 3};
  EXPECT_EQ(InterpolateLinear(std::span(twin), std::span(twinY), 20), 1) << "zero-width segment";
}

// An index outside 1 to the length reads as 0 instead of touching memory past the span, so index 0
// and index 3 of a two-element array both give 0.
TEST(ArrayElementTest, CountsFromOneAndGuardsTheEnds) {
  const int16_t a[] = {-3, 7};
  const float f[] = {1.5f};
  EXPECT_EQ(ArrayElement(std::span(a), 1), -3);
  EXPECT_EQ(ArrayElement(std::span(a), 2), 7);
  EXPECT_EQ(ArrayElement(std::span(a), 0), 0);
  EXPECT_EQ(ArrayElement(std::span(a), 3), 0);
  EXPECT_EQ(ArrayElement(std::span(f), 1), 1.5);
  // SignOf negates its first argument when the second is below zero and otherwise returns it
  // unchanged. It is not copysign, which would give 2 for (-2, 0) and -2 for (-2, -0.5).
  EXPECT_EQ(SignOf(2, -1), -2);
  EXPECT_EQ(SignOf(-2, 0), -2) << "b = 0 counts as non-negative";
  EXPECT_EQ(SignOf(-2, -0.5), 2);
}

// Checks A = U W V', V orthogonal and U with orthonormal columns where w is not zero.
void ExpectDecomposition(const std::vector<double>& a, std::size_t m, std::size_t n,
                         const SvdResult& r) {
  // A fatal assertion leaves only this helper, so the factors of a failed decomposition are not
  // examined but the calling test goes on.
  ASSERT_EQ(r.error, 0);
  for (double wi : r.w) EXPECT_GE(wi, 0.0);
  for (std::size_t i = 0; i < m; ++i) {
    for (std::size_t j = 0; j < n; ++j) {
      double sum = 0.0;
      // The matrices are stored by rows: u is m by n and v is n by n. Reading v at row j, column k
      // supplies the transposed factor of the product.
      for (std::size_t k = 0; k < n; ++k) sum += r.u[i * n + k] * r.w[k] * r.v[j * n + k];
      EXPECT_NEAR(sum, a[i * n + j], 1e-12) << i << "," << j;
    }
  }
  // Dot products of columns p and q must be 1 on the diagonal and 0 elsewhere. All of V is held to
  // this, even where a singular value is zero.
  for (std::size_t p = 0; p < n; ++p) {
    for (std::size_t q = 0; q < n; ++q) {
      double vv = 0.0;
      double uu = 0.0;
      for (std::size_t k = 0; k < n; ++k) vv += r.v[k * n + p] * r.v[k * n + q];
      for (std::size_t k = 0; k < m; ++k) uu += r.u[k * n + p] * r.u[k * n + q];
      EXPECT_NEAR(vv, p == q ? 1.0 : 0.0, 1e-12);
      // A column of U that belongs to a zero singular value adds nothing to the product, so its
      // length and direction are left open. Dropping this condition would demand the impossible of
      // a wide matrix: five columns of three elements cannot all be orthogonal.
      if (r.w[p] > 1e-12 && r.w[q] > 1e-12) {
        EXPECT_NEAR(uu, p == q ? 1.0 : 0.0, 1e-12);
      }
    }
  }
}

TEST(SvdDecomposeTest, FactorsAndValuesAgreeWithNumpy) {
  const std::vector<double> a = {4, -2, 1, 0, 3, 6, -4, 2, 2,  1, 8, -5,
                                 1, -3, 2, 7, 0, 5, -1, 3, -2, 2, 3, 1};
  const SvdResult r = SvdDecompose(a, 6, 4);
  ExpectDecomposition(a, 6, 4, r);
  // numpy.linalg.svd(a, compute_uv=False), computed once.
  const double expected[] = {11.522272318169666, 8.908331305478479, 7.200743625819211,
                             5.659343178585041};
  // The order of the singular values is not relied on, so a copy is sorted downwards to match
  // numpy's order. Sorting r.w itself would part the values from their columns in u and v.
  std::vector<double> w = r.w;
  std::sort(w.begin(), w.end(), std::greater<>());
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(w[i], expected[i], 1e-12);
}

TEST(SvdDecomposeTest, RankDeficientWideAndNegativeInputs) {
  // Second column twice the first: one value is zero.
  const std::vector<double> dependent = {1, 2, 3, 2, 4, 1, -1, -2, 5, 0.5, 1, 0};
  // The product and orthogonality checks alone cover this case; the zero value shows only in the
  // column of U that the helper passes over.
  ExpectDecomposition(dependent, 4, 3, SvdDecompose(dependent, 4, 3));
  // Fewer rows than columns.
  const std::vector<double> wide = {1, 0, 2, -1, 3, 0, 1, 4, 1, -2, 2, 2, 0, 1, 1};
  // Three rows allow at most three values above zero, so at least two of the five must vanish.
  ExpectDecomposition(wide, 3, 5, SvdDecompose(wide, 3, 5));
  // A negative diagonal: the sign moves into V.
  const std::vector<double> negative = {-3, 0, 0, -2};
  const SvdResult r = SvdDecompose(negative, 2, 2);
  // The values must be 3 and 2, not -3 and -2, and the product must still give the negative
  // diagonal back.
  ExpectDecomposition(negative, 2, 2, r);
  std::vector<double> w = r.w;
  std::sort(w.begin(), w.end());
  EXPECT_DOUBLE_EQ(w[0], 2.0);
  EXPECT_DOUBLE_EQ(w[1], 3.0);
}

// The iteration has to end even though no comparison with a NaN can signal convergence. The error
// is then an index from 1 to the column count, here 2; which of them is not fixed, and the factors
// are not looked at.
TEST(SvdDecomposeTest, NotANumberEndsWithAnErrorIndex) {
  const std::vector<double> a = {1, 2, std::nan(""), 4, 5, 6};
  const SvdResult r = SvdDecompose(a, 3, 2);
  EXPECT_GE(r.error, 1);
  EXPECT_LE(r.error, 2);
}

// Rows (1, cos wt, sin wt, cos 2wt, sin 2wt) at the hours t = 1..24, the cosinor's design.
std::vector<double> CosinorDesign(bool duplicateCos) {
  // One full turn in 24 hours, so the second pair of columns turns once in 12.
  const double w = 2.0 * std::numbers::pi / 24.0;
  std::vector<double> design;
  for (int t = 1; t <= 24; ++t) {
    // With duplicateCos the columns are 1, cos wt, sin wt, cos wt, cos 2wt: the fourth repeats the
    // second and sin 2wt is dropped, leaving five columns of rank 4. At t = 6 the normal row is
    // (1, 0, 1, -1, 0) and the other one (1, 0, 1, 0, -1), up to rounding.
    design.insert(design.end(), {1.0, std::cos(w * t), std::sin(w * t),
                                 duplicateCos ? std::cos(w * t) : std::cos(2 * w * t),
                                 duplicateCos ? std::cos(2 * w * t) : std::sin(2 * w * t)});
  }
  return design;
}

// One value for each design row, hour 1 first. They add up to 3021, and 3021 / 24 = 125.875 is the
// constant term expected below, since each wave column sums to zero over the day.
const std::vector<double> kHourlySys = {118, 115, 112, 110, 109, 111, 118, 128,
                                        135, 138, 137, 136, 134, 133, 135, 137,
                                        136, 134, 131, 128, 125, 122, 120, 119};

TEST(SvdFitTest, CosinorDesignAgreesWithNumpyLeastSquares) {
  // numpy.linalg.lstsq for the coefficients, diag(inv(A'A)) x RSS / (24 - 5) for the variances.
  const double coefficients[] = {125.87500000000003, -9.898200533900123, -7.912774005338756,
                                 2.1241984213972254, -2.9738777899560955};
  // Over whole periods the columns are orthogonal with squared lengths 24, 12, 12, 12 and 12, so
  // each wave term has twice the variance of the constant: 2 x 0.4108 = 0.8216.
  const double variances[] = {0.410777605826502, 0.8215552116530038, 0.821555211653004,
                              0.8215552116530044, 0.8215552116530038};
  const FitResult fit = SvdFit(CosinorDesign(false), 5, kHourlySys);
  EXPECT_EQ(fit.rank, 5);
  for (int k = 0; k < 5; ++k) {
    EXPECT_NEAR(fit.coefficients[k], coefficients[k], 1e-10) << k;
    EXPECT_NEAR(fit.variances[k], variances[k], 1e-10) << k;
  }
}

TEST(SvdFitTest, RankDeficientDesignGivesTheMinimumNormSolution) {
  // numpy.linalg.lstsq (minimum norm) and the rows of numpy.linalg.pinv(rcond=1e-6) squared and
  // summed, x RSS / (24 - 4); the duplicated cosine column shares its coefficient.
  const double coefficients[] = {125.87500000000003, -4.949100266950065, -7.912774005338765,
                                 -4.949100266950059, 2.1241984213972267};
  // The single cosine coefficient of -9.8982 is split evenly into two of -4.9491, the split with
  // the smallest norm. Each half has a quarter of the variance an unsplit term has: 1.2227 / 4 =
  // 0.3057.
  const double variances[] = {0.6113374532750331, 0.3056687266375161, 1.2226749065500664,
                              0.3056687266375157, 1.2226749065500664};
  const FitResult fit = SvdFit(CosinorDesign(true), 5, kHourlySys);
  // The vanishing singular value must be dropped, not divided by, or rounding noise would swell
  // the two equal columns' coefficients. The rank also sets the degrees of freedom: 24 - 4, not 24
  // - 5.
  EXPECT_EQ(fit.rank, 4);
  for (int k = 0; k < 5; ++k) {
    EXPECT_NEAR(fit.coefficients[k], coefficients[k], 1e-9) << k;
    EXPECT_NEAR(fit.variances[k], variances[k], 1e-9) << k;
  }
}

TEST(SvdFitTest, ExactDataAndNoDegreesOfFreedom) {
  // A straight line through three exact points: zero residual, zero variances.
  const std::vector<double> line = {1, 0, 1, 1, 1, 2};
  // The rows hold (1, x) for x = 0, 1, 2, so the values are 3 + 2x, with one degree of freedom
  // left over.
  const std::vector<double> exact = {3, 5, 7};
  FitResult fit = SvdFit(line, 2, exact);
  EXPECT_NEAR(fit.coefficients[0], 3, 1e-12);
  EXPECT_NEAR(fit.coefficients[1], 2, 1e-12);
  EXPECT_NEAR(fit.variances[0], 0, 1e-20);

  // As many independent terms as points: the spread cannot be estimated.
  const std::vector<double> square = {1, 0, 1, 1};
  fit = SvdFit(square, 2, std::vector<double>{3, 5});
  EXPECT_EQ(fit.rank, 2);
  EXPECT_NEAR(fit.coefficients[1], 2, 1e-12);
  // The coefficients are still exact here, but the residual would be divided by 2 - 2 = 0. NaN
  // keeps that apart from the true zero variance above.
  EXPECT_TRUE(std::isnan(fit.variances[0]));

  // An all-zero design has rank 0 and fits nothing.
  fit = SvdFit(std::vector<double>(6, 0.0), 2, exact);
  EXPECT_EQ(fit.rank, 0);
  EXPECT_EQ(fit.coefficients[0], 0);
}

}  // namespace
}  // namespace sfygox
