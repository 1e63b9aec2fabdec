// The evaluation of an exam: the fixed sequence of steps that turns its readings into the values of the
// calculated parameters, and the steps of it that work on the period statistics and the loads.
#pragma once

#include <cstdint>
#include <vector>

#include <sfygox/sfygox_enums.h>
#include "kvf/exam_data.h"

namespace sfygox {

// Evaluates the exam unless it is evaluated already. A recording whose reading times do not ascend, or
// that started outside the day period, keeps only the counts and stays unevaluated.
void Evaluate(TExamData& exam);

// Empty test pairs take the monitor values of the first three and the last three included readings.
void DefaultTestPairs(TExamData& exam);
// The test correction from the exam's test pairs.
void CalcTestMeas(TExamData& exam);
// The time-ordered lists of the included readings, corrected and smoothed.
void BuildTimeOrderedValues(TExamData& exam);
// The positions (in the valid-reading list) of the included readings of one time area, in list order;
// stores piNrecTA for the whole exam and for each day.
std::vector<int> AreaPositions(TExamData& exam, TTimeArea area);
// Counts, means, deviations, highest and lowest readings and the night fall, for the whole exam and per day.
void CalcPeriodStatistics(TExamData& exam);
// Time- and reading-weighted pressure and hypotension loads of SYS and DIA over the first 24 hours.
void CalcLoads(TExamData& exam);
// Loads of the aortic pulse-wave velocity; sets the extended-loads flag once computed.
void CalcPwvLoads(TExamData& exam);

}  // namespace sfygox
