// JSON texts of flat records: a writer of string members with proper escaping, and a reader that accepts
// any valid JSON object and hands out its top-level string members (other members are read and passed
// over). Texts are UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sfygox {

using JsonMembers = std::vector<std::pair<std::string, std::string>>;

// The members as one JSON object, in the given order.
std::string WriteJsonObject(const JsonMembers& members);
// False when the text is not one valid JSON object (blanks around it allowed).
bool ReadJsonObject(std::string_view text, JsonMembers& strings);

}  // namespace sfygox
