// The calculation of an exam's extended values: every stored raw record of a reading without device error
// has its marks evaluated through the outside analysis library, and the values it gives fill the exam's
// table of extended values, which replaces the old one.
#pragma once

#include <cstdint>

namespace sfygox {

class TExamData;

// Nothing happens for an exam whose file holds no raw records. The marks are written back into the file
// through the write path (TKVFFile::StoreMarksReplacing). Answers 0, or the code of a write that failed:
// the file is then as it was, while the exam holds the values calculated and is marked changed, so that the
// next save stores the marks with the values.
uint8_t CalcExtParams(TExamData& exam);

}  // namespace sfygox
