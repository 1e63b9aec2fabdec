/*
 * Checks the five-character exam IDs built from a date and a daily counter, and the search for an
 * ID whose file is not yet in a folder. NewExamFileId keeps its place in the globals ExamCounter
 * and ExamErrorNumber, so its tests set these first and read them back afterwards. When the
 * counter is used up, the IDs change to "E" and a running number.
 */
#include "util/exam_id.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pulvo {
namespace {

// The digits have base 36, with A for 10 and Z for 35. For 5.1.2026 the year is 36 past 1990,
// which leaves digit 0 and carries one into the month: 16 + 1 = 17, H. Counter 37 is 1 * 36 + 1,
// "11".
TEST(MakeExamId, CodesDateAndCounter) {
  struct Case {
    TDateLib date;
    uint16_t counter;
    const char* expected;
    const char* why;
  } cases[] = {
      {{15, 3, 2024}, 1, "Y3F01", "34 years give Y, March 3, day 15 F"},
      {{5, 1, 2026}, 37, "0H511", "from 2026 the month digit is 16 + month"},
      {{31, 12, 2020}, 1294, "UCVZY", "day 31 is V, December C, the last counter ZY"},
      {{1, 1, 1985}, 10, "0110A", "years before 1990 count as 1990"},
      {{1, 1, 1990}, 36, "01110", "counter 36 carries into the fourth character"},
      {{1, 1, 2600}, 1, "Y#101", "a digit value of 36 or more is #"},
  };
  for (const Case& c : cases) EXPECT_EQ(MakeExamId(c.date, c.counter), QLatin1String(c.expected)) << c.why;
}

class NewExamFileIdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    // Both globals keep their values between tests, so each test starts them from 0.
    ExamCounter = 0;
    ExamErrorNumber = 0;
  }
  void Touch(const QString& name) {
    QFile f(folder_.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  QString Folder() const { return folder_.path(); }

  QTemporaryDir folder_;
  static constexpr TDateLib kMarch15{15, 3, 2024};
};

TEST_F(NewExamFileIdTest, CountsTheDaysExams) {
  EXPECT_EQ(NewExamFileId(Folder(), kMarch15), QStringLiteral("Y3F01"));
  EXPECT_EQ(NewExamFileId(Folder(), kMarch15), QStringLiteral("Y3F02"));
  EXPECT_EQ(ExamCounter, 2);
  // The counter is raised before it is coded: 36 becomes 37, "11". The new date does not restart
  // it.
  ExamCounter = 36;
  EXPECT_EQ(NewExamFileId(Folder(), {5, 1, 2026}), QStringLiteral("0H511"));
}

TEST_F(NewExamFileIdTest, StepsPastTakenNames) {
  Touch(QStringLiteral("Y3F01.KVF"));
  Touch(QStringLiteral("y3f02.kvf"));  // names compare without regard to case
  Touch(QStringLiteral("Y3F03.tmp"));  // only the exam file's extension counts
  EXPECT_EQ(NewExamFileId(Folder(), kMarch15), QStringLiteral("Y3F03"));
  EXPECT_EQ(ExamCounter, 3);
  EXPECT_TRUE(ExamIdFree(QStringLiteral("Y3F04"), Folder()));
  EXPECT_FALSE(ExamIdFree(QStringLiteral("Y3F01"), Folder()));
}

TEST_F(NewExamFileIdTest, FallsBackToErrorNumbersThatNameNoExistingFile) {
  // 1294 is the last counter that gives an ID, so the next step to 1295 leads to the error form,
  // numbered 6 + 1.
  ExamCounter = 1294;
  ExamErrorNumber = 6;
  EXPECT_EQ(NewExamFileId(Folder(), kMarch15), QStringLiteral("E7"));
  EXPECT_EQ(ExamCounter, 1295);
  EXPECT_EQ(ExamErrorNumber, 7);

  // A later call that day takes the "E" form again, and never a name already in the folder.
  Touch(QStringLiteral("E8.KVF"));
  Touch(QStringLiteral("E9.KVF"));
  EXPECT_EQ(NewExamFileId(Folder(), kMarch15), QStringLiteral("E10"));
  EXPECT_EQ(ExamErrorNumber, 10);
}

TEST_F(NewExamFileIdTest, LastDayCounterAlwaysGivesTheErrorForm) {
  // 1293 + 1 = 1294 = 35 * 36 + 34, "ZY". One more would be "ZZ", which is not given out.
  ExamCounter = 1293;
  EXPECT_EQ(NewExamFileId(Folder(), kMarch15), QStringLiteral("Y3FZY"));
  EXPECT_EQ(NewExamFileId(Folder(), kMarch15), QStringLiteral("E1")) << "counter 1295 is never used";
}

}  // namespace
}  // namespace pulvo
