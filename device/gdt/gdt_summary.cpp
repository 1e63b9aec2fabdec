/*
 * Turns an evaluated exam into a result record and saves it. ExportToGDT checks the result folder,
 * opens the data file, reads its exam and evaluates it, then hands over to WriteGDTSummary, which
 * saves what GDTSummaryRecord builds. Evaluation has to come first, because the record is filled
 * from the exam's parameter values. The three constant tables drive both the text table and the
 * result groups, so both list rows, areas and statistics in the same order.
 */
#include "gdt/gdt_summary.h"

#include <algorithm>
#include <array>
#include <string_view>

#include <sfygox/sfygox_enums.h>

#include "analysis/exam_eval_state.h"
#include "analysis/exam_evaluation.h"
#include "analysis/rounding.h"
#include "formats/data_file.h"
#include "gdt/bdt_record.h"
#include "gdt/gdt_dates.h"
#include "kvf/exam_data.h"
#include "kvf/kvf_file.h"
#include "util/folders.h"

namespace sfygox {
namespace {

struct TSummaryRow {
  TValue kind;
  const char* shortName;
  const char* longName;
  const char* unit;
};
// The short name serves twice: padded to three characters it heads a table line (" HR"), and
// unpadded it begins the 8410 identifier ("HRAVD").
constexpr std::array<TSummaryRow, 5> kRows = {{
    {viSYS, "SYS", "Systolic", "mmHg"},
    {viDIA, "DIA", "Diastolic", "mmHg"},
    {viMBP, "MBP", "Mean", "mmHg"},
    {viPP, "PP", "Pulse", "mmHg"},
    {viHRT, "HR", "Heart rate", "Beats/min"},
}};

struct TSummaryArea {
  TTimeArea area;
  const char* code;
  const char* name;
};
constexpr std::array<TSummaryArea, 4> kAreas = {{
    {taALL24, "A", "24 hour"},
    {taDAY, "D", "day phase"},
    {taNight, "N", "night phase"},
    {taSpec, "S", "special phase"},
}};

struct TSummaryStat {
  TParamId param;
  const char* code;
  const char* name;
  // Cell widths 4, 4 and 3, each followed by a bar, give 14 characters per area, the same as a
  // heading cell such as " 07:00-23:00 " with its bar.
  int width;
  bool withMoment;  // the reading that holds the value is named by date and time
};
constexpr std::array<TSummaryStat, 3> kStats = {{
    {piLowest, "MN", "min", 4, true},
    {piAvgMean, "AV", "avr", 4, false},
    {piHighest, "MX", "max", 3, true},
}};

// 60 characters, the table's full width: 4 for the row name and its bar, then four areas of 14.
constexpr std::string_view kRule = "------------------------------------------------------------";

// Minutes of the day as a clock time: 420 gives "07:00", 1380 gives "23:00".
std::string HHMM(int minutes) { return IntToStrZero(minutes / 60, 2) + ":" + IntToStrZero(minutes % 60, 2); }
std::string Period(int from, int to) { return " " + HHMM(from) + "-" + HHMM(to) + " "; }

// The unsigned comparison lets letters with codes above 127 count as text; as negative chars they
// would pass for blanks.
bool NotBlank(const std::string& s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 33) return true;
  return false;
}

}  // namespace

TBDTSentence GDTSummaryRecord(const TExamData& exam, const TGDTPatData& patient, const TDataTransferTitle& title) {
  TBDTSentence r = TBDTSentence::Title(title.setType, title.receiver, title.sender, title.version);
  r.AddField("3000", patient.number);
  // The blank test only decides whether the line is written; the name itself goes out untrimmed.
  if (NotBlank(patient.surname)) r.AddField("3101", patient.surname);
  if (NotBlank(patient.firstName)) r.AddField("3102", patient.firstName);
  // Zero means no date given. A number that is not a date turns into an empty text and gives no
  // line either.
  if (patient.dateOfBirth != 0) {
    const std::string dob = DateTimeToDDMMYYYY(patient.dateOfBirth);
    if (!dob.empty()) r.AddField("3103", dob);
  }
  if (patient.sex != 0) r.AddField("3110", std::to_string(patient.sex));
  if (patient.height != 0) r.AddField("3622", std::to_string(patient.height));
  if (patient.weight != 0) r.AddField("3623", std::to_string(patient.weight));

  const TProgRec& h = exam.header;
  r.AddField("8402", "BDM01");
  r.AddField("6200", DateLibToDDMMYYYY(h.startDate));
  r.AddField("6220", "This Pulvo result of the 24hrs blood pressure test");
  r.AddField("6228", "Summary 24 hrs Blood Pressure Test");
  r.AddField("6228", kRule);
  r.AddField("6228", "Val|     24H     |  day phase  | night phase |spetial phase|");
  // The night has no limits of its own: it runs from the end of the day phase to its start, so a
  // day of 420 to 1380 gives 07:00-23:00 and 23:00-07:00.
  r.AddField("6228", "   |             |" + Period(BPInfoGetActiveStart(h), BPInfoGetActiveEnd(h)) + "|" +
                         Period(BPInfoGetActiveEnd(h), BPInfoGetActiveStart(h)) + "|" +
                         Period(BPInfoGetSpecialStart(h), BPInfoGetSpecialEnd(h)) + "|");
  r.AddField("6228", kRule);
  r.AddField("6228", "   | Min|Mean|Max| Min|Mean|Max| Min|Mean|Max| Min|Mean|Max|");
  r.AddField("6228", kRule);
  for (const TSummaryRow& row : kRows) {
    std::string line = PadLeftChar(row.shortName, ' ', 3) + "|";
    for (const TSummaryArea& a : kAreas) {
      for (const TSummaryStat& s : kStats) {
        // An invalid value still fills its cell, so the columns stay aligned: "- " is padded to "
        // - " or " - ".
        const std::string cell = ParamValueValid(exam, s.param, row.kind, a.area)
                                     ? std::to_string(RoundToInt32(ParamValue(exam, s.param, row.kind, a.area)))
                                     : std::string("- ");
        line += PadLeftChar(cell, ' ', s.width) + "|";
      }
    }
    r.AddField("6228", line);
  }
  r.AddField("6228", kRule);

  for (const TSummaryRow& row : kRows) {
    for (const TSummaryArea& a : kAreas) {
      for (const TSummaryStat& s : kStats) {
        if (!ParamValueValid(exam, s.param, row.kind, a.area)) continue;
        // Row, statistic and area joined: "SYS", "MN" and "A" give "SYSMNA".
        r.AddField("8410", std::string(row.shortName) + s.code + a.code);
        r.AddField("8411", std::string(row.longName) + " " + s.name + " " + a.name);
        r.AddField("8420", std::to_string(RoundToInt32(ParamValue(exam, s.param, row.kind, a.area))));
        r.AddField("8421", row.unit);
        if (!s.withMoment) continue;
        // A minimum or maximum leads back to the reading that holds it. Without such a row, or
        // without a valid moment, the group ends after its unit.
        const int ref = ParamValueRef(exam, s.param, row.kind, a.area);
        if (!exam.HasRow(ref)) continue;
        // Reading times are minutes counted from midnight of the start date and can pass 1440:
        // 1500 is 01:00 on the next day.
        const auto moment = DateLibMinutesToDateTime(h.startDate, ReadingTime(exam.Row(ref)));
        if (!moment) continue;
        r.AddField("8432", DateTimeToDDMMYYYY(*moment));
        r.AddField("8439", DateTimeToHHMMSS(*moment));
      }
    }
  }
  return r;
}

bool WriteGDTSummary(const TKVFFile* dataFile, const TExamData* exam, const std::string& resultPath,
                     const TGDTPatData& patient, const TDataTransferTitle& title) {
  if (dataFile == nullptr || exam == nullptr) return false;
  return GDTSummaryRecord(*exam, patient, title).SaveToFile(resultPath);
}

uint8_t ExportToGDT(const std::string& kvfPath, const std::string& resultPath, const TDataTransferTitle& title,
                    const TGDTPatData& patient) {
  // A path without a slash gives an empty folder and "/out.gdt" gives the root; longer folder
  // names are cut to 255 characters.
  const std::size_t slash = resultPath.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string()
                             : slash == 0                ? std::string("/")
                                                         : resultPath.substr(0, std::min<std::size_t>(slash, 255));
  if (!DirExists(folder)) return 31;
  TDataFileRef data;
  uint8_t openCode = 0;
  if (!data.Acquire(kvfPath, openCode)) return 19;
  TKVFFile* file = data.File();
  // Status 39 does not stop the export, but it is the code returned if no exam can then be read.
  if (file->Code() != 0 && file->Code() != 39) return file->Code();
  std::unique_ptr<TExamData> exam = file->ReadExam();
  if (!exam) return file->Code() != 0 ? file->Code() : uint8_t{16};
  Evaluate(*exam);
  return WriteGDTSummary(file, exam.get(), resultPath, patient, title) ? 0 : 19;
}

}  // namespace sfygox
