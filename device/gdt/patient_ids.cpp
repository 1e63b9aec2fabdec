/*
 * Normalises patient names and identifiers and makes new identifiers. MakeNewPatientId advances a
 * counter, has MakeIdFromDate join it to today's date, and asks PatientIdIsFree about each
 * candidate until one is free or the day's numbers run out. Both counters outlive the call and are
 * shared by all callers, so a search goes on from where the last one stopped.
 */
#include "gdt/patient_ids.h"

#include <dirent.h>
#include <strings.h>

#include "util/dates.h"
#include "util/folders.h"
#include "util/text.h"

namespace sfygox {
namespace {

constinit uint16_t g_idCounter = 0;
constinit uint16_t g_fallbackCounter = 0;

std::string TrimBelow33(std::string_view t) {
  size_t b = 0, e = t.size();
  while (b < e && static_cast<unsigned char>(t[b]) < 33) ++b;
  while (e > b && static_cast<unsigned char>(t[e - 1]) < 33) --e;
  return std::string(t.substr(b, e - b));
}

// Signs that mark a name as not a plain personal name (digits among them).
bool IsNameSign(unsigned char c) {
  // The hyphen (45) counts as a sign, so a double-barrelled name is not recased; comma (44) and
  // full stop (46) do not count.
  return (c >= 33 && c <= 43) || c == 45 || (c >= 47 && c <= 58) || c == 64 || (c >= 91 && c <= 96) ||
         (c >= 123 && c <= 126);
}

std::string Capitalised(std::string w) {
  if (!w.empty()) w[0] = UpCaseCyr(w[0]);
  return w;
}

}  // namespace

std::string TrimShortText(std::string_view text) {
  std::string s = UpperCaseCyr(TrimBelow33(text));
  KeepNameChars(s);
  return s;
}

std::string FormatPatInfo(std::string_view name, int width) {
  const std::string trimmed = TrimBelow33(name);
  for (char c : trimmed) {
    if (IsNameSign(static_cast<unsigned char>(c))) return std::string(name.substr(0, kShortTextMax));
  }
  const std::string lower = LowerCaseCyr(trimmed);
  const std::string w1 = Capitalised(ExtractWord(lower, 1));
  const std::string w2 = Capitalised(ExtractWord(lower, 2));
  const std::string w3 = Capitalised(ExtractWord(lower, 3));
  std::string s = w1;
  // Stops and blanks depend on word length: "MEIER E" becomes "Meier E." and "J S BACH" becomes
  // "J.S.Bach". A single letter standing alone gets no stop.
  if (!w2.empty()) {
    s += w1.size() == 1 ? "." : " ";
    s += w2;
    if (w2.size() == 1) s += ".";
  }
  if (!w3.empty()) {
    if (w2.size() > 1) s += " ";
    s += w3;
    if (w3.size() == 1) s += ".";
  }
  if (width >= 0 && static_cast<size_t>(width) < s.size()) s.resize(static_cast<size_t>(width));
  return s;
}

bool IsValidPatientId(std::string_view id) {
  if (id.empty()) return false;
  for (char c : id) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '_' || c == '@';
    if (!ok) return false;
  }
  return true;
}

bool PatientIdIsFree(std::string_view id, const std::string& folder) {
  const std::string wanted = std::string(id) + ".KVF";
  const std::string dir = folder.empty() ? std::string(".") : folder;
  DIR* d = ::opendir(dir.c_str());
  // A folder that cannot be opened counts as holding no files, so the identifier is free.
  if (d == nullptr) return true;
  bool free = true;
  while (dirent* e = ::readdir(d)) {
    // File names on the archive's original medium did not distinguish case.
    if (::strcasecmp(e->d_name, wanted.c_str()) == 0) {
      free = false;
      break;
    }
  }
  ::closedir(d);
  return free;
}

char Digit36(int value) {
  if (value >= 0 && value <= 9) return static_cast<char>('0' + value);
  if (value >= 10 && value <= 35) return static_cast<char>('A' + value - 10);
  return '#';
}

std::string MakeIdFromDate(const LibDate& date, int sequence) {
  // Years before 1990 count as 1990. For 16 December 2026 and sequence 37, c is 36: the year digit
  // is 0, the month digit 16 + 12 = 28 or "S", the day "G", the sequence "11", together "0SG11".
  const int c = date.year >= 1990 ? date.year - 1990 : 0;
  return {Digit36(c % 36), Digit36((c / 36) * 16 + date.month), Digit36(date.day), Digit36(sequence / 36),
          Digit36(sequence % 36)};
}

uint16_t PatientIdCounter() { return g_idCounter; }
void SetPatientIdCounter(uint16_t value) { g_idCounter = value; }
void ResetFallbackIdCounter() { g_fallbackCounter = 0; }

std::string MakeNewPatientId(const std::string& folder) {
  LibDate today;
  GetToday(today);
  const LibDate date{today.day, today.month, today.year};
  std::string id;
  // The counter moves before each try, so no number is offered twice in a row. Once it reaches
  // 1295 the date identifier is dropped, even if free, and the "E" numbers take over.
  do {
    ++g_idCounter;
    id = MakeIdFromDate(date, g_idCounter);
  } while (!PatientIdIsFree(id, folder) && g_idCounter <= 1294);
  if (g_idCounter > 1294) {
    // Every try is counted, so a folder full of "E" files cannot hold the search up for ever.
    for (int tries = 0; tries <= 0xFFFF; ++tries) {
      ++g_fallbackCounter;
      id = ("E" + std::to_string(g_fallbackCounter)).substr(0, 8);
      if (PatientIdIsFree(id, folder)) break;
    }
  }
  return id.substr(0, 8);
}

void SetThreeBytes(LibDate& field, uint32_t packed) {
  // 0x07EA0C10 gives day 16, month 12, year 2026.
  field.day = static_cast<uint8_t>(packed & 0xFF);
  field.month = static_cast<uint8_t>((packed >> 8) & 0xFF);
  field.year = static_cast<int16_t>(packed >> 16);
}

}  // namespace sfygox
