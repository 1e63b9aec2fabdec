#include "formats/chronos_exporter.h"

#include <sfygox/sfygox_enums.h>

#include "analysis/exam_evaluation.h"
#include "analysis/reading_inclusion.h"
#include "analysis/reading_values.h"
#include "kvf/exam_data.h"

namespace sfygox {
namespace {

struct TColumn {
  const char* header;
  TValue kind;
  int switchIndex;  // position of its switch in the caller's record
  bool stored;      // the row's stored integer, not the corrected value
};

// The file's column order; heart rate comes before pulse pressure, unlike the switches.
constexpr std::array<TColumn, kChronosColumns> kColumns = {{
    {"SBP", viSYS, 0, true},      {"DBP", viDIA, 1, true},      {"MAP", viMBP, 2, true},
    {"HR", viHRT, 4, true},       {"PP", viPP, 3, false},       {"DP", viDP, 5, false},
    {"SYS_A", viSYS_A, 6, false}, {"DIA_A", viDIA_A, 7, false}, {"dPdt", vidPdt, 8, false},
    {"RWTT", viRWTT, 9, false},   {"AIx", viAIx, 10, false},    {"Ssys", viSsys, 11, false},
    {"Sdia", viSdia, 12, false},  {"PWVao", viPWVao, 13, false}, {"SYSao", viSYSao, 14, false},
    {"DIAao", viDIAao, 15, false}, {"MBPao", viMBPao, 16, false}, {"PPao", viPPao, 17, false},
    {"AIxao", viAIxao, 18, false}, {"ED", viED, 19, false},      {"PPA", viPPA, 20, false},
    {"SEVR", viSEVR, 21, false},
}};

constexpr TValueSet Bit(int kind) { return TValueSet{1} << kind; }

}  // namespace

void TChronosFitExporter::Write() {
  TTextWriter out;
  if (!OpenTarget(out)) return;
  // The values are those of the evaluated exam, as the caller sees it through a handle: the evaluation
  // computes the test correction that the corrected values carry.
  Evaluate(*exam_);
  const TExamData& x = *exam_;
  const TValueContext ctx(x);
  std::array<bool, kChronosColumns> on{};
  std::string header;
  for (std::size_t c = 0; c < kColumns.size(); ++c) {
    on[c] = switches_[static_cast<std::size_t>(kColumns[c].switchIndex)] && IsValueInFile(x, ctx, kColumns[c].kind);
    if (!on[c]) continue;
    if (!header.empty()) header += ",";
    header += kColumns[c].header;
  }
  const LibDate& d = x.header.startDate;
  out.Line(std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day));
  out.Line(header);
  for (int i = 1; i <= x.RowCount(); ++i) {
    const TReadingRow& r = x.Row(i);
    if (r.kind != kRowReading || r.error != 0) continue;
    // A basic value that the evaluation finds wrong (absent, beyond the exam's cutoffs, out of order) is
    // not offered to the rhythm analysis either.
    const TValueSet wrong = GetMeasValidityMask(x, i);
    std::string line = FixedText(r.time / 60.0, 0, 2);
    for (std::size_t c = 0; c < kColumns.size(); ++c) {
      if (!on[c]) continue;
      const TValue kind = kColumns[c].kind;
      line += ",";
      const bool basic = kind >= viSYS && kind <= viDP;
      if (!IsValueValid(x, ctx, kind, i) || (basic && (wrong & Bit(kind)) != 0))
        line += "NA";
      else if (kColumns[c].stored)
        line += std::to_string(GetReadingValue(x, kind, i));
      else
        line += FixedText(GetCorrectedValue(x, ctx, kind, i), 0, 2);
    }
    out.Line(line);
  }
  FinishTarget(out);
}

}  // namespace sfygox
