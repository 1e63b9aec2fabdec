// Why the device library left a record unevaluated (its statistics then stay empty), worded for the user
// with the reading or period concerned and how to put it right.
#pragma once

#include <QString>

namespace pulvo {

struct TUnevaluatedFacts {
  // The first row whose time breaks the ascending order of the readings (GetTimeSeqValidedMeasIdx), 0
  // when the order is intact; with the monitor's number and the time (minutes) of that reading.
  int OutOfOrderRow = 0;
  int OutOfOrderNumber = 0;
  int OutOfOrderTime = 0;
  // The start of the recording and the day period, minutes of the day.
  int StartTime = 0;
  int DayFrom = 0;
  int DayTo = 0;
};

// True when the start lies in the day period (a period that runs past midnight included; a period whose
// start equals its end takes every time).
bool StartsInDayPeriod(int start, int dayFrom, int dayTo);

// The reason, translated; a general sentence when neither cause applies.
QString UnevaluatedReasonText(const TUnevaluatedFacts& facts);

}  // namespace pulvo
