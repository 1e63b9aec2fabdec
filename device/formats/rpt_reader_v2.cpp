// Version 2 of the RPT files: the older text report layout, recognised by its 1993 header line; the
// report files of one outside monitor family have the same layout with a few marks of their own.
#include <sfygox/sfygox_enums.h>

#include "analysis/error_table.h"
#include "analysis/exam_settings.h"
#include "analysis/reading_inclusion.h"
#include "formats/rpt_reader.h"
#include "formats/rpt_rows.h"
#include "util/dates.h"

namespace sfygox {

// One TLineReader walks the text once, so each Next, even one whose line is ignored, keeps the
// later fields aligned. A failure sets kImpBroken but still returns the exam with what was read up
// to there.
TReadOutcome ReadRptVersion2(std::string_view text) {
  TReadOutcome out;
  out.device = kDevOldReport;
  out.exam = std::make_unique<TExamData>();
  TExamData& x = *out.exam;
  TProgRec& h = x.header;
  TLineReader lines(text);
  std::string line;
  ReadNameIdAndSignature(lines, x);

  lines.Next(line);
  // Kept until the end, where an empty date line is one of the marks that select kDevTonoport.
  const bool dateLineEmpty = line.empty();
  int32_t packedDate = 0;
  LibDate date{};
  // Day, month and year share one number: 131007237 gives 5, 3 and 1999.
  if (ReadIntegerLine(line, packedDate))
    date = UnpackRptDate(packedDate);
  // A date line that is empty or gives no valid date falls back to today.
  if (dateLineEmpty || !IsValidDate(date)) GetToday(date);
  h.startDate = {date.day, date.month, date.year};

  lines.Next(line);
  const bool timeLineEmpty = line.empty();
  int32_t packedTime = 0;
  if (!ReadIntegerLine(line, packedTime) || packedTime < 0) packedTime = 0;
  h.startTime = static_cast<int16_t>(PackedTimeToMinutes(static_cast<uint16_t>(packedTime)));

  lines.Next(line);
  int32_t announced = 0;
  if (!ReadIntegerLine(line, announced)) {
    out.code = kImpBroken;
    return out;
  }
  h.trials = static_cast<int16_t>(announced);
  h.monError = 0;
  lines.Next(line);  // line 7
  ReadPatientBlock(lines, x);
  // Some monitors' reports keep the day period in the arm and sleep fields.
  int32_t minutes = 0;
  bool periodsFromFields = true;
  // A number here is the start of the day period. It moves to the header, and the field is emptied
  // so that the number does not stay behind as patient text.
  if (IsDecimalText(x.patient.Get(TPatField::RukaIMang), minutes)) {
    BPInfoSetActiveStart(h, static_cast<int16_t>(minutes));
    x.patient.Set(TPatField::RukaIMang, "");
  } else {
    periodsFromFields = false;
  }
  if (IsDecimalText(x.patient.Get(TPatField::KachSna), minutes)) {
    BPInfoSetActiveEnd(h, static_cast<int16_t>(minutes));
    x.patient.Set(TPatField::KachSna, "");
  } else {
    periodsFromFields = false;
  }
  for (int k = 0; k < 3; ++k) lines.Next(line);  // lines 26 to 28

  int rows = 0;
  bool lastIsTest = false;
  while (lines.Next(line)) {
    if (line.rfind("<<<", 0) == 0) {
      lastIsTest = line == "<<<Test Measurements>>>";
      break;
    }
    TReadingRow* row = AppendNumberedReading(x, rows);
    if (row == nullptr) {
      out.code = kImpBroken;  // more rows than an exam holds
      return out;
    }
    TReadingRow& r = *row;
    std::string rest = line;
    const int32_t sys = TakeField(rest);
    // A systolic value above 300 becomes 0, and the check below then replaces eiOK: a row with 301
    // and no error ends as sys 0 with eiSYSABS.
    r.sys = sys <= 300 ? static_cast<int16_t>(sys) : int16_t{0};
    r.mbp = static_cast<int16_t>(TakeField(rest));
    r.dia = static_cast<int16_t>(TakeField(rest));
    r.hr = static_cast<int16_t>(TakeField(rest));
    // The hours get their own statement because each TakeField removes text from rest, and C++
    // does not fix the order of two such calls within one sum.
    const int32_t hours = TakeField(rest);
    r.time = static_cast<int16_t>(int64_t{hours} * 60 + TakeField(rest));
    r.seconds = 0;
    r.error = ErrIdxByAltCode(TakeField(rest));
    if (r.error == eiOK && r.sys == 0) r.error = eiSYSABS;
    TakeEditAndComment(rest, r);
    UpdateReadingInclusion(x, rows, 0);
  }
  if (h.trials != rows) {
    h.trials = static_cast<int16_t>(rows);
    x.rowCount = static_cast<int16_t>(rows);
    out.code = kImpBroken;
    return out;
  }
  x.rowCount = static_cast<int16_t>(rows);
  if (rows > 0) {
    const int16_t first = x.Row(1).time;
    // With a start time of 600 and a first reading at 540 the start becomes 539, one minute before
    // that reading.
    if (first < h.startTime || (h.trials > 0 && h.startTime == 0)) h.startTime = static_cast<int16_t>(first - 1);
  }
  if (lastIsTest) {
    int32_t from = 0, to = 0;
    bool ok = ReadTestSection(lines, x);
    lines.Next(line);
    ok = ok && ReadIntegerLine(line, from);
    lines.Next(line);
    ok = ok && ReadIntegerLine(line, to);
    if (!ok) {
      out.code = kImpBroken;
      return out;
    }
    // The period given after the test section replaces one taken from the patient fields.
    BPInfoSetActiveStart(h, static_cast<int16_t>(from));
    BPInfoSetActiveEnd(h, static_cast<int16_t>(to));
  }
  // Periods in hours instead of minutes.
  const bool inHours = BPInfoGetActiveStart(h) < 24 && BPInfoGetActiveEnd(h) < 24;
  // Both ends below 24 count as hours: 7 and 22 become 420 and 1320 minutes. inHours keeps the
  // answer from before the conversion for the device test below.
  if (inHours) {
    const int16_t from = BPInfoGetActiveStart(h), to = BPInfoGetActiveEnd(h);
    BPInfoSetActiveStart(h, static_cast<int16_t>(from * 60));
    BPInfoSetActiveEnd(h, static_cast<int16_t>(to * 60));
  }
  if (dateLineEmpty && timeLineEmpty && periodsFromFields && !lastIsTest && inHours) out.device = kDevTonoport;
  return out;
}

}  // namespace sfygox
