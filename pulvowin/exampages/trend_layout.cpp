/*
 * Splits a panel's height among the visible chart slots, works out how high the panel must be for
 * that split, and finds the entry of a time list nearest a given time. The functions keep no
 * state. StackTrendSlots and TrendPanelMinHeight have to agree on the two-thirds rule for slot 1,
 * or slots fall below their least height.
 */
#include "exampages/trend_layout.h"

#include "util/rounding.h"

#include <cmath>

namespace pulvo {

std::array<TSlotPlace, kTrendSlotCount> StackTrendSlots(const std::array<bool, kTrendSlotCount>& visible,
                                                        int width, int height, bool allTimeLabels) {
  std::array<TSlotPlace, kTrendSlotCount> places{};
  int v = 0;
  for (bool shown : visible) v += shown ? 1 : 0;
  if (v == 0) return places;
  const int H = height;
  const int twoThirds = static_cast<int>(RoundHalfEven(H * 2.0 / 3.0));
  int h = H / v;
  int y = 1;
  int last = -1;
  for (int i = 0; i < kTrendSlotCount; ++i) {
    if (!visible[static_cast<size_t>(i)]) continue;
    TSlotPlace& p = places[static_cast<size_t>(i)];
    int top = y, slotHeight = h;
    if (i == 0) {
      top = 1;
      slotHeight = v == 1 ? H : h;
    } else if (i == 1 && visible[0]) {
      TSlotPlace& activity = places[0];
      if (v == 2) {
        slotHeight = twoThirds;
        // Slot 0 was already placed with an even share and is now cut to the rest: for H = 300 it
        // shrinks from 150 to 100, and slot 1 gets 200 from top 101.
        activity.Rect.setHeight(H - slotHeight);
        top = activity.Rect.top() + activity.Rect.height();
      } else {
        slotHeight = H / v;
      }
    } else if (i == 1) {
      top = 1;
      slotHeight = v == 1 ? H : v == 2 ? twoThirds : H / v;
      // The slots below share what slot 1 leaves: 100 for the only other one when H = 300.
      if (v > 1) h = (H - slotHeight) / (v - 1);
    }
    p.Shown = true;
    p.Rect = QRect(1, top, width - 2, slotHeight);
    p.TimeLabels = allTimeLabels;
    y = top + slotHeight;
    last = i;
  }
  if (!allTimeLabels && last >= 0) places[static_cast<size_t>(last)].TimeLabels = true;
  return places;
}

int TrendPanelMinHeight(const std::array<bool, kTrendSlotCount>& visible, int slotHeight) {
  int v = 0;
  for (bool shown : visible) v += shown ? 1 : 0;
  // Two charts with SYS/DIA among them: the other one has a third.
  const int shares = v == 2 && visible[1] ? 3 : v;
  // A slotHeight of 120 gives 362 here, which StackTrendSlots splits into 241 and 121.
  return shares * slotHeight + 2;
}

int NearestEntry(std::span<const double> times, double x, bool timeOrdered) {
  const int n = static_cast<int>(times.size());
  if (n == 0) return -1;
  if (timeOrdered) {
    if (x <= times[0]) return 0;
    if (x >= times[static_cast<size_t>(n - 1)]) return n - 1;
    int i = 0;
    while (times[static_cast<size_t>(i)] < x) ++i;
    // The two returns above leave x strictly between the first and last time, so i is at least 1.
    // With times 10, 20, 40 and x = 30 both distances are 10 and entry 1 wins.
    const double before = x - times[static_cast<size_t>(i - 1)];
    const double after = times[static_cast<size_t>(i)] - x;
    return after < before ? i : i - 1;
  }
  int best = 0;
  double distance = std::fabs(times[0] - x);
  for (int i = 1; i < n && distance > 0; ++i) {
    const double d = std::fabs(times[static_cast<size_t>(i)] - x);
    if (d < distance) best = i, distance = d;
  }
  return best;
}

}  // namespace pulvo
