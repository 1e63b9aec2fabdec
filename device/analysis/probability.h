// The probability of arterial hypertension by a fixed two-stage logistic model of the day and night
// pressures, the first reading's rise over the day mean, the night variability and the patient's age.
#pragma once

namespace sfygox {

struct TProbAHInput {
  double age;
  double sysDayMean;
  double sysNightMean;
  double diaNightMean;
  double firstSys;       // the first included reading's corrected systolic value
  double sysNightDeviation;
};

// The probability as a fraction.
float ProbabilityOfHypertension(const TProbAHInput& in);

}  // namespace sfygox
