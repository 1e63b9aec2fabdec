/*
 * Cuts a minute range into days numbered from 1 and finds the day of a minute by scanning them in
 * order.
 */
#include "analysis/days.h"

namespace sfygox {

int TDays::DayOfTime(int t) const {
  for (int d = 1; d <= count; ++d)
    if (first[d] <= t && t <= last[d]) return d;
  return 0;
}

TDays SplitIntoDays(int a, int b) {
  TDays days;
  const int span = b - a;
  int n = span / 1440;
  // A started day counts as one: 1500 minutes give two days, and an empty span gives one.
  if (span <= 0 || span - n * 1440 > 0) ++n;
  const int kept = n > kMaxDays ? kMaxDays : n;
  for (int d = 1; d <= kept; ++d) {
    days.first[d] = static_cast<int16_t>(a + (d - 1) * 1440);
    days.last[d] = static_cast<int16_t>(d == n ? b : days.first[d] + 1439);
  }
  days.count = kept;
  return days;
}

}  // namespace sfygox
