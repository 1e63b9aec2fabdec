// The axes of the trend and analysis charts, as plain computations: the value steps each trend chart's
// axis snaps to, the time ranges of a whole record, of one day, of the examination window's trends and
// of the cosinor chart, and the labels of both axes (clock times on the time axis, round numbers on the
// value axis).
//
// Time values are minutes from midnight of the day the recording started; they go on past 1440 on the
// following days.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <sfygox/sfygox_enums.h>
#include <vector>

namespace pulvo {

// A range of an axis.
struct TAxisRange {
  double Min = 0;
  double Max = 0;
  bool operator==(const TAxisRange&) const = default;
};

// ---- Value steps ---------------------------------------------------------------------------------------

// The steps of one trend chart's value axis: up to five upper steps (ascending) and five lower steps
// (descending); entries beyond a count are 0.
struct TAxisStepRecord {
  uint8_t UpperCount;
  std::array<int32_t, 5> Upper;
  uint8_t LowerCount;
  std::array<int32_t, 5> Lower;
};
// One record per trend chart index (TBPChartIdx 0..13).
extern const std::array<TAxisStepRecord, 14> AxisStepTable;

// The first upper step of the chart index that is not below the value; the last step when none is.
// An index outside the table gives the value itself.
int GetAxisUpperStep(int chartIdx, int value);
// The first lower step that is not above the value; the last step when none is.
int GetAxisLowerStep(int chartIdx, int value);
// The step record a value kind's correlation axis uses (viSYS..viSEVR; record 1 for any other kind).
int ValueAxisStepIdx(TValue kind);
// The value axis of a trend chart from the smallest and largest value of its kind: the steps around
// the rounded values, widened by 1 where a value still lies outside.
TAxisRange TrendValueAxisRange(int chartIdx, double lowest, double highest);

// ---- Time ranges ---------------------------------------------------------------------------------------

// The duration of a record in days of 1440 minutes, rounded up, at least 1.
int ExamDaysOf(int durationMinutes);
// A record's last partial day: short when it lasts 1 to 150 minutes; such a tail is drawn on the
// previous day's scale instead of opening a day of its own.
bool IsShortTail(int durationMinutes);
// The time axis of a whole record (the report's trends and the load charts): half an hour before the
// start to half an hour after the end of its last day (or of a short tail).
TAxisRange RecordTimeAxis(int timeInit, int durationMinutes);
// The time axis of day 1.. of a record: half an hour before the day's start to 150 minutes after its
// end; the day before a short tail takes the tail too.
TAxisRange DayTimeAxis(int timeInit, int day, int durationMinutes);
// The time axis of the examination window's trend charts: half an hour before the first reading to an
// hour after the end of the record's last day (or of a short tail).
TAxisRange TrendPageTimeAxis(double firstReading, int timeInit, int durationMinutes);
// The cosinor chart's day: it begins at the full hour of the start; the axis runs half an hour before
// that to the same hour's half past of the next day.
int CosinorStartMinute(int timeInit);
TAxisRange CosinorTimeAxis(int timeInit);
// The clock hour (1..24, 24 for the hour from midnight) of the cosinor chart's i-th hourly point.
int CosinorClockHour(int timeInit, int i);

// ---- Labels --------------------------------------------------------------------------------------------

// The clock time of a time value: hours without a leading zero, ":" and two-digit minutes. Hours above
// 24 count from 0 again, while exactly 24 hours read "00": 1440 gives "00:00", 1500 "1:00", 2880 "0:00"
// and 450 "7:30". A value before midnight of the first day reads as the previous evening's time.
QString TimeAxisLabel(double minutes);
// A label text as a number: blanks and the locale's group separators dropped, "." and "," taken as the
// decimal point, anything else but digits, "E", "e", "+" and "-" ignored; an empty text is 0.
double AxisLabelToFloat(const QString& text);

enum class TLabelAxis : uint8_t {
  Time,   // about fourteen labels, a whole number of minutes (1, 5, 10 or 60 or multiples) apart
  Value,  // about eight labels, 1, 5, 10, 20 or 30 apart or multiples
  // As Value, but the first label is the first multiple after a below zero too (Value counts the steps
  // toward zero and so leaves out the lowest label of an axis that reaches below zero, or all of them).
  SignedValue,
};
// The distance between two labels of an axis from a to b; 0 for an empty range.
double AxisLabelStep(double a, double b, TLabelAxis axis);
// The values labelled on an axis from a to b: the multiples of the step after a (for Time and Value the
// step counted from zero toward a), up to b.
std::vector<double> AxisLabelValues(double a, double b, TLabelAxis axis);

}  // namespace pulvo
