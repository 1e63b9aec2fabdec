// Disposal of the objects that a handle-table entry owns.
//
// PLACEHOLDER: the file, exam and raw-record classes are not part of the library yet, so no entry can hold an
// object (nothing opens a handle before OpenKVFFile and OpenMeasProcess exist) and there is nothing to delete.
// When those classes join, this file includes "kvf/kvf_file.h", "kvf/exam_data.h" and
// "process/meas_process.h" (and the header of the step copy) and deletes through them:
//   KVFEntry::Dispose:     delete exam; delete file;   (the exam first, then the file)
//   ProcessEntry::Dispose: delete process; delete steps;
// before clearing the entry.
#include "api/handles.h"

namespace sfygox {

void KVFEntry::Dispose() { Clear(); }

void ProcessEntry::Dispose() { Clear(); }

}  // namespace sfygox
