// The lines the charts compute rather than read: the day/night stair line of a limit, the load chart's
// mask (the pressure curve clipped at a level, with the points where it crosses the level), the night
// spans the trend charts shade, and whether a time of day lies in a period that may run over midnight.
//
// Times are minutes from midnight of the start day, as on the charts' time axes.
#pragma once

#include <QPointF>
#include <span>
#include <utility>
#include <vector>

namespace pulvo {

// ---- Periods of the day --------------------------------------------------------------------------------

// 1440 when a day period runs over midnight (its end before its start), else 0: what its end is moved by
// to lie after its start.
int ActivePeriodEndShift(int from, int to);
// The minute of the day (0..1439) of any time value, also before the first midnight.
int MinuteOfDay(double minutes);
// Whether a minute of the day lies in the period from..to, its start included and its end excluded. A
// period whose end lies before its start runs over midnight: 22:00 to 06:00 holds 23:00 and 05:00,
// never 12:00.
bool InDayPeriod(int minuteOfDay, int from, int to);
// The same with both ends included (the histogram's periods: a reading at the end counts).
bool InClosedPeriod(int minuteOfDay, int from, int to);

// ---- Limit stair line ----------------------------------------------------------------------------------

// What a limit's stair line needs of a record: its day period, the limit by day and by night, and the
// record's days.
struct TLimitStair {
  int ActiveFrom = 0;  // day period, minutes of the day
  int ActiveTo = 0;
  double DayValue = 0;
  double NightValue = 0;
  int Days = 1;
};
// The points of the stair line for c = 0 .. lastDay: (0, night), then for every day the day value from
// the day period's start and the night value from its end. Each value holds until the next point.
std::vector<QPointF> LimitStairPoints(const TLimitStair& s, int lastDay);
// The stair line of a record of at most 150 minutes on its axis: the period the axis starts in, the
// change to the other period where it falls inside, and the night value to the axis end.
std::vector<QPointF> ShortLimitStairPoints(const TLimitStair& s, double axisMin, double axisMax);

// ---- Load chart mask -----------------------------------------------------------------------------------

// The time at which the straight line from (w, p) to (s, c) meets the level, cut to whole minutes; 32000
// (beyond every axis) when the two values differ by less than 1, so that no point shows.
double LoadCrossing(float w, float p, float s, float c, float level);
// The mask of the load chart: the readings' curve wherever it lies at or below the level and the level
// elsewhere, with a point at each crossing; from the axis minimum to 100 minutes past the axis maximum.
// The readings are (time, value) in time order; none gives the flat level only.
std::vector<QPointF> LoadMaskPoints(std::span<const QPointF> readings, double level, double axisMin,
                                    double axisMax);

// ---- Night shading -------------------------------------------------------------------------------------

// The night spans (outside the day period of every day) that fall inside min..max, in order, as
// (start, end) pairs. An empty day period shades nothing.
std::vector<std::pair<double, double>> NightSpans(int activeFrom, int activeTo, double min, double max);

}  // namespace pulvo
