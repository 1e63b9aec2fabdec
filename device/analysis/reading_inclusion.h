// Whether a reading takes part in the evaluation: the values of a reading found wrong (absent, outside
// the exam's cutoffs, out of order), the pass that sets the library's own edit statuses of a row, and the
// counting of successful readings with the pairing of repeated readings (doublets).
#pragma once

#include <cstdint>

#include <sfygox/sfygox_enums.h>
#include "kvf/exam_data.h"

namespace sfygox {

// The wrong-values set of a reading row: bits by TValue, with viALL when any other bit is set.
TValueSet GetMeasValidityMask(const TExamData& exam, int row);

// Sets the edit status of one row. A status whose bit is set in resetMask is recomputed as if the reading
// were included (128 recomputes the doublet mark).
void UpdateReadingInclusion(TExamData& exam, int row, uint8_t resetMask);

// Success counts (piSuccFull, piExpected, piSuccFulN), doublet pairing and marking, the error-free list.
void CountReadings(TExamData& exam);

// The deviation of row x from the mean of the four error-free readings before row f, in 1/10000.
int32_t DoubletDeviation(const TExamData& exam, int f, int x);

// The reading number matched by test pair k (1..6) among the error-free readings; 0 when none.
int16_t TestPairReading(const TExamData& exam, int k);

}  // namespace sfygox
