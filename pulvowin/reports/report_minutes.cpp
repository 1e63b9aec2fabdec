/*
 * Splits a count of minutes into day, hour and minute and formats it as a clock time or a
 * duration.
 */
#include "reports/report_minutes.h"

namespace pulvo {

TDayHourMinute SplitMinutes(int16_t minutes) {
  int m = minutes;
  if (m < 0) m += 1440;
  TDayHourMinute r;
  if (m == 0) return r;
  // Rounds up to whole days: 1440 gives day 1, 1530 gives day 2 with hour (1530 - 1440) / 60 = 1.
  r.Day = static_cast<int16_t>(m / 1440 + (m % 1440 != 0 ? 1 : 0));
  r.Hour = static_cast<int16_t>((m - (r.Day - 1) * 1440) / 60);
  r.Minute = static_cast<int16_t>(m % 60);
  return r;
}

namespace {
QString TwoDigits(int value) { return QString::number(value).rightJustified(2, QLatin1Char('0')); }
}  // namespace

void MinutesToHourMinute(int16_t minutes, QString& hour, QString& minute) {
  const TDayHourMinute split = SplitMinutes(minutes);
  hour = TwoDigits(split.Hour);
  minute = TwoDigits(split.Minute);
}

QString MinutesToClockText(int16_t minutes) {
  QString hour, minute;
  MinutesToHourMinute(minutes, hour, minute);
  return hour + QLatin1Char(':') + minute;
}

QString DurationToText(int16_t minutes) {
  const TDayHourMinute split = SplitMinutes(minutes);
  // Day 0 occurs only for 0 minutes; without the test it would subtract 24 hours.
  const int hours = split.Day > 0 ? split.Hour + (split.Day - 1) * 24 : split.Hour;
  return TwoDigits(hours) + QLatin1Char(':') + TwoDigits(split.Minute);
}

}  // namespace pulvo
