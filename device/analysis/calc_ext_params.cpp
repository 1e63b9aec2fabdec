#include "analysis/calc_ext_params.h"

#include <array>
#include <memory>
#include <vector>

#include "analysis/exam_evaluation.h"
#include "kvf/exam_data.h"
#include "kvf/ext_param_table.h"
#include "kvf/kvf_file.h"
#include "process/ed_mark_list.h"
#include "process/mark_evaluation.h"
#include "process/meas_process.h"

namespace sfygox {
namespace {

// The slots filled, in the order they are filled; slot 3 is never made.
constexpr std::array<int, 11> kSlotOrder{1, 2, 4, 5, 11, 6, 7, 8, 9, 10, 12};

void StoreValues(TExamData& exam, const TEdMarkList& list, const TPttResults& results, int number) {
  TExtParamTable& table = *exam.extParams;
  uint8_t channel = 0;
  int32_t stamp = 0;
  const bool hasProperty = list.GetPttMark(channel, stamp);
  for (int slot : kSlotOrder) {
    if (!table.HasParam(slot)) continue;
    if (ExtValueValid(results, slot)) table.SetValue(slot, number, ExtValue(results, slot));
    if (hasProperty) exam.analysisStamp = stamp;
  }
}

}  // namespace

uint8_t CalcExtParams(TExamData& exam) {
  TKVFFile* file = exam.File();
  if (!exam.hasWaves || file == nullptr) return kvfOk;
  exam.extParams = std::make_unique<TExtParamTable>(static_cast<uint16_t>(exam.RowCount()));
  for (int slot : kSlotOrder) exam.extParams->CreateSlot(slot);
  Evaluate(exam);

  std::vector<std::unique_ptr<TMeasProcess>> evaluated;
  for (int i = 1; i <= exam.RowCount(); ++i) {
    const TReadingRow& row = exam.Row(i);
    if (!row.IsReading() || row.error != 0 || !file->WaveStored(row.number)) continue;
    std::unique_ptr<TMeasProcess> record = file->LoadWave(row.number);
    if (!record || file->Code() != kvfOk || !record->marks) continue;
    TPttResults results;
    EvalMarks(*record->marks, exam, results);
    StoreValues(exam, *record->marks, results, row.number);
    // Only evaluated marks go into the file: marks the reader built from the steps and peaks (when the
    // outside analysis is missing) are built again by the next reader and change nothing in the file.
    if (record->marks->evaluated) evaluated.push_back(std::move(record));
  }

  exam.InvalidateEvaluation();
  CalcPwvLoads(exam);
  // The marks go into the file together, through the write path that keeps the old file whole on a failure.
  // Marks that could not go in wait for the next save, which the exam's changed flag asks for.
  const uint8_t code = file->StoreMarksReplacing(evaluated);
  if (file->MarksPending()) exam.MarkChanged();
  return code;
}

}  // namespace sfygox
