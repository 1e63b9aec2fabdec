#include "examination/exam_notice.h"

#include "records/minutes.h"
#include "util/translate.h"

namespace pulvo {

bool StartsInDayPeriod(int start, int dayFrom, int dayTo) {
  if (dayFrom < dayTo) return dayFrom <= start && start <= dayTo;
  if (dayFrom > dayTo) return dayFrom <= start || start <= dayTo;
  return true;
}

QString UnevaluatedReasonText(const TUnevaluatedFacts& f) {
  const QString head = TranslateText("The record has not been evaluated and its statistics are empty") + QStringLiteral(": ");
  auto time = [](int minutes) { return QString::fromStdString(MinutesToStr(((minutes % 1440) + 1440) % 1440)); };
  if (f.OutOfOrderRow > 0) {
    return head +
           TranslateText("reading No.%1 (%2, row %3) is not later than the reading before it: two readings in one "
                         "second, or readings out of time order.")
               .arg(f.OutOfOrderNumber)
               .arg(time(f.OutOfOrderTime))
               .arg(f.OutOfOrderRow) +
           u' ' +
           TranslateText("Export the record to an RPT file, correct the time of that reading there and import it "
                         "back.");
  }
  if (!StartsInDayPeriod(f.StartTime, f.DayFrom, f.DayTo)) {
    return head +
           TranslateText("the recording starts at %1, outside the day period %2 - %3.")
               .arg(time(f.StartTime), time(f.DayFrom), time(f.DayTo)) +
           u' ' +
           TranslateText("Change the day period in the analysis parameters so that it includes the start of the "
                         "recording.");
  }
  return head + TranslateText("the device library gave no reason.");
}

}  // namespace pulvo
