/*
 * Chains two logistic functions: the inputs become six linear terms, their weighted sum gives p1,
 * and p1 alone determines the result. Rounding each step to a single is part of the model, so
 * merging the expressions would change its results.
 */
#include "analysis/probability.h"

#include <cmath>

namespace sfygox {
namespace {

// Each term is computed in extended precision and kept as a single, as the model's results were made.
float Term(long double x) { return static_cast<float>(x); }

}  // namespace

float ProbabilityOfHypertension(const TProbAHInput& in) {
  const float a = Term(static_cast<long double>(in.age) * 0.02041L - 0.3061L);
  const float b = Term(static_cast<long double>(in.sysDayMean) * 0.01445L - 1.39974L);
  const float c = Term(static_cast<long double>(in.sysNightMean) * 0.0135925L - 1.089439L);
  const float d = Term(static_cast<long double>(in.diaNightMean) * 0.0248942L - 1.338063L);
  const float e = Term((static_cast<long double>(in.firstSys) - in.sysDayMean) * 0.02096L + 0.5473795L);
  const float f = Term(static_cast<long double>(in.sysNightDeviation) * 0.03448L - 0.18L);
  const float z = Term(a * 2.562904L + 11.97106L - b * 10.58872L + c * 1.745769L - d * 3.641519L -
                       e * 9.53928L - f * 4.655893L);
  const float p1 = Term(1.0L / (std::exp(-static_cast<long double>(z)) + 1.0L));
  // The second stage falls as p1 rises: z2 runs from 9.085675 at p1 = 0 to -0.944485 at p1 = 1, so
  // the result lies between about 0.28 and 0.9999.
  const float z2 = Term(9.085675L - p1 * 10.03016L);
  return Term(1.0L / (std::exp(-static_cast<long double>(z2)) + 1.0L));
}

}  // namespace sfygox
