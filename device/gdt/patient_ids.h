// Patient identifiers and names as the library normalises them (code page 866 texts): the identifier form
// kept in indexes and answers, the written form of a name, the identifier check of a monitor programming
// and whether an identifier is still free in an archive folder.
#pragma once

#include <string>
#include <string_view>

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

}  // namespace sfygox
