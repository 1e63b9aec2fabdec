/*
 * Turns the header lines, patient lines, data rows and test lines of a report into the fields of a
 * TExamData. Helpers that get the caller's TLineReader move it on, so they must be called in the
 * order of the file's sections. Row helpers work on a single line: TakeField shortens the text
 * from the front, and TakeEditAndComment splits what remains. The last functions check numbers and
 * times and touch no exam.
 */
#include "formats/rpt_rows.h"

#include <vector>

#include "analysis/exam_settings.h"
#include "gdt/patient_ids.h"
#include "util/numbers.h"
#include "util/text.h"

namespace sfygox {
namespace {

// The eight numbers of a test pair line: separated by blanks when it has eight of them, otherwise taken
// as the fixed fields of four characters the exports write.
std::vector<int32_t> PairNumbers(const std::string& line) {
  std::vector<int32_t> n;
  std::size_t p = 0;
  while (p < line.size()) {
    while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
    const std::size_t b = p;
    while (p < line.size() && line[p] != ' ' && line[p] != '\t') ++p;
    if (p > b) n.push_back(StrToIntS(line.substr(b, p - b)));
  }
  // Numbers that touch defeat the split at blanks: " 120-100" is one piece, but as fields of four
  // characters it gives 120 and -100.
  if (n.size() == 8) return n;
  // Zeros stand in for what a short line lacks, so there are eight entries and ReadTestSection can
  // index up to n[7].
  n.assign(8, 0);
  for (std::size_t k = 0; k < 8 && k * 4 < line.size(); ++k) n[k] = StrToIntS(TrimBlanks(line.substr(k * 4, 4)));
  return n;
}

}  // namespace

void SetNameAndId(TExamData& exam, std::string_view nameLine, std::string_view idLine) {
  exam.header.patName.Assign(FormatPatInfo(TextField(nameLine, 16), 16));
  exam.header.patId.Assign(TrimShortText(TextField(idLine, 8)).substr(0, 8));
}

void ReadNameIdAndSignature(TLineReader& lines, TExamData& exam) {
  std::string l1, l2, signature;
  lines.Next(l1);
  lines.Next(l2);
  SetNameAndId(exam, l1, l2);
  lines.Next(signature);
}

TReadingRow* AppendNumberedReading(TExamData& exam, int& rows) {
  if (rows >= kMaxImportRows) return nullptr;
  const int i = ++rows;
  exam.rowCount = static_cast<int16_t>(i);
  TReadingRow& r = exam.Row(i);
  r.number = static_cast<int16_t>(i);
  r.kind = kRowReading;
  return &r;
}

void ReadPatientBlock(TLineReader& lines, TExamData& exam) {
  std::string line;
  for (std::size_t f = 0; f < kPatFieldCount; ++f) {
    lines.Next(line);
    exam.patient.Set(static_cast<TPatField>(f), TextField(line, kPatFields[f].maxChars));
  }
}

int32_t TakeField(std::string& rest) { return StrToIntDef0(rest); }

void TakeEditAndComment(const std::string& rest, TReadingRow& row) {
  const std::size_t nul = rest.find('\0');
  if (nul == std::string::npos) {
    row.editCode.Clear();
    row.comment.Assign(rest.substr(0, 25));
    return;
  }
  // The code is cut to two characters: "AB", a NUL and "late" give the code AB and the comment
  // late.
  row.editCode.Assign(rest.substr(0, std::min<std::size_t>(nul, 2)));
  row.comment.Assign(rest.substr(nul + 1, 25));
}

bool ReadTestSection(TLineReader& lines, TExamData& exam) {
  std::string line;
  lines.Next(line);
  int32_t step = 0;
  if (!ReadIntegerLine(line, step)) return false;
  exam.stepCorr = static_cast<int16_t>(step);
  lines.Next(line);
  SetTestMeasCorrEnable(exam, line == "TRUE" ? 1 : 0);
  for (std::size_t i = 0; i < 3; ++i) {
    lines.Next(line);
    const std::vector<int32_t> n = PairNumbers(line);
    for (std::size_t half = 0; half < 2; ++half) {
      // Line i fills pairs i and i + 3: the second line (i = 1) gives its first four numbers to
      // pair 1 and its last four to pair 4.
      auto& pair = exam.testPairs[i + 3 * half];
      const std::size_t o = 4 * half;
      // The line gives reference SYS, reference DIA, monitor SYS, monitor DIA.
      pair = {static_cast<int16_t>(n[o + 2]), static_cast<int16_t>(n[o + 3]), static_cast<int16_t>(n[o]),
              static_cast<int16_t>(n[o + 1])};
    }
  }
  return true;
}

namespace {

bool IsSignedDigits(const std::string& t) {
  if (t.empty()) return false;
  // A sign may stand only in front and needs a digit after it: "-5" passes, "-" and "5-" fail.
  for (std::size_t i = 0; i < t.size(); ++i)
    if ((t[i] < '0' || t[i] > '9') && !(i == 0 && (t[i] == '-' || t[i] == '+') && t.size() > 1)) return false;
  return true;
}

}  // namespace

bool IsDecimalText(std::string_view text, int32_t& value) {
  const std::string t = TrimBlanks(text);
  return IsSignedDigits(t) && ReadIntegerLine(t, value);
}

bool ReadReadingCount(std::string_view text, int32_t& count) {
  count = 0;
  // "abc" gives true with a count of 0, while "40000" gives false.
  if (!IsSignedDigits(TrimBlanks(text))) return true;
  return IsDecimalText(text, count) && count >= 0 && count <= INT16_MAX;
}

int16_t AfterMidnights(int16_t timeOfDay, int16_t previous) {
  constexpr int kDay = 1440;
  // A time of 10 after a reading at 1430 becomes 1450; 30 after 2900 takes two days and becomes
  // 2910. Above 31327 no day is added, as the sum would pass 32767.
  int t = timeOfDay;
  while (t < previous && t <= 32767 - kDay) t += kDay;
  return static_cast<int16_t>(t);
}

}  // namespace sfygox
