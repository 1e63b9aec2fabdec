// Identifiers of new exam files: five characters from today's date and a daily counter in base 36, so
// that identifiers sort by creation day; the identifier is also the file's name in the archive (".KVF").
#pragma once

#include "util/dates.h"

#include <QString>
#include <cstdint>

namespace pulvo {

// The last counter value handed out today (set from the settings by ApplyExamSettings).
extern uint16_t ExamCounter;
// The last number handed out in an "E" identifier, when a day's 1294 counter values are used up.
extern uint16_t ExamErrorNumber;

// The date-coded identifier: year since 1990 mod 36, 16 x (year since 1990 div 36) + month, day, and
// the counter as two base-36 digits. A digit value of 36 or more is written "#".
QString MakeExamId(const TDateLib& date, uint16_t counter);

// True when the folder holds no file named identifier + ".KVF".
bool ExamIdFree(const QString& identifier, const QString& folder);

// The next free identifier for a new exam file in the folder, made on the given day (today when not
// given). Steps ExamCounter, and ExamErrorNumber once the counter passes 1294; an "E" identifier is
// stepped too until it names no existing file. The caller saves the counters afterwards.
QString NewExamFileId(const QString& folder, const TDateLib& today);
QString NewExamFileId(const QString& folder);

}  // namespace pulvo
