// Minutes of the report: times of day and monitoring durations as the report pages print them.
#pragma once

#include <QString>
#include <cstdint>

namespace pulvo {

struct TDayHourMinute {
  int16_t Day = 0;  // from 1; 0 for 0 minutes
  int16_t Hour = 0;
  int16_t Minute = 0;
};

// A negative count first gets 1440 added; 0 gives day 0, hour 0, minute 0; otherwise the day counts
// from 1 (1440 minutes are day 1, hour 24) and the hour is what remains of that day.
TDayHourMinute SplitMinutes(int16_t minutes);
// Hour and minute of SplitMinutes, each two digits at least ("07", "05").
void MinutesToHourMinute(int16_t minutes, QString& hour, QString& minute);
// "hh:mm" of MinutesToHourMinute: 1440 gives "24:00", -30 gives "23:30".
QString MinutesToClockText(int16_t minutes);
// A duration as hours and minutes, the whole days counted into the hours: 1530 gives "25:30".
QString DurationToText(int16_t minutes);

}  // namespace pulvo
