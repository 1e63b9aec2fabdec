// Opens a KVF file the way a caller does and touches everything in it: the exam, every raw record
// with its marks, the revision record; then saves the exam the way UpdateKVFFile does and opens the saved
// file again. Used by the damaged-file tests and the fuzzing target of the open path: a damaged file must
// only ever give a status, and a save that answers success must leave a file that opens, no larger than
// what the record can add to it.
#pragma once

#include <cstdint>
#include <string>

#include "kvf/exam_data.h"
#include "kvf/ext_param_table.h"
#include "kvf/kvf_file.h"
#include "kvf/resume_text.h"
#include "process/ed_mark_list.h"
#include "process/meas_process.h"

namespace sfygox {

// The codes a file operation may answer.
inline bool KnownKVFCode(uint8_t c) {
  switch (c) {
    case kvfOk:
    case kvfNotKVF:
    case kvfNoMemory:
    case kvfBadVersion:
    case kvfStreamError:
    case kvfNoExam:
    case kvfNoWave:
    case kvfNoRevInfo:
    case kvfWaveStored:
    case kvfBadNumber: return true;
    default: return false;
  }
}

// Answers false when some answer was not one of the known codes.
inline bool ExerciseKVFFile(const std::string& path, bool writeBack = true) {
  uint8_t code = 0xFF;
  auto f = OpenKVFFileObject(path, code);
  if (!KnownKVFCode(code)) return false;
  if (!f) return true;
  bool ok = true;
  f->CheckMarks();
  auto exam = f->ReadExam();
  ok &= KnownKVFCode(f->Code());
  f->ReadRevInfo();
  ok &= KnownKVFCode(f->Code());
  if (!exam) return ok;
  volatile double sink = 0;
  for (int i = 1; i <= exam->RowCount(); ++i) {
    const TReadingRow& r = exam->Row(i);
    sink = sink + r.sys + exam->ExtRow(i).vbat + r.comment.Text().size();
    if (!f->WaveStored(r.number)) continue;
    auto p = f->LoadWave(r.number);
    ok &= KnownKVFCode(f->Code());
    if (!p) continue;
    for (int a = 1; a <= p->NumOfArrays(); ++a) {
      for (int s = 0; s < p->NumOfSamples(); s += 97) sink = sink + p->SampleR(a, s) + p->FuncValue(a, 2 * s, 1);
      if (p->NumOfSamples() > 0) sink = sink + p->MaxR(a, 0, p->NumOfSamples() - 1);
    }
    TProcessBlock clean = p->CleanStepCopy();
    sink = sink + clean.stepCount;
    if (p->marks) sink = sink + p->marks->CountMarks(mtInstRaiseMax);
    if (writeBack && p->marks && p->marks->count > 0) ok &= KnownKVFCode(f->StoreMarks(*p));
  }
  if (exam->extParams) {
    int16_t v;
    for (int s = 1; s <= kExtSlots; ++s) exam->extParams->GetValue(s, 1, v);
  }
  (void)sink;
  if (!writeBack) return ok;
  const int64_t sizeBefore = f->FileSize();
  uint8_t saved = 0xFF;
  std::unique_ptr<TKVFFile> after = SaveKVFFile(*f, *exam, saved);
  ok &= KnownKVFCode(saved);
  if (saved != kvfOk) return ok;
  exam.reset();
  f.reset();
  after.reset();
  // A whole save: the file opens again with its exam, and grew by no more than the chunks the record
  // can append (settings, extended rows, conclusion, extended values, a mark list per raw record).
  uint8_t reopened = 0xFF;
  auto again = OpenKVFFileObject(path, reopened);
  if (!again || reopened != kvfOk) return false;
  if (!again->ReadExam()) return false;
  return ok && again->FileSize() <= 2 * sizeBefore + (1 << 20);
}

}  // namespace sfygox
