/*
 * Formats record times for display; a start of 425 minutes prints as (07:05), a reading at 1500
 * minutes as "01:00".
 */
#include "records/lib_records.h"

#include <cstdio>

#include "records/minutes.h"

namespace pulvo {

std::string TBPInfoLib::DateTimeInitStr() const {
  char text[64];
  std::snprintf(text, sizeof text, "%d.%.2d.%d (%.2d:%.2d)", _DateInit._Day, _DateInit._Month,
                _DateInit._Year, _TimeInit / 60, _TimeInit % 60);
  return text;
}

std::string TMeasRecLib::Time2Str() const { return MinutesToStr(_Time % 1440); }

}  // namespace pulvo
