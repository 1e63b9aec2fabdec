// The patient's name fields and the stored forms of the settings.
#include "analysis/exam_settings.h"

#include <gtest/gtest.h>

#include "exam_builder.h"
#include "kvf/ext_param_table.h"

namespace sfygox {
namespace {

using testing::TExamBuilder;

// Checks the setters and getters of an exam's settings on small exams built in memory: how a
// patient's name is divided between two fields and joined again, which values are cut, replaced or
// ignored, and when a setter marks the exam as changed or drops the table of extended values. The
// evaluation is not run. Tests that expect no change call ClearChanged first, because earlier
// setters have already set the mark.
TEST(PatientNameTest, LongSurnameIsSplitBetweenHeaderAndAdditionalText) {
  TExamBuilder b;
  auto exam = b.Build();
  SetFullPatientName(*exam, "  Abcdefghijklmnopqrs  ", "Ivan", "Petrovich");
  // The header field takes 16 characters of the trimmed surname; the other three open the
  // additional text, before its first separator.
  EXPECT_EQ(exam->header.patName.Text(), "Abcdefghijklmnop");
  EXPECT_EQ(exam->addInfo.Text(), "qrs|Ivan|Petrovich|");
  const TPatientName name = GetFullPatientName(*exam);
  EXPECT_EQ(name.surname, "Abcdefghijklmnopqrs");
  EXPECT_EQ(name.firstName, "Ivan");
  EXPECT_EQ(name.patronymic, "Petrovich");
  EXPECT_EQ(GetShortPatientName(*exam, 40), "Abcdefghijklmnopqrs I. P.");
  // The initials with their spaces take 6 of the 10 characters, which leaves 4 for the surname.
  EXPECT_EQ(GetShortPatientName(*exam, 10), "Abcd I. P.") << "the surname gives way to the initials";
  EXPECT_TRUE(exam->IsChanged());
}

TEST(PatientNameTest, ChangingOnePart) {
  TExamBuilder b;
  auto exam = b.Build();
  SetFullPatientName(*exam, "Smith", "John", "");
  exam->ClearChanged();
  SetFullPatientName(*exam, "Smith ", " John", "");
  EXPECT_FALSE(exam->IsChanged()) << "the same name after trimming";
  SetPatientName(*exam, "Brown");
  EXPECT_EQ(GetFullPatientName(*exam).surname, "Brown");
  EXPECT_EQ(GetFullPatientName(*exam).firstName, "John");
  EXPECT_EQ(GetShortPatientName(*exam, 40), "Brown J.");
}

TEST(PatientNameTest, AHeaderNameWithoutTheAdditionalTextIsOnlyASurname) {
  TExamBuilder b;
  auto exam = b.Build();
  // Both fields are written directly, past the setters, to get a header name without any
  // separators in the additional text.
  exam->header.patName.Assign("Ivanov");
  exam->addInfo.Assign("");
  const TPatientName name = GetFullPatientName(*exam);
  EXPECT_EQ(name.surname, "Ivanov");
  EXPECT_EQ(name.firstName, "") << "not the surname again";
  EXPECT_EQ(name.patronymic, "");
  std::string text = "abc";
  EXPECT_EQ(SplitNameWords(text), "abc");
  EXPECT_EQ(text, "abc") << "the word routine itself leaves such a text as it is";
}

TEST(ExamSettingsTest, StoredForms) {
  TExamBuilder b;
  b.Reading(600, 120, 80);
  auto exam = b.Build();
  SetAortaLen(*exam, 19);
  EXPECT_EQ(exam->aortaLen, 0);
  SetAortaLen(*exam, 20);
  EXPECT_EQ(exam->aortaLen, 20);
  // A length out of range stores 0 and does not keep the 20 set before.
  SetAortaLen(*exam, 101);
  EXPECT_EQ(exam->aortaLen, 0);
  SetPatientAge(*exam, 64);
  EXPECT_EQ(exam->header.age, 64);
  // The age is kept twice, as a number in the header and as text in the patient block, and the
  // setter has to update both.
  EXPECT_EQ(exam->patient.Get(TPatField::Age), "64");
  SetReadingEditCode(*exam, 1, "fTx");
  EXPECT_EQ(exam->Row(1).editCode.Text(), "fT") << "at most two characters";
  SetReadingComment(*exam, 1, std::string(30, 'c'));
  EXPECT_EQ(exam->Row(1).comment.Text(), std::string(25, 'c'));
  SetCutoffLow(*exam, 6, 10);
  EXPECT_EQ(exam->cutoffLow, kDefaultCutoffLow) << "kinds 1 to 5 only";
  SetTestMeas(*exam, 7, {1, 2, 3, 4});
  EXPECT_EQ(exam->testPairs[5][0], 0) << "pairs 1 to 6 only";
}

TEST(ExamSettingsTest, TheExtendedValuesGoWithTheirInputs) {
  TExamBuilder b;
  b.Reading(600, 120, 80);
  auto exam = b.Build();
  exam->hasWaves = true;
  exam->hasECG = true;
  exam->extParams = std::make_unique<TExtParamTable>(1);
  SetStepCorr(*exam, 4);
  EXPECT_TRUE(exam->extParams) << "unchanged";
  SetStepCorr(*exam, 5);
  EXPECT_FALSE(exam->extParams);
  // The last setter dropped the table, so a new one is needed; without it the next EXPECT_FALSE
  // would pass whatever SetECGChannel did.
  exam->extParams = std::make_unique<TExtParamTable>(1);
  SetECGChannel(*exam, 2);
  EXPECT_EQ(exam->ecgChannel, 2);
  EXPECT_FALSE(exam->extParams);
  exam->extParams = std::make_unique<TExtParamTable>(1);
  SetAortaLen(*exam, 50);
  EXPECT_TRUE(exam->extParams) << "the aorta length enters only when values are read";
}

TEST(ExamSettingsTest, PatientBlockFieldsAreCopiedOneByOne) {
  TExamBuilder b;
  auto exam = b.Build();
  TPatientBlock block;
  block.Set(TPatField::Height, "182");
  block.Set(TPatField::OldReason, "old");
  exam->ClearChanged();
  SetPatData(*exam, block.raw);
  EXPECT_EQ(exam->patient.Get(TPatField::Height), "182");
  EXPECT_EQ(exam->patient.Get(TPatField::OldReason), "") << "the older reason field is not offered";
  EXPECT_TRUE(exam->IsChanged());
  // With the mark cleared, copying the same block again shows that equal fields do not count as a
  // change.
  exam->ClearChanged();
  SetPatData(*exam, block.raw);
  EXPECT_FALSE(exam->IsChanged());
}

}  // namespace
}  // namespace sfygox
