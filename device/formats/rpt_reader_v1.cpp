// Version 1 of the RPT files: a dated text report with a fixed header of 51 lines, one line per reading
// after it.
#include <array>

#include <sfygox/sfygox_enums.h>

#include "analysis/error_table.h"
#include "analysis/reading_inclusion.h"
#include "formats/rpt_reader.h"
#include "formats/rpt_rows.h"
#include "gdt/patient_ids.h"
#include "util/numbers.h"

namespace sfygox {
namespace {

// Widths of the header's text fields, lines 1 to 51 (0: the line is skipped).
constexpr std::array<std::size_t, 51> kWidths = {
    33, 15, 55, 23, 12, 9, 9, 12, 12, 3, 1, 12, 12, 59, 31, 14, 32, 8, 68, 68, 68, 68, 68, 68, 0,
    40, 10, 10, 40, 10, 10, 40, 10, 10, 40, 10, 10, 40, 10, 10, 40, 10, 10, 40, 10, 10, 40, 10, 10, 0, 0};

// The label of the day period in line 19, as the reports write it in either Cyrillic code page.
constexpr std::string_view kDayLabels[] = {
    "\x84\xAD\xA5\xA2\xAD\xEB\xA5\x20\xE7\xA0\xE1\xEB\x3A",  // code page 866
    "\xC4\xED\xE5\xE2\xED\xFB\xE5\x20\xF7\xE0\xF1\xFB\x3A",  // Windows-1251
};

int Digits(std::string_view s) { return StrToIntS(s); }

// The start date of line 18 (dd.mm.yy, mm/dd/yy or one year digit); false for another length.
bool ParseReportDate(const std::string& s, LibDate& d) {
  if (s.size() != 7 && s.size() != 8) return false;
  int year = s.size() == 7 ? Digits(s.substr(6, 1)) + 2000 : Digits(s.substr(6, 2));
  if (s.size() == 8) year += year >= 80 ? 1900 : 2000;
  const int a = Digits(s.substr(0, 2));
  const int b = Digits(s.substr(3, 2));
  const int day = a > 12 ? a : b;
  const int month = a > 12 ? b : a;
  d = {static_cast<uint8_t>(day), static_cast<uint8_t>(month), static_cast<int16_t>(year)};
  return true;
}

// The text between the next two double quotes; both quotes and what is before them leave the row.
std::string TakeQuoted(std::string& rest) {
  const std::size_t a = rest.find('"');
  const std::size_t b = a == std::string::npos ? std::string::npos : rest.find('"', a + 1);
  if (b == std::string::npos) return {};
  std::string field = rest.substr(a + 1, b - a - 1);
  rest.erase(0, b + 1);
  return field;
}

void AppendCut(std::string& field, std::string_view part) {
  field += part;
  if (field.size() > 62) field.resize(62);
}

}  // namespace

TReadOutcome ReadRptVersion1(std::string_view text, const std::string& sourceName) {
  TReadOutcome out;
  out.device = kDevSpaceLabs;
  TLineReader lines(text);
  std::array<std::string, 52> f;  // f[1] .. f[51]
  std::string line;
  for (std::size_t n = 1; n <= 51; ++n) {
    lines.Next(line);
    f[n] = kWidths[n - 1] != 0 ? TextField(line, kWidths[n - 1]) : line;
  }
  LibDate date;
  if (!ParseReportDate(f[18], date)) {
    out.code = kImpBroken;  // no exam is kept
    return out;
  }
  out.exam = std::make_unique<TExamData>();
  TExamData& x = *out.exam;
  TProgRec& h = x.header;
  h.startDate = date;
  h.patName.Assign(FormatPatInfo(f[1], 16));
  std::string id = TrimShortText(TextField(f[2], 8)).substr(0, 8);
  if (id.empty()) id = sourceName.substr(0, 8);
  h.patId.Assign(id);

  x.patient.Clear();
  std::string address = f[3].substr(0, 62);
  if (!f[4].empty()) address = (f[4] + "," + address).substr(0, 62);
  if (!f[5].empty()) address = (f[5] + "," + address).substr(0, 62);
  x.patient.Set(TPatField::Address, address);
  x.patient.Set(TPatField::Age, f[10]);
  x.patient.Set(TPatField::Sex, f[11]);
  x.patient.Set(TPatField::Height, f[12].substr(0, 3));
  x.patient.Set(TPatField::Weight, f[13].substr(0, 3));
  x.patient.Set(TPatField::Reason2, f[14]);
  x.patient.Set(TPatField::Physician, f[15].substr(0, 20));

  std::size_t label = std::string::npos, labelSize = 0;
  for (std::string_view l : kDayLabels) {
    if ((label = f[19].find(l)) != std::string::npos) {
      labelSize = l.size();
      break;
    }
  }
  if (label != std::string::npos) {
    const std::string p = f[19].substr(label + labelSize, 11);
    auto at = [&](std::size_t pos) { return pos < p.size() ? Digits(p.substr(pos, 2)) : 0; };
    BPInfoSetActiveStart(h, static_cast<int16_t>(at(0) * 60 + at(3)));
    BPInfoSetActiveEnd(h, static_cast<int16_t>(at(6) * 60 + at(9)));
  } else {
    x.patient.Set(TPatField::preComment, f[19].substr(0, 62));
  }

  std::string therapy;
  for (std::size_t g = 0; g < 8; ++g) {
    const std::string& name = f[26 + 3 * g];
    const std::string& dose = f[27 + 3 * g];
    const std::string& time = f[28 + 3 * g];
    if (name.empty()) continue;
    AppendCut(therapy, name);
    if (!dose.empty()) AppendCut(therapy, ":" + dose);
    if (!time.empty()) AppendCut(therapy, "," + time);
    AppendCut(therapy, "|");
  }
  x.patient.Set(TPatField::Terapiya, therapy);

  int32_t announced = 0;
  if (!ReadIntegerLine(f[51], announced) || announced < 0) {
    out.code = kImpBroken;
    return out;
  }
  h.trials = static_cast<int16_t>(std::min<int32_t>(announced, 32767));
  int64_t offset = 0;
  int previousHour = 0;
  int rows = 0;
  for (int32_t n = 1; n <= announced; ++n) {
    TReadingRow* row = lines.Next(line) ? AppendNumberedReading(x, rows) : nullptr;
    if (row == nullptr) {
      h.trials = static_cast<int16_t>(rows);
      out.code = kImpBroken;  // the file ended first, or holds more rows than an exam
      break;
    }
    TReadingRow& r = *row;
    std::string rest = line;
    const int hours = static_cast<int16_t>(TakeField(rest));
    const int minutes = static_cast<int16_t>(TakeField(rest));
    offset += ((hours + 24 - previousHour) % 24) * 60;
    previousHour = hours;
    r.time = static_cast<int16_t>(offset + minutes);
    r.sys = static_cast<int16_t>(TakeField(rest));
    r.mbp = static_cast<int16_t>(TakeField(rest));
    r.dia = static_cast<int16_t>(TakeField(rest));
    r.hr = static_cast<int16_t>(TakeField(rest));
    r.editCode.Assign(TakeQuoted(rest).substr(0, 2));
    r.comment.Assign(TakeQuoted(rest).substr(0, 25));
    r.error = eiOK;
    if (r.dia == 0) {
      // Without a diastolic value the systolic field is an error flag.
      r.error = ErrIdxFromFlag(r.sys);
      r.sys = r.mbp = r.dia = r.hr = 0;
    }
    UpdateReadingInclusion(x, rows, 0);
  }
  if (rows > 0) h.startTime = x.Row(1).time;
  h.monError = 0;
  return out;
}

}  // namespace sfygox
