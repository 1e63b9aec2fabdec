/*
 * Decodes a GDT request file into a title and patient data and carries both to and from the
 * caller's C records. DoDecodeGDTInfoFile copies the caller's records into own values, has the
 * file decoded over them and writes them back. Decoding changes only the fields for which the file
 * has a usable line, so the others keep what the caller passed in. The results tell a missing file
 * from one that cannot be read or decoded.
 */
#include "gdt/gdt_request.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/codepage.h"
#include "formats/text_lines.h"
#include "gdt/bdt_record.h"
#include "gdt/gdt_dates.h"

namespace sfygox {
namespace {

// The whole text is one decimal integer (leading blanks and a sign allowed).
bool WholeInt(std::string_view text, int64_t& value) {
  std::size_t p = 0;
  while (p < text.size() && (text[p] == ' ' || text[p] == '\t')) ++p;
  bool negative = false;
  if (p < text.size() && (text[p] == '+' || text[p] == '-')) negative = text[p++] == '-';
  // An empty text, blanks alone or a lone sign are not a number.
  if (p == text.size()) return false;
  int64_t v = 0;
  for (; p < text.size(); ++p) {
    if (text[p] < '0' || text[p] > '9') return false;
    v = v * 10 + (text[p] - '0');
    // Checked after each digit, so v cannot overflow however long the text is. The limit is the
    // same for both signs, so -2147483648 is refused.
    if (v > std::numeric_limits<int32_t>::max()) return false;
  }
  value = negative ? -v : v;
  return true;
}

// Reads ddmmyyyy or ddmmyy and leaves dateOfBirth untouched unless the whole date is valid.
// "01021980" is 1 February 1980.
void ReadDateOfBirth(std::string_view content, double& dateOfBirth) {
  int64_t day = 0, month = 0, year = 0;
  // substr throws for a start beyond the end, so the start is held to the size; a short text then
  // yields an empty part, which WholeInt refuses. The year takes up to five characters, so that a
  // fifth digit makes the date fail instead of being cut off.
  if (!WholeInt(content.substr(0, 2), day) || !WholeInt(content.substr(std::min<std::size_t>(2, content.size()), 2), month) ||
      !WholeInt(content.substr(std::min<std::size_t>(4, content.size()), 5), year))
    return;
  if (day < 1 || day > 31 || month < 1 || month > 12) return;
  // 5 becomes 2005 and 85 becomes 1985.
  if (year < 10)
    year += 2000;
  else if (year < 100)
    year += 1900;
  if (year < 1 || year > 9999) return;
  // Refuses the days that the check for 1 to 31 lets through, such as 30 February.
  if (const auto dt = EncodeDateTime(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)))
    dateOfBirth = *dt;
}

// Makes a copy, so the values do not depend on the caller's buffers, which are overwritten at the
// end.
std::string CallerText(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

bool Digits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The line holds further lines run on without line ends (or with carriage returns alone) between them:
// after the length its first three digits state (a length counts the CR LF of its line), the text goes on
// with the next line's length and field code, and so line by line exactly to its end. A single line of a
// wrong length does not chain like that.
bool HoldsRunOnLines(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  std::size_t at = 0;
  int lines = 0;
  while (at < line.size()) {
    // The size test comes first, so the seven characters of length and field code are there to be
    // read.
    if (line.size() - at < 7 || !Digits(line.substr(at, 7))) return false;
    const std::size_t length = static_cast<std::size_t>((line[at] - '0') * 100 + (line[at + 1] - '0') * 10 + (line[at + 2] - '0'));
    if (length < 9) return false;  // length, field code and CR LF at the least
    // The stated length includes a CR LF that run-on lines lack. In "01380006301014300012345" the
    // first line takes 13 - 2 = 11 characters and the second 14 - 2 = 12, which ends exactly at
    // 23.
    at += length - 2;
    ++lines;
    while (at < line.size() && line[at] == '\r') ++at;
  }
  // A single correct line also ends exactly, hence the count; a length reaching past the end
  // leaves at beyond the size and fails.
  return lines > 1 && at == line.size();
}

}  // namespace

// Walks the lines and stores known fields as they come; when a field is repeated, the later usable
// line wins. A false result does not undo the fields stored before it.
bool DecodeGDTText(const std::string& text, TDataTransferTitle& title, TGDTPatData& patient) {
  TLineReader lines(text);
  std::string line;
  TBDTSentence record;
  while (lines.Next(line)) {
    std::size_t b = 0;
    while (b < line.size() && static_cast<unsigned char>(line[b]) < 33) ++b;
    if (b == line.size()) continue;
    if (HoldsRunOnLines(std::string_view(line).substr(b))) return false;
    // l and c point into record, which gets no further line until the next turn of the loop.
    const TBDTLine& l = record.AddLine(std::string_view(line).substr(b));
    // The line was too short to hold a field code.
    if (l.Field().empty()) continue;
    const std::string& c = l.Content();
    // A code that does not start with a number gives 0 and falls to the default case.
    const int code = std::atoi(l.Field().c_str());
    int64_t n = 0;
    switch (code) {
      case 8000: title.setType = c; break;
      case 8315: title.receiver = c; break;
      case 8316: title.sender = c; break;
      case 9218: title.version = c; break;
      case 3000: patient.number = c; break;
      case 3101: patient.surname = c; break;
      case 3102: patient.firstName = c; break;
      case 3103: ReadDateOfBirth(c, patient.dateOfBirth); break;
      case 3110:
        // Another number or a text that is not a number keeps the earlier value.
        if (WholeInt(c, n) && (n == 1 || n == 2)) patient.sex = static_cast<uint16_t>(n);
        break;
      case 3622:
        if (WholeInt(c, n)) patient.height = static_cast<uint16_t>(n);
        break;
      case 3623:
        if (WholeInt(c, n)) patient.weight = static_cast<uint16_t>(n);
        break;
      default: break;
    }
  }
  return true;
}

int32_t ReadGDTInfoFile(const std::string& path, TDataTransferTitle& title, TGDTPatData& patient) {
  std::string text;
  switch (ReadWholeFile(path, text)) {
    case TFileRead::Missing: return kGdtNoFile;
    case TFileRead::Ok: break;
    // Unreadable and too large files share one result.
    default: return kGdtReadError;
  }
  return DecodeGDTText(text, title, patient) ? kGdtRead : kGdtReadError;
}

TDataTransferTitle TitleFromCaller(const SfxDataTransferTitleLib* rec) {
  // Without a record the decoding starts from an empty title.
  if (rec == nullptr) return {};
  return {CallerText(rec->_SetType), CallerText(rec->_ReceiverGDT_ID), CallerText(rec->_SenderGDT_ID),
          CallerText(rec->_VersionGDT)};
}

TGDTPatData PatientFromCaller(const SfxGDTPatDataLib* rec) {
  if (rec == nullptr) return {};
  TGDTPatData p;
  p.number = CallerText(rec->_Number);
  p.firstName = CallerText(rec->_FirstName);
  p.surname = CallerText(rec->_Surname);
  p.dateOfBirth = rec->_DateOfBirth;
  p.sex = rec->_Sex;
  p.height = rec->_Height;
  p.weight = rec->_Weight;
  return p;
}

void TitleToCaller(const TDataTransferTitle& t, SfxDataTransferTitleLib* rec) {
  if (rec == nullptr) return;
  StrToBuf(rec->_SetType, t.setType, SFX_GDTTITLE_SETTYPE_SIZE - 1);
  StrToBuf(rec->_ReceiverGDT_ID, t.receiver, SFX_GDTTITLE_RECEIVERGDTID_SIZE - 1);
  StrToBuf(rec->_SenderGDT_ID, t.sender, SFX_GDTTITLE_SENDERGDTID_SIZE - 1);
  StrToBuf(rec->_VersionGDT, t.version, SFX_GDTTITLE_VERSIONGDT_SIZE - 1);
}

void PatientToCaller(const TGDTPatData& p, SfxGDTPatDataLib* rec) {
  if (rec == nullptr) return;
  StrToBuf(rec->_Number, p.number, SFX_GDTPAT_NUMBER_SIZE - 1);
  StrToBuf(rec->_FirstName, p.firstName, SFX_GDTPAT_FIRSTNAME_SIZE - 1);
  StrToBuf(rec->_Surname, p.surname, SFX_GDTPAT_SURNAME_SIZE - 1);
  rec->_DateOfBirth = p.dateOfBirth;
  rec->_Sex = p.sex;
  rec->_Height = p.height;
  rec->_Weight = p.weight;
}

int32_t DoDecodeGDTInfoFile(const char* path, SfxDataTransferTitleLib* title, SfxGDTPatDataLib* patient) {
  TDataTransferTitle t = TitleFromCaller(title);
  TGDTPatData p = PatientFromCaller(patient);
  // Looks at no more than 255 characters, and a longer path is cut there. A null path becomes an
  // empty one, which ReadWholeFile reports as missing, so the result is kGdtNoFile.
  const std::string file = path != nullptr ? std::string(path, ::strnlen(path, 255)) : std::string();
  const int32_t result = ReadGDTInfoFile(file, t, p);
  // Both records are written back whatever the result; with a missing file the values are the ones
  // taken from them above.
  TitleToCaller(t, title);
  PatientToCaller(p, patient);
  return result;
}

}  // namespace sfygox
