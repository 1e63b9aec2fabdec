// Which kind of report an ".RPT" file is, and the ".RPT" import job.
#include "formats/csv_exporter.h"
#include "formats/rpt_reader.h"
#include "formats/text_lines.h"
#include "formats/text_report_exporter.h"

namespace sfygox {
namespace {

// Line 18 of a dated report: 7 or 8 characters with digits at positions 1, 2, 4, 5, 7 and 8.
bool LooksLikeReportDate(const std::string& s) {
  if (s.size() != 7 && s.size() != 8) return false;
  for (std::size_t p : {0u, 1u, 3u, 4u, 6u, 7u})
    if (p < s.size() && (s[p] < '0' || s[p] > '9')) return false;
  return true;
}

// Line 51: the number of readings, 1 to 5 blanks or digits.
bool LooksLikeCount(const std::string& s) {
  if (s.empty() || s.size() > 5) return false;
  for (char c : s)
    if (c != ' ' && (c < '0' || c > '9')) return false;
  return true;
}

}  // namespace

uint8_t RptVersionOfText(std::string_view text, uint8_t& code) {
  code = kImpOk;
  TLineReader lines(text);
  std::string line;
  for (int n = 1; n <= 3; ++n) {
    if (!lines.Next(line) || lines.AtEnd()) {
      code = kImpUnsupported;
      return 0;
    }
  }
  const std::string third = line.substr(0, 255);
  if (third == kOwnTableSignature) return 3;
  if (third == kOldReportSignature) return 2;
  lines.Rewind();
  std::string dateLine;
  for (int n = 1; n <= 51; ++n) {
    if (!lines.Next(line) || lines.AtEnd()) {
      code = kImpUnsupported;
      return 0;
    }
    if (n == 18) dateLine = line;
  }
  if (LooksLikeReportDate(dateLine) && LooksLikeCount(line)) return 1;
  code = kImpUnsupported;
  return 0;
}

uint8_t ReadRptFileVersion(const std::string& path, uint8_t& code) {
  std::string text;
  switch (ReadWholeFile(path, text)) {
    case TFileRead::Ok: return RptVersionOfText(text, code);
    case TFileRead::TooLarge: code = kImpUnsupported; return 0;
    // No such file is a bad file name (31); one that is there but cannot be read a read error (32).
    case TFileRead::Missing: code = kImpNoSource; return 0;
    default: code = kImpReadError; return 0;
  }
}

TReadOutcome ReadRptText(std::string_view text, const std::string& sourceName) {
  uint8_t code = kImpOk;
  switch (RptVersionOfText(text, code)) {
    case 1: return ReadRptVersion1(text, sourceName);
    case 2: return ReadRptVersion2(text);
    case 3: return ReadRptVersion3(text);
    default: {
      TReadOutcome out;
      out.code = code;
      return out;
    }
  }
}

void TRptImportJob::Load() {
  std::string text;
  switch (ReadWholeFile(SourcePath(), text)) {
    case TFileRead::Ok: break;
    case TFileRead::TooLarge: result_ = kImpUnsupported; return;
    default: result_ = kImpNoSource; return;
  }
  Take(ReadRptText(text, SourceName()));
}

}  // namespace sfygox
