// The circadian steps of the evaluation on an exam: hourly values, the cosinor fit of SYS, DIA and MBP
// with the fitted curves, and the morning parameters.
#pragma once

#include <sfygox/sfygox_enums.h>
#include "analysis/hourly.h"
#include "kvf/exam_data.h"

namespace sfygox {

// Hourly table of kinds 1 to 6 from the time-ordered lists; sets the hour-average flag.
void CalcHourlyAverages(TExamData& exam);
// Hourly values of a kind into cells 1..24: kinds 1 to 6 copied from the table (false while it is not
// valid), other kinds computed on the spot from the readings without monitor error.
bool CalcHourAvg(const TExamData& exam, int kind, THourTable& cells);
// Some included reading's minute of day lies in [from, to).
bool HasReadingInPeriod(const TExamData& exam, int from, int to);

void CalcVariabilityAndCosinor(TExamData& exam);
void CalcCosinor(TExamData& exam, TValue v);
// The fitted curves at t hours from the stored cosinor values of kind v.
float GetCos24(const TExamData& exam, TValue v, double t);
float GetCos12_24(const TExamData& exam, TValue v, double t);
// The stored cosinor values of kind v read back once, for a curve read at many times.
struct TCosinorCurve {
  double mesor, a24, phi24, a12, phi12;
  float At24(double t) const;
  float At12_24(double t) const;
};
TCosinorCurve CosinorCurve(const TExamData& exam, TValue v);

// Morning rise, peak, largest rate of rise, shape of the morning curve and morning surge.
void CalcMorningTrend(TExamData& exam);

}  // namespace sfygox
