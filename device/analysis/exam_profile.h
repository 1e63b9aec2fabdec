// The last steps of the evaluation on an exam: variability around the fitted daily curve, the probability
// of hypertension, pulse-wave values normalised to SYS 100 / HR 60 and to HR 75, the ambulatory arterial
// stiffness index; and the correlation of two value kinds over the readings of a time area.
#pragma once

#include "analysis/correlation.h"
#include <sfygox/sfygox_enums.h>
#include "kvf/exam_data.h"

namespace sfygox {

class TEvalCache;

// Which readings a correlation takes: every reading row with valid values of both kinds whatever its edit
// status (what a caller's regression chart shows), or only those the evaluation includes (its valid-reading
// list), as the values graded for a doctor must: an artefact or an excluded reading never moves them.
enum class TCorrRows : uint8_t { All, Included };

// Over the reading rows in the area with valid values of both kinds.
bool CalcCorrXY(const TExamData& exam, TValue x, TValue y, TCorrelation& rec, TTimeArea area,
                TCorrRows rows = TCorrRows::All);
bool CalcCorrXY(const TEvalCache& cache, TValue x, TValue y, TCorrelation& rec, TTimeArea area, TCorrRows rows);

void CalcCosinorResidualSD(TExamData& exam, TValue v);
void CalcProbAH(TExamData& exam);
// These read the readings' values through a cache of this exam made after the test correction.
void CalcNormalizedTo100_60(TExamData& exam, const TEvalCache& cache);
void CalcNormalizedTo75(TExamData& exam, const TEvalCache& cache);
void CalcAASI(TExamData& exam, const TEvalCache& cache);

}  // namespace sfygox
