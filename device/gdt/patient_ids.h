// Patient identifiers and names as the library normalises them (code page 866 texts): the identifier form
// kept in indexes and answers, the written form of a name, the identifier check of a monitor programming
// and whether an identifier is still free in an archive folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kvf/prog_rec.h"

namespace sfygox {

// Characters below 33 removed at both ends, letters upper-cased, then every blank-set character removed.
std::string TrimShortText(std::string_view text);

// The name in its written form: words capitalised, single letters as initials with a full stop, at most
// three words, cut to width (a negative width does not cut). A name holding digits or other signs comes back
// exactly as given.
std::string FormatPatInfo(std::string_view name, int width);

// Not empty, and only Latin letters, digits, "-", "_" and "@".
bool IsValidPatientId(std::string_view id);

// No data file "<id>.KVF" lies in the folder (the extension compared in either case).
bool PatientIdIsFree(std::string_view id, const std::string& folder);

// "0".."9" for 0..9, "A".."Z" for 10..35, "#" above.
char Digit36(int value);
// Five characters: the years since 1990 (mod 36), those beyond 36 with the month, the day, and the sequence
// number in two base-36 digits.
std::string MakeIdFromDate(const LibDate& date, int sequence);

// The library's identifier counter: advanced for every identifier made; an import loads it from the
// caller's request and gives it back.
uint16_t PatientIdCounter();
void SetPatientIdCounter(uint16_t value);
// The counter of the "E" identifiers given when the day's identifiers are used up (0 at library start).
void ResetFallbackIdCounter();

// A new identifier of at most 8 characters that no data file of the folder uses: one made from today's
// date and the next counter value; when the counter has passed 1294, "E" and the next fallback number,
// likewise checked against the folder so that no existing file is ever named.
std::string MakeNewPatientId(const std::string& folder);

// Stores a date passed as one 32-bit value (day in bits 0..7, month in bits 8..15, year in bits 16..31).
void SetThreeBytes(LibDate& field, uint32_t packed);

}  // namespace sfygox
