// The blood-pressure limits the preparation wizard sets by itself from the patient's age, sex and height:
// the adult limits from 18 years, below 18 the limits of a published table of ambulatory blood-pressure
// percentiles of children and adolescents by height (1997), and hypotension limits by sex and age band.
#pragma once

namespace pulvo {

// The sentence that names the children's table.
extern const char* const kChildrenLimitsSource;

// Four limits in mmHg: SYS and DIA by day, SYS and DIA by night. 0 means none.
struct TBPLimitSet {
  int SysDay = 0, DiaDay = 0, SysNight = 0, DiaNight = 0;
  bool operator==(const TBPLimitSet&) const = default;
};

struct TAutoBPLimits {
  TBPLimitSet Upper;  // hypertension
  TBPLimitSet Lower;  // hypotension; none below 13 years
};

// The limits of a patient of age years and height cm; any sex but male takes the female column. The
// height bands are closed at both ends as written: 125 belongs to 125-134, 175 to the last band.
TAutoBPLimits AutoBPLimits(int age, int height, bool male);

}  // namespace pulvo
