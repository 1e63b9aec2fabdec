// What every reader fuzzer checks of an outcome besides not crashing: a reader that reports success hands
// over an exam, and the exam's rows stay within its table.
#pragma once

#include "formats/import_job.h"
#include "kvf/exam_data.h"

namespace sfygox {

inline void CheckOutcome(const TReadOutcome& r) {
  if (r.code == 0 && !r.exam) __builtin_trap();
  if (r.exam && (r.exam->RowCount() < 0 || r.exam->RowCount() > kExamRows)) __builtin_trap();
}

}  // namespace sfygox
