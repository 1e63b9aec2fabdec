#include "formats/xla_reader.h"

#include <algorithm>

#include <sfygox/sfygox_enums.h>

#include "analysis/error_table.h"
#include "analysis/reading_inclusion.h"
#include "formats/rpt_rows.h"
#include "formats/text_lines.h"
#include "gdt/patient_ids.h"
#include "kvf/exam_data.h"
#include "util/dates.h"
#include "util/text.h"

namespace sfygox {
namespace {

std::string Head(std::string_view t) {
  const std::size_t tab = t.find('\t');
  return std::string(tab == std::string_view::npos ? t : t.substr(0, tab));
}

std::string Tail(std::string_view t) {
  const std::size_t tab = t.find('\t');
  return tab == std::string_view::npos ? std::string() : std::string(t.substr(tab + 1));
}

// An item read as a 16-bit integer; false when it is not one (a number beyond 16 bits included).
bool ItemInt(std::string_view item, int16_t& value) {
  int32_t v = 0;
  if (!IsDecimalText(item, v) || v < INT16_MIN || v > INT16_MAX) return false;
  value = static_cast<int16_t>(v);
  return true;
}

int16_t ItemIntOr0(std::string_view item) {
  int16_t v = 0;
  return ItemInt(item, v) ? v : int16_t{0};
}

// A limit of lines 18 and 19 becomes the high bound of the mean value of its kind and area.
void SetLimit(TExamData& exam, std::string_view item, TValue kind, TTimeArea area) {
  int16_t v = 0;
  if (ItemInt(item, v)) exam.SetParamBound(piAvgMean, kind, area, bndH, v);
}

// h:mm at the start of a text that may go on after the minutes: hours before the first colon, the digits
// right after it as minutes; each 0 when not a number.
int16_t LeadingHMM(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return 0;
  std::size_t e = colon + 1;
  while (e < text.size() && e < colon + 3 && text[e] >= '0' && text[e] <= '9') ++e;
  const std::string hm = std::string(text.substr(0, e));
  return HHMMToMinutes(hm);
}

}  // namespace

TReadOutcome ReadXlaText(std::string_view text) {
  TReadOutcome out;
  out.device = kDevSchiller;
  TLineReader lines(text);
  std::string line;
  auto next = [&]() {
    lines.Next(line);
    if (line.size() > 255) line.resize(255);
  };
  next();
  out.exam = std::make_unique<TExamData>();
  TExamData& x = *out.exam;
  TProgRec& h = x.header;
  if (Head(line) != "Instrument") {
    out.code = kImpBroken;
    return out;
  }
  std::string v[24];  // the values (tails) of lines 2 to 23
  std::string raw[24];
  for (int n = 2; n <= 23; ++n) {
    next();
    raw[n] = line;
    v[n] = Tail(line);
  }
  x.patient.Set(TPatField::Physician, v[2]);
  h.patName.Assign(FormatPatInfo(v[3], 16));
  h.patId.Assign(TrimShortText(v[5]).substr(0, 8));
  x.patient.Set(TPatField::Age, v[6]);
  x.patient.Set(TPatField::Sex, v[7]);
  const std::string sex = UpperCaseCyr(v[7].substr(0, 3));
  if (sex == "FEM") x.patient.Set(TPatField::Sex, "\xE6");
  if (sex == "MAL" || sex == "HOM") x.patient.Set(TPatField::Sex, "\xEC");
  x.patient.Set(TPatField::Height, v[8]);
  x.patient.Set(TPatField::Weight, v[9]);
  std::string t = v[10];
  TrimBlankChars(t);
  h.startTime = HHMMToMinutes(t);
  std::string d = v[11];
  TrimBlankChars(d);
  LibDate date{};
  ParseDateStr(date, d, true);
  h.startDate = {date.day, date.month, date.year};
  // Line 17: the sleep period, its end after 18 characters, its start 6 characters after that.
  const std::string sleep = raw[17].size() > 18 ? raw[17].substr(18) : std::string();
  BPInfoSetActiveEnd(h, LeadingHMM(sleep));
  BPInfoSetActiveStart(h, LeadingHMM(sleep.size() > 6 ? sleep.substr(6) : std::string()));
  BPInfoSetSpecialStart(h, 0);
  BPInfoSetSpecialEnd(h, 0);
  SetLimit(x, Head(v[18]), viSYS, taDAY);
  SetLimit(x, Tail(v[18]), viSYS, taNight);
  SetLimit(x, Head(v[19]), viDIA, taDAY);
  SetLimit(x, Tail(v[19]), viDIA, taNight);
  int32_t count = 0;
  if (!ReadReadingCount(v[22], count)) {
    out.code = kImpBroken;
    return out;
  }
  const int16_t announced = ItemIntOr0(v[22]);
  h.trials = announced;
  h.monError = 0;

  int16_t previousTime = 0;
  for (int n = 1; n <= announced; ++n) {
    if (n > kMaxImportRows) {
      out.code = kImpBroken;  // more readings than an exam holds
      break;
    }
    if (!lines.Next(line)) {
      h.trials = static_cast<int16_t>(n - 1);
      out.code = kImpBroken;
      break;
    }
    if (line.size() > 255) line.resize(255);
    std::string items[8];
    std::string rest = line;
    for (std::string& item : items) {
      item = Head(rest);
      rest = Tail(rest);
    }
    x.rowCount = static_cast<int16_t>(n);
    TReadingRow& r = x.Row(n);
    if (ItemIntOr0(items[0]) != n) out.code = kImpBroken;  // the reading goes on
    r.number = static_cast<int16_t>(n);
    r.kind = kRowReading;
    r.seconds = 0;
    r.editCode.Clear();
    std::string time = items[1];
    TrimBlankChars(time);
    r.time = HHMMToMinutes(time);
    if (n > 1) r.time = AfterMidnights(r.time, previousTime);
    previousTime = r.time;
    r.sys = ItemIntOr0(items[2]);
    r.dia = ItemIntOr0(items[3]);
    r.mbp = ItemIntOr0(items[4]);
    r.hr = ItemIntOr0(items[6]);
    r.error = eiOK;
    if (r.sys == 0 || r.dia == 0 || r.hr == 0) r.error = ErrIdxFromXlaCode(ItemIntOr0(items[7]));
    UpdateReadingInclusion(x, n, 0);
  }
  x.ClearChanged();
  return out;
}

void TXlaImportJob::Load() {
  std::string text;
  if (ReadWholeFile(SourcePath(), text) != TFileRead::Ok) {
    foreignDevice_ = kDevSchiller;
    result_ = kImpNoSource;
    return;
  }
  Take(ReadXlaText(text));
}

}  // namespace sfygox
