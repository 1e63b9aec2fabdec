// The last steps of the evaluation on an exam: variability around the fitted daily curve, the probability
// of hypertension, pulse-wave values normalised to SYS 100 / HR 60 and to HR 75, the ambulatory arterial
// stiffness index; and the correlation of two value kinds over the readings of a time area.
#pragma once

#include "analysis/correlation.h"
#include <sfygox/sfygox_enums.h>
#include "kvf/exam_data.h"

namespace sfygox {

// Over every reading row in the area with valid values of both kinds, whatever its edit status.
bool CalcCorrXY(const TExamData& exam, TValue x, TValue y, TCorrelation& rec, TTimeArea area);

void CalcCosinorResidualSD(TExamData& exam, TValue v);
void CalcProbAH(TExamData& exam);
void CalcNormalizedTo100_60(TExamData& exam);
void CalcNormalizedTo75(TExamData& exam);
void CalcAASI(TExamData& exam);

}  // namespace sfygox
