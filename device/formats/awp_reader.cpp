/*
 * Turns the INI text of a recorded blood pressure test into an exam with a schedule, readings and
 * thresholds. ReadAwpIni does the work: it checks the signature, finds the monitor kind by which
 * configuration key is filled, and uses that kind's table of positions to cut hex bytes out of the
 * configuration and reading strings. The text and file entry points only build the TIniText and
 * pass it on. An unsupported text yields no exam, while a broken one keeps what was read up to
 * that point.
 */
#include "formats/awp_reader.h"

#include <sfygox/sfygox_enums.h>

#include "analysis/reading_inclusion.h"
#include "formats/ini_text.h"
#include "formats/rpt_rows.h"
#include "kvf/exam_data.h"
#include "link/hex.h"
#include "util/dates.h"
#include "util/text.h"

namespace sfygox {
namespace {

constexpr std::string_view kTest = "TEST 1";
constexpr std::string_view kPatient = "PATIENT DATA";

// Where a monitor kind keeps its schedule in the configuration string and the error of a reading.
struct TAwpVariant {
  uint8_t device;
  int dayStartHour, dayStartMinute;  // positions; 0: the minutes are 0
  int dayInterval;                   // 0: no interval
  int dayEndHour, dayEndMinute;
  int nightInterval;
  int errorByte;                     // position in the reading string; 0: none
};
// This kind has no error position, so its readings are all stored as eiOK. The other two kinds
// each leave out some schedule positions, which then count as 0.
constexpr TAwpVariant kOscar{kDevOscar, 139, 141, 143, 145, 147, 149, 0};
constexpr TAwpVariant kOscar2{kDevOscar2, 123, 125, 0, 119, 121, 0, 25};
constexpr TAwpVariant kAccutracker{kDevAccutracker, 135, 0, 137, 139, 0, 141, 21};

// The byte of the two characters at position p (from 1); characters that are not there count 0, and
// only "0".."9" and "A".."F" count as digits.
uint8_t ByteAt(std::string_view s, int p) {
  // Position 0 wraps to a huge index here, which fails the length test and so reads as "00".
  const std::size_t i = static_cast<std::size_t>(p - 1);
  std::string two = i < s.size() ? std::string(s.substr(i, 2)) : std::string();
  // Missing characters are filled on the right: a lone final "5" reads as "50", which is 80.
  two.resize(2, '0');
  bool valid = false;
  return HexToByte(two, valid);
}

// The byte is one code, not a set of bits, and the case labels are decimal while the text is hex:
// "58" reads as 88 and gives eiTWOMIN. Codes not listed end as eiHDWFAIL5.
TErrIdx Oscar2Error(uint8_t code) {
  switch (code) {
    case 0: return eiOK;
    case 1: return eiLOWSIG;
    case 2: return eiARTIFACT;
    case 3: return eiMOVEMENTS;
    case 4: case 88: return eiTWOMIN;
    case 85: return eiTUBCON;
    case 86: return eiCANCEL;
    case 87: return eiCBLEED;
    case 89: return eiPRS300;
    case 90: return eiLOWBAT;
    case 91: return eiHDWFAIL1;
    case 97: return eiHDWFAIL2;
    case 98: return eiHDWFAIL3;
    case 99: return eiHDWFAIL4;
    default: return eiHDWFAIL5;
  }
}

// The status is a set of bits, but a reading holds one error, so the order of the tests decides.
// 0x21 gives eiCANCEL although the bit for eiMOVEMENTS is set too.
TErrIdx AccutrackerError(uint8_t status) {
  if (status & 0x01) return eiCANCEL;
  if (status & 0x0E) return eiLOWSIG;
  if (status & 0x10) return eiHRTABS;
  if (status & 0x20) return eiMOVEMENTS;
  if (status & 0x40) return eiARTIFACT;
  if (status & 0x80) return eiCBLEED;
  return eiOK;
}

// Without a bracket, find returns npos and substr gives the whole text; "52[x]" gives "52".
std::string BeforeBracket(const std::string& s) { return s.substr(0, s.find('[')); }

void SetThreshold(TExamData& exam, const TIniText& ini, std::string_view key, TValue kind, TTimeArea area) {
  int32_t v = 0;
  // A missing, non-numeric or non-positive value leaves the bound as it was. The upper limit keeps
  // the cast to int16_t from changing the number.
  if (IsDecimalText(ini.ReadValue(key, kPatient), v) && v > 0 && v <= 32767)
    exam.SetParamBound(piAvgMean, kind, area, bndH, static_cast<int16_t>(v));
}

}  // namespace

TReadOutcome ReadAwpIni(const TIniText& ini, std::string_view sourceName) {
  TReadOutcome out;
  out.exam = std::make_unique<TExamData>();
  if (ini.ReadValue("Signature", "ACCUWIN PRO") != "Format 1") {
    out.code = kImpUnsupported;
    out.exam.reset();
    return out;
  }
  const TAwpVariant* variant = nullptr;
  // The first key with a non-empty value decides the kind. config and variant have to change
  // together, because the positions fit only the string of their own kind.
  std::string config = ini.ReadValue("OscarConfig", kTest);
  if (!config.empty()) {
    variant = &kOscar;
  } else {
    const std::string c2 = ini.ReadValue("Oscar2Config", kTest);
    config = !c2.empty() ? c2 : ini.ReadValue("OscarIIConfig", kTest);
    if (!config.empty()) {
      variant = &kOscar2;
    } else if (!(config = ini.ReadValue("AccuConfig", kTest)).empty()) {
      variant = &kAccutracker;
    }
  }
  if (variant == nullptr) {
    out.code = kImpUnsupported;
    out.exam.reset();
    return out;
  }
  const TAwpVariant& v = *variant;
  out.device = v.device;
  TExamData& x = *out.exam;
  TProgRec& h = x.header;
  // Hours and minutes are hex bytes: "07" and "1E" give 7 * 60 + 30 = 450. Even two bytes of FF
  // give 255 * 60 + 255 = 15555, which fits int16_t.
  BPInfoSetActiveStart(h, static_cast<int16_t>(ByteAt(config, v.dayStartHour) * 60 +
                                                (v.dayStartMinute ? ByteAt(config, v.dayStartMinute) : 0)));
  BPInfoSetDayInterval(h, v.dayInterval ? ByteAt(config, v.dayInterval) : 0);
  BPInfoSetActiveEnd(h, static_cast<int16_t>(ByteAt(config, v.dayEndHour) * 60 +
                                              (v.dayEndMinute ? ByteAt(config, v.dayEndMinute) : 0)));
  BPInfoSetNightInterval(h, v.nightInterval ? ByteAt(config, v.nightInterval) : 0);
  BPInfoSetSpecialStart(h, 0);
  BPInfoSetSpecialEnd(h, 0);

  int32_t count = 0;
  // An unreadable count ends the import as broken, but the exam stays in the outcome with the
  // schedule already set.
  if (!ReadReadingCount(BeforeBracket(ini.ReadValue("Count", kTest)), count)) {
    out.code = kImpBroken;
    return out;
  }
  h.trials = static_cast<int16_t>(count);
  h.patName.Assign(ini.ReadValue("Name", kPatient).substr(0, 16));
  // The identifier comes from the source name, cut to 8 characters, not from the patient section.
  h.patId.Assign(sourceName.substr(0, 8));
  const std::string begin = BeforeBracket(ini.ReadValue("TestBeginDate", kTest));
  LibDate date{};
  ParseDateStr(date, begin, false);
  h.startDate = {date.day, date.month, date.year};
  // The start time follows the first blank; a date without one starts at 0.
  const std::size_t blank = begin.find(' ');
  h.startTime = blank == std::string::npos ? int16_t{0} : HHMMToMinutes(TrimBlanks(begin.substr(blank + 1)));

  // Rows are filled strictly in order because each time is adjusted against the row before. A
  // count above kMaxImportRows still fills all rows that fit before the outcome is marked broken.
  for (int n = 1; n <= count; ++n) {
    if (n > kMaxImportRows) {
      out.code = kImpBroken;  // more readings than an exam holds
      break;
    }
    // A missing reading key gives an empty string: a reading with zero values.
    const std::string s = ini.ReadValue(std::to_string(n), kTest);
    x.rowCount = static_cast<int16_t>(n);
    TReadingRow& r = x.Row(n);
    r.number = static_cast<int16_t>(n);
    r.kind = kRowReading;
    r.sys = ByteAt(s, 3);
    r.dia = ByteAt(s, 5);
    r.hr = ByteAt(s, 7);
    r.mbp = ByteAt(s, 9);
    r.time = static_cast<int16_t>(ByteAt(s, 11) * 60 + ByteAt(s, 13));
    // The string holds only a time of day. The previous row's time has already been adjusted, so
    // day changes carry on from row to row.
    if (n > 1) r.time = AfterMidnights(r.time, x.Row(n - 1).time);
    r.error = eiOK;
    if (v.device == kDevOscar2) r.error = Oscar2Error(ByteAt(s, v.errorByte));
    if (v.device == kDevAccutracker) r.error = AccutrackerError(ByteAt(s, v.errorByte));
    r.comment.Clear();
    r.editCode.Clear();
    // Comes last in the loop, once the row's values, time and error are in place.
    UpdateReadingInclusion(x, n, 0);
  }
  // With a count of 0 the loop never runs and this sets the row count. h.trials keeps the
  // announced count even where the rows are capped.
  x.rowCount = static_cast<int16_t>(std::min(count, kMaxImportRows));
  SetThreshold(x, ini, "AwakeSysThresh", viSYS, taDAY);
  SetThreshold(x, ini, "AwakeDiaThresh", viDIA, taDAY);
  SetThreshold(x, ini, "AsleepSysThresh", viSYS, taNight);
  SetThreshold(x, ini, "AsleepDiaThresh", viDIA, taNight);
  // Has to follow the setters above, so that a freshly imported exam does not start out marked as
  // changed.
  x.ClearChanged();
  return out;
}

TReadOutcome ReadAwpText(std::string_view text, std::string_view sourceName) {
  // The temporary TIniText lives until ReadAwpIni has returned, and the reader copies what it
  // needs into the exam.
  return ReadAwpIni(*TIniText::FromText(text), sourceName);
}

void TAwpImportJob::Load() {
  std::unique_ptr<TIniText> ini = TIniText::Init(SourcePath(), false, false);
  if (!ini) {
    result_ = kImpReadError;
    return;
  }
  // Set before anything is read, since the import only reads its source.
  ini->SetAutoSave(false);
  Take(ReadAwpIni(*ini, SourceName()));
}

}  // namespace sfygox
