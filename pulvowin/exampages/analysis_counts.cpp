/*
 * Counts readings inside and outside their limits, turns such a count into two percentages, and
 * decides whether a time belongs to a histogram period. The result of the counting is the input of
 * the slices; the period test stands apart. No state is kept between calls: limits and period
 * bounds come in with the settings.
 */
#include "exampages/analysis_counts.h"

#include "controls/charts/chart_lines.h"
#include "util/rounding.h"

namespace pulvo {

TPieCount CountWithinLimits(std::span<const TPieReading> readings, TValue kind, TPiePeriod period,
                            const TAnalyseSettings& s) {
  TPieCount count;
  for (const TPieReading& r : readings) {
    const bool day = r.DayTime && !r.Special;
    const bool night = !r.DayTime && !r.Special;
    // A reading in the special period is neither day nor night here, so it is counted in the total
    // alone; the day and night counts need not add up to it.
    if ((period == TPiePeriod::Day && !day) || (period == TPiePeriod::Night && !night)) continue;
    // Every reading is judged by the limits of the period it was taken in, also in the total.
    const bool dayLimits = r.DayTime || r.Special;
    const bool sys = kind == viSYS;
    const int lower = sys ? (dayLimits ? s.HBnd_iSYS_Min_Day : s.HBnd_iSYS_Min_Night)
                          : (dayLimits ? s.HBnd_iDIA_Min_Day : s.HBnd_iDIA_Min_Night);
    const int upper = sys ? (dayLimits ? s.HBnd_iSYS_Max_Day : s.HBnd_iSYS_Max_Night)
                          : (dayLimits ? s.HBnd_iDIA_Max_Day : s.HBnd_iDIA_Max_Night);
    const double value = sys ? r.Sys : r.Dia;
    ++count.Counted;
    if (value >= lower && value <= upper)
      ++count.Within;
    else
      ++count.Outside;
  }
  return count;
}

std::optional<std::pair<int, int>> PieSlices(const TPieCount& count) {
  if (count.Counted <= 0) return std::nullopt;
  // With 1 of 8 within, 12.5 becomes 12 and 87.5 becomes 88: halves to even still add up to 100,
  // where rounding both up would give 101.
  return std::make_pair(static_cast<int>(RoundHalfEven(100.0 * count.Within / count.Counted)),
                        static_cast<int>(RoundHalfEven(100.0 * count.Outside / count.Counted)));
}

bool InHistogramPeriod(int time, THistogramPeriod period, const TAnalyseSettings& s) {
  const int minute = MinuteOfDay(time);
  switch (period) {
    case hpAll: return true;
    case hpDay: return InClosedPeriod(minute, s.DAY_From, s.DAY_To);
    case hpNight: return !InClosedPeriod(minute, s.DAY_From, s.DAY_To);
    case hpMorning: return s.MORN_From != 0 && InClosedPeriod(minute, s.MORN_From, s.MORN_To);
    case hpSpecial: return s.SPEC_From != 0 && InClosedPeriod(minute, s.SPEC_From, s.SPEC_To);
  }
  // Reached only by a value outside the enumeration, which takes no reading.
  return false;
}

}  // namespace pulvo
