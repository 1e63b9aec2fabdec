/*
 * Searches a device's text for each listed monitor name in turn, ignoring case, and stops at the
 * first hit.
 */
#include "transport/monitor_names.h"

#include "transport/monitor_name_list.h"

#include <algorithm>
#include <cctype>

namespace sfygox {

bool HoldsMonitorName(std::string_view text) {
  const auto same = [](char a, char b) {
    // toupper takes no negative char, hence the cast.
    return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
  };
  return std::any_of(kMonitorNames.begin(), kMonitorNames.end(), [&](std::string_view name) {
    return std::search(text.begin(), text.end(), name.begin(), name.end(), same) != text.end();
  });
}

}  // namespace sfygox
