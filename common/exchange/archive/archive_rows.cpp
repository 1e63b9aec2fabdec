/*
 * Turns an archive row into the texts of its cells, orders rows by a list of sort keys, and
 * decides which archive files may be compared with a given one. The texts depend first on whether
 * the row could be read, then on the column. Sorting works on the row's values, not on its texts,
 * so dates and counts follow their size. The filter reduces patient names to short keys and
 * compares these with some tolerance for typing errors.
 */
#include "exchange/archive/archive_rows.h"

#include "util/dates.h"
#include "util/translate.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>

namespace pulvo {

namespace {

// Needs only the less-than operator. For the yes/no columns false comes before true, so marked
// rows lead when the order is descending.
template <typename T>
int Three(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

const QString kMark = QStringLiteral(" X ");

}  // namespace

qint64 TPatientInfoItem::StartSeconds() const {
  if (!FDate.isValid()) return 0;
  // Day and time become one number of seconds: 1 January 1970 is Julian day 2440588, so 01:00 on
  // it gives 210866806800. A row without a valid date gives 0 and sorts before the dated ones in
  // ascending order.
  return FDate.toJulianDay() * 86400 + FMeasTime;
}

QString ArcReadStateText(uint8_t state) {
  switch (state) {
    case 0: return {};
    case 16: return TranslateText("File damaged");
    case 27: return TranslateText("Unknown file version");
    case 31: return TranslateText("File not found");
    case 32: return TranslateText("File cannot be read");
    default: return TranslateText("File reading error");
  }
}

QString ArcItemColumnText(const TPatientInfoItem& item, int column) {
  // Answered before the check for damage, because the new mark does not come from the file's
  // contents and holds for an unreadable file too.
  if (column == acNew) return item.FIsNew ? kMark : QString();
  if (item.FCorrupted || item.FReadState != 0) {
    // What the index could not read is not guessed: the name without extension as code, question marks
    // elsewhere, and the reason in the name column.
    switch (column) {
      case acCode: {
        // The extension is cut before the length: "PATIENT12345.kvf" gives "PATIENT1". A dot at
        // the very start is not taken for an extension.
        const qsizetype dot = item.FFileName.lastIndexOf(u'.');
        return (dot > 0 ? item.FFileName.left(dot) : item.FFileName).left(8);
      }
      case acName: {
        const QString reason = ArcReadStateText(item.FReadState);
        // The reason is empty when only the date was invalid, which leaves a bare question mark.
        return reason.isEmpty() ? QStringLiteral("?") : QStringLiteral("? (") + reason + u')';
      }
      case acDate: case acReadings: case acWaves: case acEcg: case acGroup: case acArv: return QStringLiteral("?");
      default: return {};
    }
  }
  switch (column) {
    case acCode: return item.FCode;
    case acName: return item.FName_;
    case acDate:
      // A time of 0 counts as no time and shows the date alone, while 34200 seconds adds "09:30".
      if (item.FMeasTime != 0)
        return QDateTime(item.FDate, QTime(0, 0)).addSecs(item.FMeasTime).toString(QStringLiteral("dd.MM.yyyy hh:mm"));
      return ShortDateText(item.FDate);
    case acReadings: return QString::number(item.FMeasNumber);
    case acWaves: return item.FWavesPresent ? kMark : QString();
    case acEcg: return item.FEcgPresent ? kMark : QString();
    case acGroup: return item.FGroup;
    case acArv: return item.FArvDataExisting ? kMark : QString();
    default: return {};
  }
}

std::array<QString, kArcColumnCount> ArcItemColumnTexts(const TPatientInfoItem& item) {
  std::array<QString, kArcColumnCount> texts;
  for (int column = 0; column < kArcColumnCount; ++column)
    texts[static_cast<size_t>(column)] = ArcItemColumnText(item, column);
  return texts;
}

// ---- Sorting --------------------------------------------------------------------------------------------

TArcSortState::TArcSortState()
    : FKeys{{{acCode, false}, {acName, false}, {acDate, false}, {acReadings, false}, {acWaves, false},
             {acEcg, false}, {acGroup, false}, {acNew, false}, {acArv, false}}} {}

void TArcSortState::Click(int column) {
  if (column < acNew || column > acArv) return;
  if (FKeys[0].Column == column) {
    FKeys[0].Ascending = !FKeys[0].Ascending;
    return;
  }
  const auto it = std::find_if(FKeys.begin(), FKeys.end(), [column](const TArcSortKey& k) { return k.Column == column; });
  // The clicked key changes places with the leading one, and the others stay. From Code, Name,
  // Date a click on the date gives Date, Name, Code. The displaced key keeps its direction and
  // still decides among equal rows.
  std::iter_swap(FKeys.begin(), it);
  FKeys[0].Ascending = true;
}

void TArcSortState::Reset() {
  // Click reverses the direction if the code already leads, so it is set to descending beforehand.
  // Either way the code ends up leading and ascending. The remaining keys are not put back in
  // their first order.
  FKeys[0].Ascending = false;
  Click(acCode);
}

int TArcSortState::Compare(const TPatientInfoItem& a, const TPatientInfoItem& b) const {
  for (const TArcSortKey& key : FKeys) {
    int c = 0;
    switch (key.Column) {
      case acNew: c = Three(a.FIsNew, b.FIsNew); break;
      case acCode: c = a.FCode.compare(b.FCode, Qt::CaseSensitive); break;
      case acName: c = a.FName_.compare(b.FName_, Qt::CaseSensitive); break;
      case acDate: c = Three(a.StartSeconds(), b.StartSeconds()); break;
      case acReadings: c = Three(a.FMeasNumber, b.FMeasNumber); break;
      case acWaves: c = Three(a.FWavesPresent, b.FWavesPresent); break;
      case acEcg: c = Three(a.FEcgPresent, b.FEcgPresent); break;
      case acGroup: c = a.FGroup.compare(b.FGroup, Qt::CaseSensitive); break;
      case acArv: c = Three(a.FArvDataExisting, b.FArvDataExisting); break;
      default: break;
    }
    // A text comparison may answer with any size of number, so only its sign is used, turned round
    // for a descending key. The first key that differs decides.
    if (c != 0) return key.Ascending ? (c < 0 ? -1 : 1) : (c < 0 ? 1 : -1);
  }
  return 0;
}

TArcSortState& TArcSortState::Shared() {
  // One state for the whole program, handed out by reference: a click made through it holds for
  // everyone who sorts by it.
  static TArcSortState state;
  return state;
}

// ---- The comparison program's filter -----------------------------------------------------------------

QString ArchNameKey(const QString& name) {
  // The key is the first word in lower case, with shorter words before it joined on until three
  // letters are reached: "Ab Cdef, Gh" gives "abcdef". A name of one letter, or of separators
  // alone, has an empty key.
  if (name.size() <= 1) return {};
  const QString lower = name.toLower();
  QString key;
  for (const QChar c : lower) {
    const bool separator = c == u' ' || c == u',' || c == u'.' || c == u':';
    if (!separator) {
      key += c;
    } else if (key.size() >= 3) {
      break;
    }
  }
  return key;
}

bool ArchNamesMatch(const QString& filterName, const QString& entryName) {
  const QString k1 = ArchNameKey(filterName);
  const QString k2 = ArchNameKey(entryName);
  // A name without a key cannot rule anything out, so it matches every other.
  if (k1.isEmpty() || k2.isEmpty()) return true;
  const QString& p = k1.size() < k2.size() ? k1 : k2;
  const QString& t = k1.size() < k2.size() ? k2 : k1;
  const qsizetype l = p.size();
  // The shorter key is slid along the longer one, and its length sets how many letters may differ:
  // none up to 4, one up to 8, two beyond. "meier" and "meyer" match with one difference, and
  // "anna" is found in "johanna" at position 3. Only replaced letters are tolerated, a missing one
  // shifts the rest.
  const int allowed = l <= 4 ? 0 : (l <= 8 ? 1 : 2);
  for (qsizetype i = 0; i + l <= t.size(); ++i) {
    int mismatches = 0;
    for (qsizetype j = 0; j < l && mismatches <= allowed; ++j)
      if (t[i + j] != p[j]) ++mismatches;
    if (mismatches <= allowed) return true;
  }
  return false;
}

bool PassesArchFilter(const TArchFilter& filter, const QString& fileName, const QString& patName, int year, int month,
                      int day) {
  if (fileName == filter.afFileName) return false;
  // Strictly earlier days pass: for a filter of 5 March 2024, 28 February 2024 does and 5 March
  // itself does not.
  const bool earlier = year < filter.afYear || (year == filter.afYear && month < filter.afMonth) ||
                       (year == filter.afYear && month == filter.afMonth && day < filter.afDay);
  if (!earlier) return false;
  // Blank names have to be stopped here, since ArchNamesMatch would accept their empty key.
  if (patName.trimmed().isEmpty()) return false;
  return ArchNamesMatch(filter.afPatName, patName);
}

}  // namespace pulvo
