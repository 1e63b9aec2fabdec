/*
 * Fits 24 hourly values to a constant and two cosine and sine pairs, then turns each pair into an
 * amplitude and a peak time. FitCosinor solves for the five coefficients and hands each pair with
 * its variances to CosinorComponent. Cos24 and Cos12_24 go the other way and compute the curve
 * from amplitudes and phases.
 */
#include "analysis/cosinor.h"

#include <cmath>

#include "analysis/numeric.h"

namespace sfygox {
namespace {

// The fraction keeps the sign of x, which is why callers add a full 24 hours before wrapping.
double Frac(double x) { return x - std::trunc(x); }

// arctan of sin/cos; a cosine coefficient of 0 gives the quarter turn of the sine's sign.
double ArcTanRatio(double cSin, double cCos) {
  if (cCos == 0.0) return std::copysign(M_PI / 2.0, cSin);
  return std::atan(cSin / cCos);
}

}  // namespace

TCosinorComponent CosinorComponent(double c1, double c2, double s1, double s2, int harmonic) {
  TCosinorComponent r;
  const double w = static_cast<double>(kOmega) * harmonic;
  const double halfPeriod = 12.0 / harmonic;
  const double q = c1 * c1 + c2 * c2;
  if (q == 0.0) return r;  // no component at all: neither phase nor errors exist
  const double amplitude = std::sqrt(q);
  double phase = ArcTanRatio(c2, c1) / w;
  // The arctangent covers only half the circle, so a negative cosine coefficient needs half a
  // period more or less. With c1 = -1, c2 = 1 and harmonic 1 the arctangent gives -3 hours and the
  // peak lies at 9.
  if (c1 < 0) phase += c2 > 0 ? halfPeriod : -halfPeriod;
  // Wraps into one day: -3 becomes 21.
  phase = Frac((phase + 24.0) / 24.0) * 24.0;
  const double amplitudeSd = std::sqrt((c1 * c1 * s1 + c2 * c2 * s2) / q);
  double phaseSd = 999.0;
  // An amplitude no larger than twice its error keeps 999 as phase error and so fails the test
  // below.
  if (amplitude > 2.0 * amplitudeSd) {
    phaseSd = std::sqrt((s1 * c2 * c2 + s2 * c1 * c1) / (q * q)) / w;
    if (harmonic == 2) phaseSd = Frac((phaseSd + 24.0) / 24.0) * 24.0;
  }
  // Written as a negation so that a NaN error is rejected too.
  if (!(phaseSd < 100.0)) return r;
  r.valid = true;
  r.amplitude = amplitude;
  r.amplitudeSd = amplitudeSd;
  r.acrophase = phase;
  r.acrophaseSd = phaseSd;
  return r;
}

TCosinorFit FitCosinor(const THourTable& hours) {
  constexpr int kPoints = 24;
  constexpr int kTerms = 5;
  // The design is the same for every fit: made once.
  static const std::array<double, kPoints * kTerms> design = [] {
    std::array<double, kPoints * kTerms> d{};
    const double w = kOmega;
    for (int i = 1; i <= kPoints; ++i) {
      // The column order fixes the meaning of the coefficients: 0 is the constant, 1 and 2 the
      // daily pair, 3 and 4 the half-day pair.
      const double row[kTerms] = {1.0, std::cos(w * i), std::sin(w * i), std::cos(2 * w * i), std::sin(2 * w * i)};
      for (int k = 0; k < kTerms; ++k) d[(i - 1) * kTerms + k] = row[k];
    }
    return d;
  }();
  std::array<double, kPoints> y{};
  for (int i = 1; i <= kPoints; ++i) y[i - 1] = hours[i];
  TCosinorFit fit;
  const FitResult r = SvdFit(design, kTerms, y);
  for (int k = 0; k < kTerms; ++k) {
    fit.coefficients[k] = r.coefficients[k];
    fit.variances[k] = r.variances[k];
  }
  const auto& c = fit.coefficients;
  const auto& s = fit.variances;
  fit.day = CosinorComponent(c[1], c[2], s[1], s[2], 1);
  fit.halfDay = CosinorComponent(c[3], c[4], s[3], s[4], 2);
  return fit;
}

double Cos24(double mesor, double a24, double phi24, double t) {
  return mesor + a24 * std::cos((t - phi24) * static_cast<double>(kOmega));
}

double Cos12_24(double mesor, double a24, double phi24, double a12, double phi12, double t) {
  const double w = kOmega;
  return mesor + a24 * std::cos((t - phi24) * w) + a12 * std::cos((t - phi12) * 2.0 * w);
}

}  // namespace sfygox
