// Numbers to and from short texts: decimal texts, two-digit fields, hours as "hh:mm", and the
// integer reader that walks through a list of numbers separated by single characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sfygox {

// The decimal text of a 32-bit integer, no padding.
std::string IntToStrS(int32_t value);
// The decimal text right-aligned in two characters with a leading zero: 5 gives "05";
// texts of two characters or more ("123", "-5") stay as they are.
std::string IntTo2Digits(int32_t value);
// Hours as two-digit hours, ":" and two-digit whole minutes (7.5 gives "07:30"); a value above 100
// (or not a number) gives "??:??".
std::string HoursToHMM(float hours);

// Reads the integer at the start of text (optional tabs and spaces, an optional sign, digits).
// When the whole text is that number, text becomes empty and the number is returned. Otherwise the
// number before the first character that stops the reading is returned (0 when there is none) and the
// text loses that number together with the stopping character: "12;7" gives 12 and leaves "7".
// A digit that would overflow 32 bits stops the reading like any other character.
int32_t StrToIntDef0(std::string& text);
// StrToIntDef0 on a copy of the text.
int32_t StrToIntS(std::string_view text);

}  // namespace sfygox
