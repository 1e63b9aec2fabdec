// The order, texts and filter of the archive rows, without a window.
#include "exchange/archive/archive_rows.h"
#include "exchange/archive/archive_files.h"

#include <gtest/gtest.h>

namespace pulvo {
namespace {

// Reduces the sort keys to their columns, first key first, so that a test can compare the order
// apart from the directions.
std::vector<int> Columns(const TArcSortState& s) {
  std::vector<int> columns;
  for (const TArcSortKey& k : s.Keys()) columns.push_back(k.Column);
  return columns;
}

TEST(ArcSortState, ClicksToggleOrSwapWithThePrimaryKey) {
  TArcSortState s;
  EXPECT_EQ(Columns(s), (std::vector<int>{acCode, acName, acDate, acReadings, acWaves, acEcg, acGroup, acNew, acArv}));
  for (const TArcSortKey& k : s.Keys()) EXPECT_FALSE(k.Ascending) << "all descending at the start";

  // Date stands third at the start. The click swaps it with code, giving date, name, code, and
  // leaves name in second place; it does not push the other keys down.
  s.Click(acDate);
  EXPECT_EQ(s.Primary(), (TArcSortKey{acDate, true})) << "first click: date ascending";
  EXPECT_EQ(s.Keys()[2].Column, acCode) << "code took the date's place";
  s.Click(acDate);
  EXPECT_EQ(s.Primary(), (TArcSortKey{acDate, false})) << "second click: descending";
  s.Click(acCode);
  EXPECT_EQ(s.Primary(), (TArcSortKey{acCode, true})) << "code primary, ascending";
  EXPECT_EQ(s.Keys()[2], (TArcSortKey{acDate, false})) << "date takes code's former place, as it was";

  // Moves code off the first place so that Reset has to bring it back. The second Reset finds code
  // already first and ascending, where a Click would have turned it to descending.
  s.Click(acArv);
  s.Reset();
  EXPECT_EQ(s.Primary(), (TArcSortKey{acCode, true})) << "a fresh folder: code ascending";
  s.Reset();
  EXPECT_EQ(s.Primary(), (TArcSortKey{acCode, true})) << "also when code was primary already";
}

// A negative result lists a before b. The direction of the key that decides is already applied, so
// the same two records change sign when that key is toggled.
TEST(ArcSortState, ComparisonGoesThroughTheKeysInOrder) {
  TPatientInfoItem a, b;
  a.FCode = b.FCode = QStringLiteral("P1");
  a.FName_ = QStringLiteral("abc");
  b.FName_ = QStringLiteral("Abd");
  a.FDate = QDate(2024, 3, 5);
  b.FDate = QDate(2024, 3, 5);
  a.FMeasTime = 9 * 3600;
  b.FMeasTime = 8 * 3600;
  TArcSortState s;
  // The names tell the two ways of comparing apart: by character code 'a' (97) is greater than 'A'
  // (65), so descending puts a first, while ignoring case "abc" would be less than "Abd" and come
  // second.
  EXPECT_LT(s.Compare(a, b), 0) << "codes equal; names case-sensitive: 'a' after 'A', descending puts a first";
  s.Click(acName);
  EXPECT_GT(s.Compare(a, b), 0) << "name ascending";
  // The keys are now date ascending, code descending, name ascending: name was first and took the
  // third place that date left, keeping its direction.
  s.Click(acDate);
  EXPECT_GT(s.Compare(a, b), 0) << "the later start (same day, 9:00 against 8:00) ascending comes after";
  b.FMeasTime = a.FMeasTime;
  EXPECT_GT(s.Compare(a, b), 0) << "equal starts: then codes (equal), then the name, still ascending, decide";
}

TEST(ArchiveItemTexts, DamagedRowsNameTheReasonAndGuessNothing) {
  TPatientInfoItem ok;
  ok.FFileName = QStringLiteral("DIP00001.kvf");
  ok.FCode = QStringLiteral("DIP00001");
  ok.FName_ = QStringLiteral("Lindqvist");
  ok.FDate = QDate(2024, 3, 5);
  // Seconds since midnight: 9 * 3600 + 30 * 60 = 34200, shown as 09:30.
  ok.FMeasTime = 9 * 3600 + 30 * 60;
  ok.FMeasNumber = 78;
  ok.FWavesPresent = true;
  ok.FArvDataExisting = true;
  ok.FIsNew = true;
  const auto t = ArcItemColumnTexts(ok);
  EXPECT_EQ(t[acNew], " X ");
  EXPECT_EQ(t[acDate], "05.03.2024 09:30");
  EXPECT_EQ(t[acReadings], "78");
  EXPECT_EQ(t[acWaves], " X ");
  // An empty text means the record was read and has no ECG; the damaged row below shows "?"
  // because nothing is known.
  EXPECT_EQ(t[acEcg], "");
  EXPECT_EQ(t[acArv], " X ");

  TPatientInfoItem damaged;
  damaged.FFileName = QStringLiteral("BROKENFILE01.kvf");
  // Code and date are filled in on purpose: a damaged row must ignore them and take its code from
  // the file name.
  damaged.FCode = QStringLiteral("guess");
  damaged.FDate = QDate::currentDate();
  damaged.FReadState = 16;
  damaged.FCorrupted = true;
  const auto d = ArcItemColumnTexts(damaged);
  EXPECT_EQ(d[acCode], "BROKENFI") << "the first 8 characters of the name without extension";
  EXPECT_EQ(d[acName], "? (File damaged)");
  for (int c : {acDate, acReadings, acWaves, acEcg, acArv}) EXPECT_EQ(d[c], "?") << "column " << c;
}

// A key is lower case and ends at the first separator once three characters are collected, so
// "abcdef ghi" gives "abcdef" but "ab cd" gives "abcd". The differences allowed grow with the
// length: none at 4 characters, one at 8, two at 9.
TEST(ArchNameKey, KeysAndMatches) {
  struct Case {
    const char* a;
    const char* b;
    const char* keyA;
    bool match;
    const char* why;
  } cases[] = {
      {"abcdef ghi", "ABCDEF  G.", "abcdef", true, "the same key from both"},
      {"abcdefg", "abcdef", "abcdefg", true, "the shorter key lies in the longer one"},
      {"ab cd", "abcd", "abcd", true, "fewer than three characters: collection goes on after the blank"},
      {"abcdefgh", "abcdefgx", "abcdefgh", true, "8 characters, one differs: allowed"},
      {"abcdefg", "abcdexx", "abcdefg", false, "7 characters, two differ: more than one"},
      {"abcd", "abce", "abcd", false, "4 characters: no difference allowed"},
      {"abcdefghi", "abcdefgxx", "abcdefghi", true, "9 characters: two differences allowed"},
      {"a", "anything", "", true, "a one-character name gives an empty key, which matches every name"},
      {"Ivanov, I.I.", "ivanov i. i.", "ivanov", true, "commas and periods separate"},
  };
  for (const Case& c : cases) {
    // Only the first name's key is checked directly; the second name's key counts only through the
    // match.
    EXPECT_EQ(ArchNameKey(QString::fromUtf8(c.a)), QString::fromUtf8(c.keyA)) << c.why;
    EXPECT_EQ(ArchNamesMatch(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.match) << c.why;
  }
}

// The refused cases each break one condition, so a failure points to its cause: NEW.kvf, for
// example, has a fitting name and an earlier date and is refused by its file name alone.
TEST(ArchFilter, OnlyEarlierRecordsOfThePatient) {
  TArchFilter f;
  // The limit is 15 June 2018, compared as a whole date. 31 December 2017 passes although its
  // month and day are greater, and 1 July 2018 is refused although its day is smaller.
  f.afYear = 2018, f.afMonth = 6, f.afDay = 15;
  f.afFileName = QStringLiteral("NEW.kvf");
  f.afPatName = QStringLiteral("Petrov");
  struct Case {
    const char* file;
    const char* name;
    int y, m, d;
    bool listed;
    const char* why;
  } cases[] = {
      {"OLD.kvf", "Petrov", 2018, 6, 14, true, "a day earlier"},
      {"OLD.kvf", "Petrov", 2017, 12, 31, true, "an earlier year"},
      {"OLD.kvf", "Petrov", 2018, 6, 15, false, "the same day is not earlier"},
      {"OLD.kvf", "Petrov", 2018, 7, 1, false, "a later month"},
      {"NEW.kvf", "Petrov", 2017, 1, 1, false, "the newer record itself"},
      {"OLD.kvf", "   ", 2017, 1, 1, false, "a blank-only name"},
      {"OLD.kvf", "Sidorov", 2017, 1, 1, false, "another patient"},
  };
  // All cases fail on the same source line, so the reason text is what identifies the one that
  // broke.
  for (const Case& c : cases)
    EXPECT_EQ(PassesArchFilter(f, QString::fromUtf8(c.file), QString::fromUtf8(c.name), c.y, c.m, c.d), c.listed)
        << c.why;
}

}  // namespace
}  // namespace pulvo
