#include "util/exam_id.h"

#include "util/folders.h"

#include <QDir>
#include <QFileInfo>

namespace pulvo {

uint16_t ExamCounter = 0;
uint16_t ExamErrorNumber = 0;

namespace {

// The date-coded identifiers use the counter values 1 to 1294 ("01" to "ZY").
constexpr int kLastDayCounter = 1294;

QChar Base36Digit(int value) {
  if (value < 10) return QChar(u'0' + value);
  if (value < 36) return QChar(u'A' + (value - 10));
  return QChar(u'#');
}

}  // namespace

QString MakeExamId(const TDateLib& date, uint16_t counter) {
  const int years = date._Year > 1990 ? date._Year - 1990 : 0;
  QString id;
  id += Base36Digit(years % 36);
  id += Base36Digit(16 * (years / 36) + date._Month);
  id += Base36Digit(date._Day);
  id += Base36Digit(counter / 36);
  id += Base36Digit(counter % 36);
  return id;
}

bool ExamIdFree(const QString& identifier, const QString& folder) {
  // Names compare without regard to case, as on the file systems archives are shared from: Y3F01.kvf
  // takes Y3F01 as well.
  const QString name = identifier + QStringLiteral(".KVF");
  if (QFileInfo::exists(IncludeBackslash(folder) + name)) return false;
  const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
  return dir.entryList({name}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty();
}

QString NewExamFileId(const QString& folder, const TDateLib& today) {
  QString id;
  do {
    if (ExamCounter < UINT16_MAX) ++ExamCounter;
    id = MakeExamId(today, ExamCounter);
  } while (!ExamIdFree(id, folder) && ExamCounter <= kLastDayCounter);
  if (ExamCounter <= kLastDayCounter) return id;

  // The day's counter is used up. The "E" form must not name an existing file either: such a name
  // would make the caller overwrite another exam.
  for (int tries = 0; tries <= UINT16_MAX; ++tries) {
    ++ExamErrorNumber;
    id = (QStringLiteral("E") + QString::number(ExamErrorNumber)).left(8);
    if (ExamIdFree(id, folder)) break;
  }
  return id;
}

QString NewExamFileId(const QString& folder) { return NewExamFileId(folder, TodayDateLib()); }

}  // namespace pulvo
