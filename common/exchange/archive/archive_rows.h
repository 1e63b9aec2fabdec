// The rows of the archive browser and what decides their order and filter, without any window: one row
// per data file of the archive index (TPatientInfoItem), the nine sort keys every browser shares for the
// run (TArcSortState), the texts of a row's columns, and the comparison program's filter of earlier
// records of one patient (TArchFilter).
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace pulvo {

// The columns of the browser. "Parent" is one pixel wide and unused; the others are the sort columns
// 1 ("New") to 9 ("V").
enum TArcColumn : int {
  acParent = 0,
  acNew = 1,
  acCode = 2,
  acName = 3,
  acDate = 4,
  acReadings = 5,
  acWaves = 6,
  acEcg = 7,
  acGroup = 8,
  acArv = 9,
};
inline constexpr int kArcColumnCount = 10;

// One data file of the archive.
struct TPatientInfoItem {
  QString FFileName;       // in the archive folder, without folder
  bool FIsNew = false;     // in the list of newly imported files
  QString FCode;           // patient identifier
  QString FName_;          // patient name
  QDate FDate;             // start date; null when the stored day, month and year form no date
  uint16_t FMeasNumber = 0;
  bool FWavesPresent = false;
  bool FEcgPresent = false;
  QString FGroup;          // always empty
  bool FArvDataExisting = false;  // a vascular side file (".arv") lies beside it
  bool FCorrupted = false;        // the date was invalid, or the file's details could not be read
  uint32_t FMeasTime = 0;         // start time in seconds after midnight, 0 unknown
  // Why the index could not read the file's details (the library's status: 16 damaged, 27 another
  // version, 31 vanished while it was listed, 32 cannot be read); 0 read.
  uint8_t FReadState = 0;

  // The file cannot be opened or exported from the browser.
  bool Unusable() const { return FCorrupted; }
  // Start date plus start time; an invalid date counts as the earliest.
  qint64 StartSeconds() const;
};

// The translated reason of a read state; empty for 0.
QString ArcReadStateText(uint8_t state);

// The text of one column of a row (TArcColumn), made alone: a search through the codes of a large
// archive formats no row's date.
QString ArcItemColumnText(const TPatientInfoItem& item, int column);
// The texts of a row's columns, indexed by TArcColumn.
std::array<QString, kArcColumnCount> ArcItemColumnTexts(const TPatientInfoItem& item);

// The sort state: nine keys, each a column 1..9 with a direction, the primary key first.
struct TArcSortKey {
  int Column = acCode;
  bool Ascending = false;
  bool operator==(const TArcSortKey&) const = default;
};

class TArcSortState {
 public:
  // Code, Patient name, Date, Read., W, ECG, Group, New, V, all descending.
  TArcSortState();

  const std::array<TArcSortKey, 9>& Keys() const { return FKeys; }
  const TArcSortKey& Primary() const { return FKeys[0]; }

  // A click on column 1..9: the primary key's direction toggles; any other column changes places with the
  // primary key and becomes primary, ascending.
  void Click(int column);
  // The sort of a fresh folder: Code ascending (a click on "Code" after the primary key was set to
  // descending).
  void Reset();
  // Negative, 0 or positive: a before, equal to, or after b.
  int Compare(const TPatientInfoItem& a, const TPatientInfoItem& b) const;

  // The state all browsers of the run share.
  static TArcSortState& Shared();

 private:
  std::array<TArcSortKey, 9> FKeys;
};

// The comparison program's filter: only records of the same patient that started before the newer one.
struct TArchFilter {
  uint16_t afYear = 0;
  uint8_t afMonth = 0;
  uint8_t afDay = 0;
  uint16_t afPatAge = 0;
  QString afFileName;  // without folder
  QString afPatName;
};

// The key a name is matched by: lower-cased letters collected from the left, skipping blanks, commas,
// periods and colons, complete at the first separator after three or more characters; empty for a
// one-character name.
QString ArchNameKey(const QString& name);
// Whether two names match: the shorter key (the second when equally long) is found in the other with at
// most 0 (length up to 4), 1 (5 to 8) or 2 (over 8) differing characters; an empty key matches every name.
bool ArchNamesMatch(const QString& filterName, const QString& entryName);
// Whether an archive entry (file name, patient name, start date) stays listed under the filter.
bool PassesArchFilter(const TArchFilter& filter, const QString& fileName, const QString& patName, int year, int month,
                      int day);

}  // namespace pulvo
