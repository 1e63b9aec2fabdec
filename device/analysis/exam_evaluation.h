// The evaluation of an exam: the fixed sequence of steps that turns its readings into the values of the
// calculated parameters, and the steps of it that work on the period statistics and the loads.
#pragma once

#include <cstdint>

#include <sfygox/sfygox_enums.h>
#include "kvf/exam_data.h"

namespace sfygox {

class TEvalCache;

// Evaluates the exam unless it is evaluated already. A recording whose reading times do not ascend, or
// that started outside the day period, keeps only the counts and stays unevaluated.
void Evaluate(TExamData& exam);

// Empty test pairs take the monitor values of the first three and the last three included readings.
void DefaultTestPairs(TExamData& exam);
// The test correction from the exam's test pairs.
void CalcTestMeas(TExamData& exam);
// The time-ordered lists of the included readings, corrected and smoothed.
void BuildTimeOrderedValues(TExamData& exam);
// The steps below read the readings' values through a cache of this exam made after the test correction.
// Counts (piNrecTA), means, deviations, highest and lowest readings and the night fall, for the whole exam
// and per day.
void CalcPeriodStatistics(TExamData& exam, const TEvalCache& cache);
// Time- and reading-weighted pressure and hypotension loads of SYS and DIA over the first 24 hours.
void CalcLoads(TExamData& exam, const TEvalCache& cache);
// Loads of the aortic pulse-wave velocity; sets the extended-loads flag once computed.
void CalcPwvLoads(TExamData& exam);
void CalcPwvLoads(TExamData& exam, const TEvalCache& cache);

}  // namespace sfygox
