/*
 * Reads typed arrays as doubles, interpolates along a broken line, and solves linear least squares
 * through a singular value decomposition. SvdFit hands its design to SvdDecompose and builds each
 * row of the pseudo-inverse from the returned u, w and v. The decomposition works in place on a
 * copy of the matrix: the reduction leaves its reflection vectors in u, the two accumulation
 * passes turn them into the orthogonal factors, and the QR loop rotates columns of u and v until
 * the superdiagonal is gone. These stages must run in that order, as each reads what the one
 * before left in u, w and rv1.
 */
#include "analysis/numeric.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sfygox {
namespace {

std::size_t SizeOf(const TypedArray& array) {
  return std::visit([](const auto& s) { return s.size(); }, array);
}

}  // namespace

double ArrayElement(const TypedArray& array, std::size_t i) {
  return std::visit(
      [i](const auto& s) { return i >= 1 && i <= s.size() ? static_cast<double>(s[i - 1]) : 0.0; },
      array);
}

double InterpolateLinear(const TypedArray& x, const TypedArray& y, double t) {
  const std::size_t n = std::min(SizeOf(x), SizeOf(y));
  if (n == 0) return 0.0;
  if (n == 1) return ArrayElement(y, 1);
  auto X = [&x](std::size_t i) { return ArrayElement(x, i); };
  auto Y = [&y](std::size_t i) { return ArrayElement(y, i); };

  std::size_t lo = 1;
  // Outside the range the end segment is chosen, so the formula at the bottom extends it. With x =
  // 10, 20 and y = 1, 3, t = 25 gives lo = 1 and 1 + 2 * 15 / 10 = 4.
  if (t < X(1)) {
    lo = 1;
  } else if (t > X(n)) {
    lo = n - 1;
  } else {
    std::size_t hi = n;
    // Bisection that keeps X(lo) <= t, with t below X(hi) unless hi is still n. At t = X(n) it
    // ends on the last segment, so X(lo + 1) exists.
    while (lo + 1 < hi) {
      const std::size_t mid = (lo + hi) / 2;
      if (t >= X(mid)) {
        lo = mid;
      } else {
        hi = mid;
      }
    }
  }
  const double x0 = X(lo);
  const double x1 = X(lo + 1);
  // A hit on the left point returns its y without rounding, and two points with the same x would
  // otherwise divide by zero.
  if (t == x0 || x1 == x0) return Y(lo);
  return Y(lo) + (Y(lo + 1) - Y(lo)) * (t - x0) / (x1 - x0);
}

// A negative zero in b compares equal to 0 and so gives a, while a NaN gives -a.
double SignOf(double a, double b) { return b >= 0.0 ? a : -a; }

SvdResult SvdDecompose(std::span<const double> matrix, std::size_t rows, std::size_t cols) {
  const std::size_t m = rows;
  const std::size_t n = cols;
  SvdResult r;
  r.rows = m;
  r.cols = n;
  r.u.assign(m * n, 0.0);
  // A matrix shorter than rows x cols is taken as filled up with zeros.
  std::copy_n(matrix.begin(), std::min(matrix.size(), m * n), r.u.begin());
  r.w.assign(n, 0.0);
  r.v.assign(n * n, 0.0);
  if (m == 0 || n == 0) return r;

  std::vector<double> rv1(n, 0.0);
  auto U = [&r, n](std::size_t i, std::size_t j) -> double& { return r.u[i * n + j]; };
  auto V = [&r, n](std::size_t i, std::size_t j) -> double& { return r.v[i * n + j]; };
  std::vector<double>& w = r.w;

  // Householder reduction to bidiagonal form: w the diagonal, rv1 the superdiagonal.
  double g = 0.0;
  double scale = 0.0;
  double anorm = 0.0;
  std::size_t l = 0;
  for (std::size_t i = 0; i < n; ++i) {
    l = i + 1;
    // Stores the superdiagonal value that the row step of the previous pass left in scale and g.
    // Both are still 0 at i = 0, which is why rv1[0] is zero, a fact the splitting search relies
    // on.
    rv1[i] = scale * g;
    g = 0.0;
    double s = 0.0;
    scale = 0.0;
    if (i < m) {
      // Dividing by the sum of magnitudes keeps the squares from overflowing or vanishing. A
      // column of zeros needs no reflection and leaves w[i] at 0.
      for (std::size_t k = i; k < m; ++k) scale += std::fabs(U(k, i));
      if (scale != 0.0) {
        for (std::size_t k = i; k < m; ++k) {
          U(k, i) /= scale;
          s += U(k, i) * U(k, i);
        }
        double f = U(i, i);
        // g gets the sign opposite to f, so that f - g adds magnitudes and loses no digits. For a
        // column (3, 4) scale is 7 and g is -5/7, so w[i] becomes -5; such negative values are
        // turned positive after the QR steps.
        g = -SignOf(std::sqrt(s), f);
        const double h = f * g - s;
        U(i, i) = f - g;
        if (i != n - 1) {
          for (std::size_t j = l; j < n; ++j) {
            s = 0.0;
            for (std::size_t k = i; k < m; ++k) s += U(k, i) * U(k, j);
            f = s / h;
            for (std::size_t k = i; k < m; ++k) U(k, j) += f * U(k, i);
          }
        }
        // The vector goes back to its unscaled size because the accumulation of U divides it by
        // w[i], which includes the scale.
        for (std::size_t k = i; k < m; ++k) U(k, i) *= scale;
      }
    }
    w[i] = scale * g;
    g = 0.0;
    s = 0.0;
    scale = 0.0;
    if (i < m && i != n - 1) {
      for (std::size_t k = l; k < n; ++k) scale += std::fabs(U(i, k));
      if (scale != 0.0) {
        for (std::size_t k = l; k < n; ++k) {
          U(i, k) /= scale;
          s += U(i, k) * U(i, k);
        }
        const double f = U(i, l);
        g = -SignOf(std::sqrt(s), f);
        const double h = f * g - s;
        U(i, l) = f - g;
        // The slots of rv1 from l on serve as scratch space here; each is overwritten with its
        // superdiagonal value when the outer loop reaches it.
        for (std::size_t k = l; k < n; ++k) rv1[k] = U(i, k) / h;
        if (i != m - 1) {
          for (std::size_t j = l; j < m; ++j) {
            s = 0.0;
            for (std::size_t k = l; k < n; ++k) s += U(j, k) * U(i, k);
            for (std::size_t k = l; k < n; ++k) U(j, k) += s * rv1[k];
          }
        }
        for (std::size_t k = l; k < n; ++k) U(i, k) *= scale;
      }
    }
    // The largest sum of a diagonal value and its neighbour is the yardstick for what counts as
    // negligible in the QR stage.
    anorm = std::max(anorm, std::fabs(w[i]) + std::fabs(rv1[i]));
  }

  // Accumulation of the right-hand transformations into V.
  for (std::size_t i = n; i-- > 0;) {
    // The last column has no row reflection to apply. For the others l is i + 1 and g is rv1[i +
    // 1], both set at the end of the previous pass, so the loop has to run downwards.
    if (i != n - 1) {
      if (g != 0.0) {
        // Double division avoids a possible underflow.
        for (std::size_t j = l; j < n; ++j) V(j, i) = (U(i, j) / U(i, l)) / g;
        for (std::size_t j = l; j < n; ++j) {
          double s = 0.0;
          for (std::size_t k = l; k < n; ++k) s += U(i, k) * V(k, j);
          for (std::size_t k = l; k < n; ++k) V(k, j) += s * V(k, i);
        }
      }
      for (std::size_t j = l; j < n; ++j) {
        V(i, j) = 0.0;
        V(j, i) = 0.0;
      }
    }
    V(i, i) = 1.0;
    g = rv1[i];
    l = i;
  }

  // Accumulation of the left-hand transformations into U.
  const std::size_t mn = std::min(m, n);
  // Running from the last column back means each reflection only has to be applied to the columns
  // after it, which are already formed.
  for (std::size_t i = mn; i-- > 0;) {
    l = i + 1;
    g = w[i];
    for (std::size_t j = l; j < n; ++j) U(i, j) = 0.0;
    if (g != 0.0) {
      if (i != mn - 1) {
        for (std::size_t j = l; j < n; ++j) {
          double s = 0.0;
          for (std::size_t k = l; k < m; ++k) s += U(k, i) * U(k, j);
          const double f = (s / U(i, i)) / g;
          for (std::size_t k = i; k < m; ++k) U(k, j) += f * U(k, i);
        }
      }
      for (std::size_t j = i; j < m; ++j) U(j, i) /= g;
    } else {
      // With w[i] at zero there is no reflection to undo; the 1 added below makes this a unit
      // column for now.
      for (std::size_t j = i; j < m; ++j) U(j, i) = 0.0;
    }
    U(i, i) += 1.0;
  }

  // Diagonalisation of the bidiagonal form by implicit-shift QR, last value first.
  auto rotateColumns = [](auto&& at, std::size_t count, std::size_t a, std::size_t b, double c,
                          double s) {
    // The same plane rotation is used on U and on V, and it needs both old values before either is
    // written.
    for (std::size_t j = 0; j < count; ++j) {
      const double p = at(j, a);
      const double q = at(j, b);
      at(j, a) = p * c + q * s;
      at(j, b) = -p * s + q * c;
    }
  };
  const double tst1 = anorm;
  for (std::size_t k = n; k-- > 0;) {
    for (int its = 0;; ++its) {
      // Splitting: a negligible rv1[l] splits the matrix at l; a negligible w[l-1] first needs
      // rv1[l] cancelled. rv1[0] is always zero, so l = 0 always splits (also when the norm is NaN).
      std::size_t l1 = 0;
      bool cancel = false;
      for (l = k;; --l) {
        // A value is negligible when adding it to the norm changes nothing in double precision.
        if (l == 0 || tst1 + std::fabs(rv1[l]) == tst1) break;
        l1 = l - 1;
        if (tst1 + std::fabs(w[l1]) == tst1) {
          cancel = true;
          break;
        }
      }
      if (cancel) {
        double c = 0.0;
        double s = 1.0;
        // Starting from c = 0 and s = 1, the first pass clears rv1[l] and pushes its effect down
        // the diagonal. The rotations go into U so that the product U W V' is kept, and the loop
        // ends early once the leftover is negligible.
        for (std::size_t i = l; i <= k; ++i) {
          const double f = s * rv1[i];
          rv1[i] = c * rv1[i];
          if (tst1 + std::fabs(f) == tst1) break;
          const double gg = w[i];
          const double h = std::hypot(f, gg);
          w[i] = h;
          c = gg / h;
          s = -f / h;
          rotateColumns(U, m, l1, i, c, s);
        }
      }
      const double z = w[k];
      // The block has shrunk to a single value, so w[k] has converged. Its sign moves into the
      // column of V, which leaves the product unchanged.
      if (l == k) {
        if (z < 0.0) {
          w[k] = -z;
          for (std::size_t j = 0; j < n; ++j) V(j, k) = -V(j, k);
        }
        break;
      }
      if (its == 30) {
        // The index is given from 1, so k = 2 reports 3; u, w and v stay as the steps so far have
        // left them.
        r.error = static_cast<int>(k + 1);
        return r;
      }
      // Shift from the bottom 2 x 2 minor.
      double x = w[l];
      // l is below k here, so k - 1 is a valid index.
      double y = w[k - 1];
      double gg = rv1[k - 1];
      double h = rv1[k];
      double f = 0.5 * (((gg + z) / h) * ((gg - z) / y) + y / h - h / gg);
      gg = std::hypot(f, 1.0);
      f = x - (z / x) * z + (h / x) * (y / (f + SignOf(gg, f)) - h);
      // Next QR transformation.
      double c = 1.0;
      double s = 1.0;
      // Moves the element that breaks the bidiagonal form from l down to k. Each pass rotates two
      // columns of V and then two of U, and hands f and x on to the next.
      for (std::size_t i1 = l; i1 < k; ++i1) {
        const std::size_t i = i1 + 1;
        gg = rv1[i];
        y = w[i];
        h = s * gg;
        gg = c * gg;
        double zz = std::hypot(f, h);
        rv1[i1] = zz;
        c = f / zz;
        s = h / zz;
        f = x * c + gg * s;
        gg = -x * s + gg * c;
        h = y * s;
        y = y * c;
        rotateColumns(V, n, i1, i, c, s);
        zz = std::hypot(f, h);
        w[i1] = zz;
        // The rotation can be arbitrary when zz is zero.
        if (zz != 0.0) {
          c = f / zz;
          s = h / zz;
        }
        f = c * gg + s * y;
        x = -s * gg + c * y;
        rotateColumns(U, m, i1, i, c, s);
      }
      // The first pass of the loop wrote its f into rv1[l], which must be zero at the head of the
      // block. rv1[k] takes the remaining coupling, which shrinks as the steps converge.
      rv1[l] = 0.0;
      rv1[k] = f;
      w[k] = x;
    }
  }
  return r;
}

FitResult SvdFit(std::span<const double> design, std::size_t terms, std::span<const double> data) {
  const std::size_t m = data.size();
  const std::size_t n = terms;
  FitResult fit;
  fit.coefficients.assign(n, 0.0);
  fit.variances.assign(n, 0.0);
  // Without terms, or with a design too short for the points, the result is all zeros with rank 0.
  if (n == 0 || design.size() < m * n) return fit;

  const SvdResult svd = SvdDecompose(design, m, n);
  double wmax = 0.0;
  for (double wi : svd.w) wmax = std::max(wmax, wi);
  // The limit is relative: with a largest value of 50 it is 0.00005. If every singular value is 0
  // the limit is 0 too, and the strict comparison still leaves them all out.
  const double tol = wmax * 1.0e-6;
  for (double wi : svd.w) {
    if (wi > tol) ++fit.rank;
  }

  for (std::size_t k = 0; k < n; ++k) {
    for (std::size_t d = 0; d < m; ++d) {
      double g = 0.0;
      for (std::size_t i = 0; i < n; ++i) {
        // g is element (k, d) of the pseudo-inverse. Skipping the small values avoids dividing by
        // zero and keeps their directions out of the solution.
        if (svd.w[i] > tol) g += svd.v[k * n + i] * svd.u[d * n + i] / svd.w[i];
      }
      // The element serves both sums, so the pseudo-inverse never has to be stored. The variance
      // is only a sum of squares until it is scaled at the end.
      fit.variances[k] += g * g;
      fit.coefficients[k] += g * data[d];
    }
  }

  double rss = 0.0;
  for (std::size_t d = 0; d < m; ++d) {
    double model = 0.0;
    for (std::size_t k = 0; k < n; ++k) model += fit.coefficients[k] * design[d * n + k];
    rss += (data[d] - model) * (data[d] - model);
  }
  // With no point left over the residual says nothing about the spread.
  const double factor = m > static_cast<std::size_t>(fit.rank)
                            ? rss / static_cast<double>(m - static_cast<std::size_t>(fit.rank))
                            : std::numeric_limits<double>::quiet_NaN();
  // With 24 points and rank 3 the factor is RSS / 21. A NaN factor carries over to all the
  // variances, while the coefficients stay usable.
  for (double& variance : fit.variances) variance *= factor;
  return fit;
}

}  // namespace sfygox
