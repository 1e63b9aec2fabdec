// Writes every value the evaluation leaves in an exam, for a set of generated records, as text: the
// value tables of the whole exam and of each day (validity, value, referred reading, grade, text), the
// hourly table, the time-ordered lists, the test correction, the day limits and counters, and each
// reading's corrected value of every kind. The golden file beside this program holds what a trusted build
// wrote; a change of the evaluation that is meant to keep every result must leave the output unchanged.
//   evaluation_dump FOLDER   (writes the records into FOLDER, the values onto the standard output)
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/calc_param_table.h"
#include "analysis/catalogue.h"
#include "analysis/exam_eval_state.h"
#include "analysis/reading_values.h"
#include "core/file_open.h"
#include "core/handles.h"
#include "sample_gen.h"

namespace {

using namespace sfygox;
namespace sg = pulvo::samplegen;

// The bundled archive's records, and each again with other choices: longer, another seed, the test pairs
// and the special period switched, extended values where the model has them; and one started at night.
std::vector<sg::TProfile> Profiles() {
  std::vector<sg::TProfile> v = sg::ArchiveProfiles();
  const std::size_t archive = v.size();
  for (std::size_t i = 0; i < archive; ++i) {
    sg::TProfile p = v[i];
    p.fileName = "VAR0000" + std::to_string(i + 1) + ".kvf";
    p.hours = p.hours < 48 ? 48 : 30;
    p.seed += 1000;
    p.testPairs = !p.testPairs;
    p.specialPeriod = !p.specialPeriod;
    p.extendedRows = true;
    p.extParams = p.model != sg::TModel::NoRawRecords;
    p.startMinute += 37 * static_cast<int>(i);
    v.push_back(p);
  }
  sg::TProfile night = v[0];
  night.fileName = "NIGHT001.kvf";
  night.startMinute = 120;
  night.seed = 77;
  v.push_back(night);
  return v;
}

// Floats in full: nine significant digits read back to the same single value.
void Float(float x) { std::printf(" %.9g", static_cast<double>(x)); }

void DumpTable(const TExamData& exam, int day) {
  for (int p = 0; p < kParamCount; ++p) {
    const auto param = static_cast<TParamId>(p);
    const TCalcParamTable& table = ParamTable(exam, day, param);
    for (int v = 0; v < kValueKindCount; ++v)
      for (int a = 0; a < kTimeAreaCount; ++a) {
        const auto kind = static_cast<TValue>(v);
        const auto area = static_cast<TTimeArea>(a);
        if (table.CellIndex(kind, area) < 0) continue;
        // day parameter kind area: validity, value, referred reading, grade (and on the whole exam the text)
        std::printf(" %d %d %d %d", day, p, v, a);
        if (day == 0) {
          std::printf(" %d", ParamValueValid(exam, param, kind, area) ? 1 : 0);
          Float(ParamValue(exam, param, kind, area));
          std::printf(" %d %d \"%s\"\n", ParamValueRef(exam, param, kind, area),
                      static_cast<int>(ParamGrade(exam, param, kind, area)),
                      ParamValueText(exam, param, kind, area).c_str());
        } else {
          std::printf(" %d", ParamValueValidByDay(exam, day, param, kind, area) ? 1 : 0);
          Float(ParamValueByDay(exam, day, param, kind, area));
          std::printf(" %d %d\n", table.GetCellDefined(kind, area),
                      static_cast<int>(ParamGradeByDay(exam, day, param, kind, area)));
        }
      }
  }
}

void DumpExam(const std::string& name, const TExamData& exam) {
  std::printf("exam %s rows=%d valid=%d evaluated=%d days=%d\n", name.c_str(), exam.rowCount, exam.validCount,
              IsEvaluated(exam) ? 1 : 0, GetDayCount(exam));
  for (int d = 0; d <= kMaxDays; ++d) {
    const auto c = exam.dayCounters[static_cast<std::size_t>(d)];
    std::printf(" day%d %" PRId32 "-%" PRId32 " counters %d %d %d %d\n", d, exam.dayStartMin[static_cast<std::size_t>(d)],
                exam.dayEndMin[static_cast<std::size_t>(d)], c[0], c[1], c[2], c[3]);
  }
  const TExamEvalState& state = EvalState(exam);
  std::printf(" correction %d %d %d %d exists=%d valid=%d\n", state.correction.sys, state.correction.dia,
              state.correction.mbp, state.correction.pp, state.correction.exists ? 1 : 0,
              state.correction.valid ? 1 : 0);
  for (int k = 0; k <= kBasicKinds; ++k) {
    std::printf(" list%d", k);
    for (int16_t x : state.lists[static_cast<std::size_t>(k)]) std::printf(" %d", x);
    std::printf("\n");
  }
  std::printf(" errorFree");
  for (int16_t x : state.errorFree) std::printf(" %d", x);
  std::printf("\n hourly valid=%d\n", IsHourAvgValid(exam) ? 1 : 0);
  for (int k = 1; k <= kBasicKinds; ++k) {
    std::printf("  kind%d", k);
    for (int h = 1; h <= 24; ++h) Float(GetHourAvg(exam, k, h));
    std::printf("\n");
  }
  for (int row = 1; row <= exam.rowCount; ++row) {
    std::printf(" r%d", row);
    for (int k = 0; k < kValueKindCount; ++k) {
      if (IsValueValid(exam, k, row))
        Float(GetCorrectedValue(exam, k, row));
      else
        std::printf(" -");
    }
    std::printf("\n");
  }
  for (int day = 0; day <= GetDayCount(exam); ++day) DumpTable(exam, day);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: evaluation_dump FOLDER\n");
    return 2;
  }
  for (const sg::TProfile& p : Profiles()) {
    const std::string path = std::string(argv[1]) + "/" + p.fileName;
    if (sg::WriteSample(p, path) != 0) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
    // The library's own open of a caller's file: the file, its exam and the evaluation.
    const int32_t h = DoOpenKVFFile(path);
    if (h < 0) {
      std::fprintf(stderr, "cannot open %s\n", path.c_str());
      return 1;
    }
    DumpExam(p.fileName, *KVFHandles()[h].exam);
    KVFHandles().Free(h);
  }
  return 0;
}
