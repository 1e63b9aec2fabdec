// Version 3 of the RPT files: the system's own CSV table, as the CSV export writes it.
#include <algorithm>

#include <sfygox/sfygox_enums.h>

#include "analysis/error_table.h"
#include "analysis/reading_inclusion.h"
#include "formats/rpt_reader.h"
#include "formats/rpt_rows.h"
#include "util/dates.h"

namespace sfygox {
namespace {

// These runs of column names are cut from the column line as whole pieces, so spelling, order and
// the closing comma must match the file. Whatever is left over is counted as extra columns.
constexpr std::string_view kExtBefore = "MsrCaus,Vbat,BfrTsr1,BfrAct,BfrX,BfrY,BfrZ,BfrZ1,BfrNCh,BfrTpr,";
constexpr std::string_view kExtAfter = "AftTsr2,AftAct,AftX,AftY,AftZ,AftZ1,AftNCh,MAPOpt,MAPSN,";
constexpr std::string_view kTimeColumns = "TIME_h,TIME_m,TIME_s,ERR,EDSTAT,Comment";

void RemoveOnce(std::string& text, std::string_view part) {
  const std::size_t p = text.find(part);
  if (p != std::string::npos) text.erase(p, part.size());
}

// The extended fields of a reading row, in the order of the table's columns.
void TakeExtended(std::string& rest, TExtRow& e) {
  // The order has to follow kExtBefore and then kExtAfter; the first angle loop takes BfrX to
  // BfrZ1, the second AftX to AftZ1.
  e.cause = static_cast<uint8_t>(TakeField(rest));
  e.vbat = static_cast<int16_t>(TakeField(rest));
  e.mapBeforeTsr1 = static_cast<int16_t>(TakeField(rest));
  e.mapBeforeActivity = static_cast<uint8_t>(TakeField(rest));
  for (uint8_t& a : e.anglesBefore) a = static_cast<uint8_t>(TakeField(rest));
  e.posChangesBefore = static_cast<uint8_t>(TakeField(rest));
  e.tempBefore = static_cast<int16_t>(TakeField(rest));
  e.mapAfterTsr2 = static_cast<int16_t>(TakeField(rest));
  e.mapAfterActivity = static_cast<uint8_t>(TakeField(rest));
  for (uint8_t& a : e.anglesAfter) a = static_cast<uint8_t>(TakeField(rest));
  e.posChangesAfter = static_cast<uint8_t>(TakeField(rest));
  e.optionCase = static_cast<int8_t>(TakeField(rest));
  e.sensorSerial = static_cast<uint16_t>(TakeField(rest));
}

}  // namespace

// The column line decides how each reading row is split, so it is worked out before the first row.
// A header number that cannot be read ends the import at once with a partial exam, while a wrong
// column count only sets the code and reading goes on.
TReadOutcome ReadRptVersion3(std::string_view text) {
  TReadOutcome out;
  out.device = kDevVesk;
  out.exam = std::make_unique<TExamData>();
  TExamData& x = *out.exam;
  TProgRec& h = x.header;
  TLineReader lines(text);
  std::string line;
  ReadNameIdAndSignature(lines, x);
  int32_t v[7] = {};
  // In file order: packed date, packed time, number of readings, start and end of the active
  // period, start and end of the special period.
  for (int32_t& n : v) {
    lines.Next(line);
    if (!ReadIntegerLine(line, n)) {
      out.code = kImpBroken;
      return out;
    }
  }
  h.startDate = UnpackRptDate(v[0]);
  h.startTime = static_cast<int16_t>(PackedTimeToMinutes(static_cast<uint16_t>(v[1])));
  h.trials = static_cast<int16_t>(v[2]);
  h.monError = 0;
  BPInfoSetActiveStart(h, static_cast<int16_t>(v[3]));
  BPInfoSetActiveEnd(h, static_cast<int16_t>(v[4]));
  BPInfoSetSpecialStart(h, static_cast<int16_t>(v[5]));
  BPInfoSetSpecialEnd(h, static_cast<int16_t>(v[6]));
  lines.Next(line);  // "<<<Text Data>>>"
  ReadPatientBlock(lines, x);
  if (x.patient.Get(TPatField::OldReason) == "BR102Plus") out.device = kDevSchiller;
  lines.Next(line);
  lines.Next(line);
  lines.Next(line);  // "<<<BPM Data>>>"
  int32_t rowsAnnounced = 0, extraAnnounced = 0;
  lines.Next(line);
  const bool rowsOk = ReadIntegerLine(line, rowsAnnounced);
  lines.Next(line);
  const bool extraOk = ReadIntegerLine(line, extraAnnounced);
  if (!rowsOk || !extraOk) {
    out.code = kImpBroken;
    return out;
  }
  lines.Next(line);
  // The length test is needed because substr(18) throws on a line shorter than 18 characters.
  std::string columns = line.size() > 18 ? line.substr(18) : std::string();
  // Looked up before the removal below, after which the names could no longer be found.
  x.extRowsPresent = columns.find(kExtBefore) != std::string::npos;
  RemoveOnce(columns, kExtBefore);
  RemoveOnce(columns, kExtAfter);
  RemoveOnce(columns, kTimeColumns);
  // With the known names gone, each extra column leaves one comma: "A,B," counts as 2.
  const auto extra = static_cast<int32_t>(std::count(columns.begin(), columns.end(), ','));
  if (extra != extraAnnounced) out.code = kImpBroken;  // the rows are still read

  int rows = 0, readings = 0;
  bool ended = true;  // the rows ran to the end of the file
  while (lines.Next(line)) {
    if (line.rfind("<<<", 0) == 0) {
      ended = false;
      break;
    }
    // Tested before the increment, so no row past kMaxImportRows is asked for.
    if (rows == kMaxImportRows) {
      out.code = kImpBroken;  // more rows than an exam holds
      return out;
    }
    const int i = ++rows;
    x.rowCount = static_cast<int16_t>(i);
    TReadingRow& r = x.Row(i);
    TExtRow& e = x.ExtRow(i);
    std::string rest = line;
    const int32_t n = TakeField(rest);
    // Number 0 marks an event row, which has fewer fields: flag, hours, minutes, seconds and
    // comment. Both kinds take a place in the table, but only the others add to readings.
    if (n != 0) {
      r.number = static_cast<int16_t>(n);
      r.kind = kRowReading;
      e.noExtData = 0;
      r.sys = static_cast<int16_t>(TakeField(rest));
      r.mbp = static_cast<int16_t>(TakeField(rest));
      r.dia = static_cast<int16_t>(TakeField(rest));
      r.hr = static_cast<int16_t>(TakeField(rest));
      if (x.extRowsPresent) TakeExtended(rest, e);
      // The values of extra columns are taken and dropped so that the next field is the hours. The
      // count comes from the column line, not from extraAnnounced.
      for (int k = 0; k < extra; ++k) TakeField(rest);
      const int32_t hours = TakeField(rest);
      r.time = static_cast<int16_t>(int64_t{hours} * 60 + TakeField(rest));
      r.seconds = static_cast<uint8_t>(TakeField(rest));
      r.error = ErrIdxByCode(TakeField(rest));
      TakeEditAndComment(rest, r);
      ++readings;
    } else {
      r.number = 0;
      r.kind = kRowEvent;
      e.noExtData = 1;
      r.flag = static_cast<uint8_t>(TakeField(rest));
      const int32_t hours = TakeField(rest);
      r.time = static_cast<int16_t>(int64_t{hours} * 60 + TakeField(rest));
      r.seconds = static_cast<uint8_t>(TakeField(rest));
      r.comment.Assign(rest.substr(0, 25));
    }
    UpdateReadingInclusion(x, i, 0);
  }
  // line still holds the title that ended the loop. rows counts readings and events together, so
  // 40 readings with 2 events need 42 announced. On a mismatch the exam's counts are set to what
  // was really read.
  if (rows != rowsAnnounced || ended || line != "<<<Test Measurements>>>") {
    x.rowCount = static_cast<int16_t>(rows);
    h.trials = static_cast<int16_t>(readings);
    out.code = kImpBroken;
    return out;
  }
  if (!ReadTestSection(lines, x)) out.code = kImpBroken;
  return out;
}

}  // namespace sfygox
