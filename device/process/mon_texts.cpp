/*
 * Builds the texts that describe a recording monitor from its information block and, where given,
 * its revision record. Model code, variant and family choose table rows and text layouts; option
 * fields and the tone test supply letters. The version texts join these pieces with the identity
 * bytes and a revision passed through FormatVdlRevision. Block offsets are read unchecked, so
 * callers must pass the whole block, and a non-null revision pointer must reach the whole record.
 */
#include "process/mon_texts.h"

#include <cstdio>

#include "analysis/text_pair.h"
#include "kvf/byte_order.h"
#include "process/mon_info.h"
#include "util/text.h"

namespace sfygox {
namespace {

// Row order is tied to modelRow in kMonGenerations: code 8 has modelRow 4 and so takes the last
// row. Row 0 is the fallback.
constexpr std::array<TextPair, 5> kModelNames{{
    {"Unknown type", SFX_RU("Неизвестный тип")},
    {"Pulvo Vesk", SFX_RU("Pulvo Веск")},
    {"Pulvo Orin", SFX_RU("Пульво")},
    {"Pulvo Tamo", SFX_RU("Пульво-Т")},
    {"Pulvo Tamo 2", SFX_RU("Пульво-Т")},
}};

constexpr TextPair kTwoChannelName{"Pulvo Lyra", SFX_RU("ПульвоЛира")};

// Monitors of other makers whose files the library imports; the family byte of their blocks indexes it.
constexpr std::array<TextPair, 9> kForeignDevices{{
    {"<Unknown>", "<Unknown>"},
    {"Holter ABPM", "Holter ABPM"},
    {"Pulvo Vesk", SFX_RU("Pulvo Веск")},
    {"SpaceLabs", "SpaceLabs"},
    {"Schiller", "Schiller"},
    {"Oscar", "Oscar"},
    {"Oscar 2", "Oscar 2"},
    {"Accutracker", "Accutracker"},
    {"Tonoport", "Tonoport"},
}};

// Class tags of GetMonTypeClass 1..4.
constexpr std::array<const char*, 5> kClassTags{"", "1", "2", "3", "2 Debug"};

constexpr uint8_t kFamilyNumbered = 1;
constexpr uint8_t kFamilyOwn = 2;
// Tested against the first identity byte alone; 255 there makes the whole identity count as
// absent.
constexpr uint8_t kNoIdent = 255;

uint8_t ModelCode(std::span<const uint8_t> info) { return info[kMiModelCode]; }
bool IdentPresent(std::span<const uint8_t> info) { return info[kMiIdent] != kNoIdent; }
bool OptionA(std::span<const uint8_t> info) { return GetU16(info, kMiOptionA) != 0; }
bool OptionB(std::span<const uint8_t> info) { return GetU16(info, kMiOptionB) != 0; }

const char* GenerationName(uint8_t code) {
  for (const auto& row : kMonGenerations)
    if (row.modelCode == code) return row.name;
  return "";
}

std::string ClassTag(std::span<const uint8_t> info) {
  const uint8_t c = GetMonTypeClass(info);
  return c < kClassTags.size() ? kClassTags[c] : "";
}

// Two upper-case digits per byte, zeros kept: bytes 0, 26, 255, 1 give "001AFF01".
std::string IdentHex(std::span<const uint8_t> info) {
  std::string s;
  char buf[3];
  for (size_t i = 0; i < 4; ++i) {
    std::snprintf(buf, sizeof buf, "%02X", info[kMiIdent + i]);
    s += buf;
  }
  return s;
}

// The text of a family-1 block, whose identity is a device number.
std::string NumberedFamilyText(std::span<const uint8_t> info, const uint8_t* rev) {
  // Only the first identity byte is used, in decimal: 17 gives " #17", and 0 leaves the number
  // out. The revision is appended as stored, without FormatVdlRevision.
  std::string text;
  if (info[kMiIdent] != 0) text += " #" + std::to_string(info[kMiIdent]);
  if (rev != nullptr) text += " " + FirstRevisionString(RevRecordView(rev, kRevRecordSize));
  return text;
}

// rev must not be null here; the callers test it first.
std::string CleanedRevision(const uint8_t* rev) {
  return FormatVdlRevision(FirstRevisionString(RevRecordView(rev, kRevRecordSize)));
}

// The same four codes as in kMonGenerations. A new generation must be added here and in
// MonModelKnown too, or its letters and model name stay out.
bool IsOwnModelCode(uint8_t code) { return code == 0 || code == 8 || code == 254 || code == 255; }

void EraseFirst(std::string& s, std::string_view what) {
  const auto p = s.find(what);
  if (p != std::string::npos) s.erase(p, what.size());
}

}  // namespace

MonGeneration GenerationOfModelCode(uint8_t code) {
  for (const auto& row : kMonGenerations)
    if (row.modelCode == code) return row.generation;
  return MonGeneration::Unknown;
}

// Each half holds the kind byte, then the length byte, so the length is at 1 or 163 and 162 - 2 =
// 160 bytes remain for text.
std::string FirstRevisionString(RevRecordView rev) { return GetShortText(rev, 1, kRevHalfSize - 2); }
std::string SecondRevisionString(RevRecordView rev) { return GetShortText(rev, kRevHalfSize + 1, kRevHalfSize - 2); }

uint8_t MonVariant(std::span<const uint8_t> info) {
  const uint8_t v = info[kMiVariant];
  return v <= 3 ? v : 0;
}

bool MonHasECG(std::span<const uint8_t> info) {
  // For code 8 the variant alone decides and the channel list is not consulted; the other codes go
  // by their channel descriptors.
  if (ModelCode(info) == 8) return MonVariant(info) == 2 || MonVariant(info) == 3;
  return MonHasChannelKind(info, kChannelKindECG);
}

bool MonModelKnown(std::span<const uint8_t> info) {
  const uint8_t v = MonVariant(info);
  switch (ModelCode(info)) {
    case 0: return true;
    case 8: return v >= 1 && v <= 3;
    case 254:
    case 255: return v <= 1;
    default: return false;
  }
}

std::string GetMonModelText(std::span<const uint8_t> info, uint8_t language) {
  if (!MonModelKnown(info)) return kModelNames[0].In(language);
  // Takes variants 2 and 3 of code 8 before the switch, so only code 0 can reach its default
  // branch with those variants.
  if (ModelCode(info) == 8 && MonHasECG(info)) return kTwoChannelName.In(language);
  switch (MonVariant(info)) {
    case 0: {
      // Variant 0 is named by family, not by model code: family 2 gives row 2, and a family of 9
      // or more gives row 0.
      const uint8_t family = info[kMiFamily];
      return family < kForeignDevices.size() ? kForeignDevices[family].In(language) : kForeignDevices[0].In(language);
    }
    case 1:
      for (const auto& row : kMonGenerations)
        if (row.modelCode == ModelCode(info)) return kModelNames[row.modelRow].In(language);
      return kModelNames[0].In(language);
    default: return kModelNames[0].In(language);
  }
}

std::string GetMonOptionLetters(std::span<const uint8_t> info) {
  if (info[kMiFamily] != kFamilyOwn || !IsOwnModelCode(ModelCode(info))) return {};
  std::string s;
  if (OptionA(info)) s += 'A';
  if (MonHasAuscValues(info)) s += 'K';
  if (OptionB(info)) s += 'B';
  // "H" stands when no option applies, so an empty result means only that the family or model code
  // was not accepted above.
  return s.empty() ? "H" : s;
}

std::string GetMonVersionText(std::span<const uint8_t> info, const uint8_t* rev, std::string_view languageCode) {
  const uint8_t family = info[kMiFamily];
  if (family == kFamilyNumbered) return NumberedFamilyText(info, rev);
  if (family != kFamilyOwn) return {};

  const bool ruLike = languageCode == "ru" || languageCode == "uk";
  const uint8_t code = ModelCode(info);
  const uint8_t variant = MonVariant(info);
  // These blocks show the class after a leading "-", and a tone channel gives them the single
  // letter K whatever the language.
  const bool classic = variant == 0 && (code == 0 || code == 255);  // the generations with a class tag

  std::string letters;
  if (code == 8 && MonHasECG(info)) {
    // The two-channel model shows no letters.
  } else if (classic && MonHasAuscValues(info)) {
    letters = "K";
  } else if (!ruLike && (code == 254 || code == 255)) {
    if (OptionA(info)) letters += 'A';
    if (OptionB(info)) letters += 'B';
  } else if (ruLike) {
    letters = GetMonOptionLetters(info);
    // The letters come back empty for a model code outside the four known ones; "H" fills in.
    if (letters.empty()) letters = "H";
  }
  const std::string cls = classic ? ClassTag(info) : std::string();
  std::string serial = IdentPresent(info) ? IdentHex(info) : std::string();

  std::string text = cls.empty() ? std::string() : "-" + cls;
  // The letter's place depends on the generation. With class 2, tones and identity 001AFF01, code
  // 255 gives "-2 #K001AFF01 Rev.Moriva", while code 0 gives "-2 K #001AFF01 Rev.Kestra".
  if (variant == 0 && code == 255) {
    if (letters == "K") {
      serial = "#K" + serial;
      letters.clear();
    } else {
      serial = "#" + serial;
    }
  } else if (!ruLike && (code == 254 || code == 255)) {
    serial = "#" + letters + serial;
    // Cleared because the letters now stand inside the serial; otherwise they would be printed
    // twice.
    letters.clear();
  } else {
    serial = "#" + serial;
  }
  if (!letters.empty()) text += ' ';
  serial = " " + serial;
  text += letters + serial + " Rev." + GenerationName(code);
  if (rev != nullptr) text += "-" + CleanedRevision(rev);
  return text;
}

std::string GetMonInfoVersionText(std::span<const uint8_t> info, const uint8_t* rev) {
  const uint8_t family = info[kMiFamily];
  if (family == kFamilyNumbered) return NumberedFamilyText(info, rev);
  if (family != kFamilyOwn) return {};

  const uint8_t code = ModelCode(info);
  const uint8_t variant = MonVariant(info);
  std::string text;
  if (variant == 0) {
    if (code == 0 || code == 255) text = "-" + ClassTag(info);
    if (IdentPresent(info)) text += " #" + GetMonOptionLetters(info);
  } else if (code == 8 || code == 254 || code == 255) {
    std::string letters = GetMonOptionLetters(info);
    // Class 1 means a block without waves. Code 8, variant 1, no options, tones or waves gives "
    // H-S #001AFF01 Rev.Vendal".
    if (GetMonTypeClass(info) == 1) letters += "-S";
    if (IdentPresent(info)) text = " " + letters;
  }
  if (IdentPresent(info)) text += " #" + IdentHex(info);
  text += std::string(" Rev.") + GenerationName(code);
  if (rev != nullptr) text += "-" + CleanedRevision(rev);
  return text;
}

std::string GetMonRevisionText(std::span<const uint8_t> info, const uint8_t* rev) {
  if (info[kMiFamily] != kFamilyOwn || rev == nullptr) return {};
  // Uses the second half of the record; the version texts use the first.
  const std::string s = FormatVdlRevision(SecondRevisionString(RevRecordView(rev, kRevRecordSize)));
  return s.empty() ? std::string() : "Rev." + s;
}

std::string FormatVdlRevision(std::string_view text) {
  text = text.substr(0, kShortTextMax);
  // A blank text returns empty, which lets GetMonRevisionText drop its "Rev." prefix as well.
  if (TrimBlanks(text).empty()) return {};
  std::string s;
  for (char c : text)
    if (c != '$') s += c;
  // "$Revision: 12 $ $Date: YYYY/MM/DD hh:mm:ss $" becomes "12 YYYY/MM/DD" through the steps
  // below.
  EraseFirst(s, "Revision: ");
  EraseFirst(s, "Rev.");
  const auto date = s.find("Date:");
  // "Date: " and a ten-character day fill 16 places; the next 10 are the blank, the time and the
  // closing blank. This must run before "  Date:" is erased, since the position is counted from
  // that word.
  if (date != std::string::npos && date + 16 < s.size()) s.erase(date + 16, 10);
  EraseFirst(s, "  Date:");
  return s;
}

}  // namespace sfygox
