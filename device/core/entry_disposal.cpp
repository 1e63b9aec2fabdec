// Disposal of the objects that a handle-table entry owns.
#include "core/handles.h"
#include "kvf/exam_data.h"
#include "kvf/kvf_file.h"
#include "process/mark_evaluation.h"
#include "process/meas_process.h"

namespace sfygox {

void KVFEntry::Dispose() {
  delete exam;  // the exam first: it refers to its file
  delete file;
  Clear();
}

void ProcessEntry::Dispose() {
  delete process;
  delete steps;
  delete ptt;
  Clear();
}

}  // namespace sfygox
