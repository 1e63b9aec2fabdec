// The library's two programming records besides those of the exams: the default record, built in and
// replaced by the caller (SetStandartBPInfo), from which a monitor is programmed, and the current record,
// the open monitor's programming or a copy of the default when no monitor is open.
#pragma once

#include "kvf/prog_rec.h"

namespace sfygox {

// The built-in default: night every 30 minutes; day 07:00-23:00 every 15; special period 10:00-10:00
// (empty) every 20; morning from 06:00, empty, every 15; no identifier, no name; mode word 0x3301; age 40.
TProgRec BuiltInDefaultProgRec();

TProgRec& DefaultProgRec();
TProgRec& CurrentProgRec();

// At library start: the default takes the built-in record and the current record a copy of it.
void ResetProgrammingRecords();

}  // namespace sfygox
