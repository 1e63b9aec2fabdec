/*
 * Derives measures of the morning pressure rise. The window search works on single readings, while
 * the rise rate, curve shape and surge work on hourly tables, in which a cell of 0 means no value.
 * The functions share no state and can be called in any order.
 */
#include "analysis/morning_trend.h"

#include <algorithm>
#include <cstdlib>

#include "analysis/rounding.h"
#include "util/dates.h"

namespace sfygox {

TMorningWindow MorningWindowExtremes(std::span<const int16_t> minutes, std::span<const int16_t> values, int from,
                                     int to) {
  TMorningWindow w;
  bool any = false;
  const std::size_t n = std::min(minutes.size(), values.size());
  for (std::size_t k = 1; k < n; ++k) {
    const int m = minutes[k] % 1440;
    if (!TimeInPeriod(m, from, to)) continue;
    const int x = values[k];
    if (x > w.highest) {
      w.highest = x;
      w.highestPos = static_cast<int>(k);
    }
    // Strict comparisons keep the first of several equal extremes.
    if (x < w.lowest) {
      w.lowest = x;
      w.lowestPos = static_cast<int>(k);
    }
    w.earliest = any ? std::min(w.earliest, m) : m;
    w.latest = any ? std::max(w.latest, m) : m;
    any = true;
  }
  // Readings must reach within 49 minutes of both ends. For a window from 240 to 600, the earliest
  // may be at 289 and the latest at 551.
  w.found = any && std::abs(w.earliest - from) < 50 && std::abs(to - w.latest) < 50;
  return w;
}

double MaxRiseRate(const THourTable& h, const THourTable& f) {
  auto c = [](int i) { return (i % 24) + 1; };
  auto rate = [&](int j) {
    // Least-squares slope over five hourly cells: the weights sum to 10 for a rise of 1 per hour,
    // and 600 makes that a rise per minute.
    const double slope = 2.0 * h[c(j + 2)] + h[c(j + 1)] - h[c(j - 1)] - 2.0 * h[c(j - 2)];
    return slope / 600.0 * h[j] * f[j];
  };
  double stored = rate(6);
  for (int j = 6; j <= 12; ++j) {
    const double r = rate(j);
    if (RoundToInt16(stored) < r) stored = r;
  }
  return stored;
}

TMorningShape MorningShape(const THourTable& h) {
  TMorningShape s;
  const double q = (static_cast<double>(h[4]) + h[5] + h[6]) / 3.0;
  const double e = (static_cast<double>(h[10]) + h[11] + h[12]) / 3.0;
  // Equal levels would divide by zero below, and a zero level means missing hours; hasTrendValues
  // is then not set.
  if (e - q != 0 && q != 0 && e != 0) {
    double deviation = -32767, highest = -32767;
    for (int k = 5; k <= 11; ++k) {
      // Height above the straight line from q at cell 5 to e at cell 11. With q 100 and e 130 the
      // line is at 115 in cell 8, so a value of 125 gives 10.
      deviation = std::max(deviation, h[k] - q - (k - 5) * (e - q) / 6.0);
      highest = std::max<double>(highest, h[k]);
    }
    s.hasTrendValues = true;
    s.trendDeviation = deviation;
    s.overRegulation = (highest - q) / (e - q);
  }
  double velocity = -32767;
  for (int k = 4; k <= 12; ++k) velocity = std::max<double>(velocity, h[k] - h[k - 1]);
  s.maxVelocity = velocity;
  return s;
}

std::optional<int> MorningSurge(const THourTable& h, int dayStart, int dayEnd) {
  const int s = dayStart / 60;
  const int e = dayEnd / 60;
  auto cell = [&](int i) { return i >= 0 && i <= 24 ? static_cast<double>(h[i]) : 0.0; };
  double nightMin = -1;
  bool met = false;
  auto consider = [&](int from, int to) {
    for (int i = std::max(from, 1); i <= std::min(to, 24); ++i) {
      if (!met || cell(i) < nightMin) nightMin = cell(i);
      met = true;
    }
  };
  if (e > s) {
    // The hours of the day's start and end belong to neither night part: a day from 420 to 1380
    // leaves cells 1 to 6 and 24.
    consider(1, s - 1);
    consider(e + 1, 24);
  } else if (s > e) {
    consider(e + 1, s - 1);
  }
  const double morning = s != e ? (cell(s) + cell(s + 1)) * 0.5 : -1.0;
  // A missing night cell makes the minimum 0, and equal start and end hours make the morning -1;
  // both end without a surge.
  if (!(morning > 0 && nightMin > 0)) return std::nullopt;
  const int d = RoundToInt32(morning - nightMin);
  if (d <= 0) return std::nullopt;
  return d;
}

}  // namespace sfygox
