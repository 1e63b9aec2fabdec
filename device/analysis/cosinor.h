// The cosinor: a least-squares fit of the hourly values with a 24-hour and a 12-hour cosine,
// y(t) = M + c2 cos wt + c3 sin wt + c4 cos 2wt + c5 sin 2wt, t in hours, w = 2 pi / 24,
// and the amplitude and acrophase of each component with their standard errors.
#pragma once

#include <array>

#include "analysis/hourly.h"

namespace sfygox {

// The angular frequency of one day per hour, kept as a single as the stored results were computed with it.
inline constexpr float kOmega = 0.2617994f;

struct TCosinorComponent {
  bool valid = false;  // the phase error is below 100 hours; otherwise nothing is stored
  double amplitude = 0;
  double amplitudeSd = 0;
  double acrophase = 0;    // hours, 0 to 24
  double acrophaseSd = 0;  // hours
};

struct TCosinorFit {
  std::array<double, 5> coefficients{};  // c1 .. c5
  std::array<double, 5> variances{};     // s1 .. s5
  TCosinorComponent day;                 // 24-hour component
  TCosinorComponent halfDay;             // 12-hour component
};

// Amplitude and acrophase of one component from its cosine and sine coefficients and their variances;
// harmonic 1 is the 24-hour component, 2 the 12-hour one.
TCosinorComponent CosinorComponent(double cCos, double cSin, double sCos, double sSin, int harmonic);

// Fit of the hours 1 to 24 of a table (0 for an hour without value).
TCosinorFit FitCosinor(const THourTable& hours);

// The fitted curves at t hours, from the stored (rounded) mesor and amplitudes.
double Cos24(double mesor, double amplitude24, double acrophase24, double t);
double Cos12_24(double mesor, double amplitude24, double acrophase24, double amplitude12, double acrophase12,
                double t);

}  // namespace sfygox
