/*
 * Turns day periods, limits and pressure readings into point lists and spans to draw, in free
 * functions that keep no state. The stair lines and the night spans walk the record day by day and
 * move a period's end past midnight by the same shift, so their changes fall on the same minutes.
 * The load mask instead takes neighbouring readings in pairs and joins them with the point where
 * the line between them meets the level.
 */
#include "controls/charts/chart_lines.h"

#include "util/rounding.h"

#include <algorithm>
#include <cmath>

namespace pulvo {

int ActivePeriodEndShift(int from, int to) { return to < from ? 1440 : 0; }

int MinuteOfDay(double minutes) {
  // Rounding comes before the remainder, so 1439.6 becomes 1440 and then 0 instead of leaving the
  // range. The remainder keeps its sign: -30 stays -30 and is then lifted to 1410.
  const int64_t m = RoundHalfEven(minutes) % 1440;
  return static_cast<int>(m < 0 ? m + 1440 : m);
}

bool InDayPeriod(int minuteOfDay, int from, int to) {
  if (from <= to) return minuteOfDay >= from && minuteOfDay < to;
  return minuteOfDay >= from || minuteOfDay < to;
}

bool InClosedPeriod(int minuteOfDay, int from, int to) {
  // Equal ends hold that single minute here, while InDayPeriod holds none.
  if (from <= to) return minuteOfDay >= from && minuteOfDay <= to;
  return minuteOfDay >= from || minuteOfDay <= to;
}

std::vector<QPointF> LimitStairPoints(const TLimitStair& s, int lastDay) {
  std::vector<QPointF> points{{0, s.NightValue}};
  const int shift = ActivePeriodEndShift(s.ActiveFrom, s.ActiveTo);
  for (int c = 0; c <= lastDay; ++c) {
    points.emplace_back(s.ActiveFrom + c * 1440, s.DayValue);
    points.emplace_back(s.ActiveTo + shift + c * 1440, s.NightValue);
  }
  return points;
}

std::vector<QPointF> ShortLimitStairPoints(const TLimitStair& s, double axisMin, double axisMax) {
  auto valueAt = [&](double t) {
    return InDayPeriod(MinuteOfDay(t), s.ActiveFrom, s.ActiveTo) ? s.DayValue : s.NightValue;
  };
  std::vector<QPointF> points{{axisMin, valueAt(axisMin)}};
  // The period changes that fall inside the axis, on whichever day they come.
  const int shift = ActivePeriodEndShift(s.ActiveFrom, s.ActiveTo);
  std::vector<QPointF> changes;
  // The walk starts a day early for a period over midnight: with 1320 to 360 and an axis from 300,
  // the night change at 360 belongs to c = -1 (360 + 1440 - 1440).
  const auto first = static_cast<int>(std::floor(axisMin / 1440)) - 1;
  const auto last = static_cast<int>(std::floor(axisMax / 1440)) + 1;
  for (int c = first; c <= last; ++c) {
    changes.emplace_back(s.ActiveFrom + c * 1440, s.DayValue);
    changes.emplace_back(s.ActiveTo + shift + c * 1440, s.NightValue);
  }
  // Changes at one minute must keep their order, as the last sets the value that holds: with 0 to
  // 1440, a day's night point is followed by the next day's day point.
  std::stable_sort(changes.begin(), changes.end(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
  for (const QPointF& p : changes)
    if (p.x() > axisMin && p.x() < axisMax) points.push_back(p);
  points.emplace_back(axisMax, valueAt(axisMax));
  return points;
}

double LoadCrossing(float w, float p, float s, float c, float level) {
  // The values come as the single-precision numbers the chart holds; the arithmetic is done wider.
  const double W = w, P = p, S = s, C = c, L = level;
  if (std::fabs(P - C) < 1) return 32000;
  // From (60, 100) to (120, 160) with level 140 this is -6000 / -60 = 100. Nothing here checks
  // that the level lies between the two values.
  return std::trunc(((W - S) * L + P * S - C * W) / (P - C));
}

std::vector<QPointF> LoadMaskPoints(std::span<const QPointF> readings, double level, double axisMin,
                                    double axisMax) {
  const auto L = static_cast<float>(level);
  std::vector<QPointF> points{{axisMin, L}};
  if (!readings.empty()) {
    points.emplace_back(static_cast<float>(readings.front().x()), L);
    for (size_t i = 1; i < readings.size(); ++i) {
      const auto w = static_cast<float>(readings[i - 1].x()), p = static_cast<float>(readings[i - 1].y());
      const auto s = static_cast<float>(readings[i].x()), c = static_cast<float>(readings[i].y());
      const double crossing = LoadCrossing(w, p, s, c, L);
      // A reading exactly at the level counts as below it. An inner reading is written by both its
      // pairs, with the same height each time, so the curve stays joined.
      if (p <= L && c <= L) {
        points.insert(points.end(), {{w, p}, {s, c}});
      } else if (p <= L) {
        points.insert(points.end(), {{w, p}, {crossing, L}, {s, L}});
      } else if (c <= L) {
        points.insert(points.end(), {{w, L}, {crossing, L}, {s, c}});
      } else {
        points.insert(points.end(), {{w, L}, {s, L}});
      }
    }
    points.emplace_back(static_cast<float>(readings.back().x()), L);
  }
  points.emplace_back(axisMax + 100, L);
  return points;
}

std::vector<std::pair<double, double>> NightSpans(int activeFrom, int activeTo, double min, double max) {
  std::vector<std::pair<double, double>> nights;
  // Equal ends would otherwise make the whole axis night.
  if (activeFrom == activeTo || max <= min) return nights;
  const int shift = ActivePeriodEndShift(activeFrom, activeTo);
  double nightStart = min;
  const auto first = static_cast<int>(std::floor(min / 1440)) - 1;
  const auto last = static_cast<int>(std::floor(max / 1440)) + 1;
  for (int c = first; c <= last; ++c) {
    const double dayStart = activeFrom + c * 1440.0;
    const double dayEnd = activeTo + shift + c * 1440.0;
    if (dayEnd <= min) continue;
    if (dayStart >= max) break;
    if (dayStart > nightStart) nights.emplace_back(nightStart, dayStart);
    // With 420 to 1380 over 0..2880 the night start moves from 0 to 1380 to 2820, which gives (0,
    // 420), (1380, 1860) and, after the loop, (2820, 2880).
    nightStart = std::max(nightStart, dayEnd);
  }
  if (nightStart < max) nights.emplace_back(nightStart, max);
  return nights;
}

}  // namespace pulvo
