#include "preparation/auto_bp_limits.h"

#include "util/translate.h"

namespace pulvo {

const char* const kChildrenLimitsSource =
    N_("Limits by height after the 1997 reference percentiles of ambulatory blood pressure in children and "
       "adolescents");

namespace {

// Upper limits below 18 by height band (from the lowest band up), male and female.
struct TChildBand {
  int fromHeight;  // the band's first height, cm
  TBPLimitSet male, female;
};
constexpr TChildBand kChildBands[] = {
    {0, {123, 85, 104, 63}, {120, 84, 107, 66}},   {125, {125, 85, 107, 65}, {124, 84, 109, 66}},
    {135, {127, 85, 110, 67}, {127, 84, 111, 66}}, {145, {129, 85, 113, 67}, {129, 84, 112, 66}},
    {155, {132, 85, 116, 67}, {131, 84, 113, 66}}, {165, {135, 85, 119, 67}, {131, 84, 113, 66}},
    {175, {137, 85, 122, 67}, {131, 84, 114, 66}},
};
constexpr TBPLimitSet kAdultUpper{140, 90, 125, 75};

// Lower limits by age band (from the youngest up), male and female.
struct TAgeBand {
  int fromAge;
  TBPLimitSet male, female;
};
constexpr TAgeBand kAgeBands[] = {
    {0, {}, {}},
    {13, {98, 55, 86, 48}, {96, 53, 79, 47}},
    {16, {108, 65, 90, 48}, {100, 60, 84, 45}},
    {50, {108, 65, 87, 50}, {90, 60, 84, 49}},
};

}  // namespace

TAutoBPLimits AutoBPLimits(int age, int height, bool male) {
  TAutoBPLimits limits;
  if (age >= 18) {
    limits.Upper = kAdultUpper;
  } else {
    for (const TChildBand& band : kChildBands)
      if (height >= band.fromHeight) limits.Upper = male ? band.male : band.female;
  }
  for (const TAgeBand& band : kAgeBands)
    if (age >= band.fromAge) limits.Lower = male ? band.male : band.female;
  return limits;
}

}  // namespace pulvo
