// The two computations the analysis page makes itself, as plain functions: the share of readings within
// the limits for the six pie charts, and which readings a histogram period takes.
#pragma once

#include "settings/settings_records.h"

#include <optional>
#include <sfygox/sfygox_enums.h>
#include <span>
#include <utility>

namespace pulvo {

// ---- Values above the limits ---------------------------------------------------------------------------

enum class TPiePeriod : uint8_t { Day, Night, Total };

// One counted reading (a reading row without device error and edit status): its corrected pressures
// and where it lies.
struct TPieReading {
  double Sys = 0;
  double Dia = 0;
  bool DayTime = false;  // in the day period
  bool Special = false;  // in the special period
};

struct TPieCount {
  int Counted = 0;
  int Within = 0;  // lower limit <= value <= upper limit
  int Outside = 0;
};

// The readings of the period (day: in the day but not the special period; night: in neither; total:
// every one), each judged by the limits of its own period (a reading in the day or the special period by
// the day limits, any other by the night limits), for viSYS or viDIA.
TPieCount CountWithinLimits(std::span<const TPieReading> readings, TValue kind, TPiePeriod period,
                            const TAnalyseSettings& limits);
// The two slices in percent, within first, each rounded halves to even; none without readings.
std::optional<std::pair<int, int>> PieSlices(const TPieCount& count);

// ---- Histogram periods ---------------------------------------------------------------------------------

// The items of the period list, in order: "All", "Day", "Night", "Morning", "Special".
enum THistogramPeriod : uint8_t { hpAll, hpDay, hpNight, hpMorning, hpSpecial };

// Whether a reading at the time (minutes from midnight of the start day) falls in the period, both ends
// included. A period whose end lies before its start runs over midnight. The morning and the special
// period take nothing while their start is 0 (not set); the night is everything outside the day.
bool InHistogramPeriod(int time, THistogramPeriod period, const TAnalyseSettings& settings);

}  // namespace pulvo
