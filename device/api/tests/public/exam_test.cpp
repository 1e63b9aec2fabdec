// The rows, patient data, conclusion, edits, events, test measurements and storing of an exam, through the
// exports, on private copies of the sample records.
#include <cmath>
#include <cstring>
#include <string>

#include "caller.h"

namespace {

using namespace caller;

// The first row of a kind (1 reading, 2 event) that satisfies a test, 0 when none.
template <typename Pred>
int32_t FindRow(int32_t h, int16_t type, Pred pred) {
  // Rows are numbered from 1 to the count inclusive, which leaves 0 free to mean that no row was
  // found.
  for (int32_t i = 1; i <= GetMeasCount(h); ++i) {
    MeasRec r;
    // The order of the conditions matters: the predicate sees a record only after its kind has
    // matched and GetMeasRec has filled it.
    if (GetMeasType(h, i) == type && GetMeasRec(h, i, &r.rec) && pred(r.rec)) return i;
  }
  return 0;
}

// Gives every test a private copy of the sample and an open handle to it, so edits reach neither
// the sample nor another test.
class ExportExam : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.Copy(kSamples / kWithEcgAndTones);
    h_ = OpenKVFFile(path_.c_str());
    // A fatal failure here makes the framework skip the test body, so the tests can use h_ without
    // checking it again.
    ASSERT_GT(h_, 0);
  }
  void TearDown() override {
    // TearDown also runs when SetUp failed, hence the test for a real handle. A test that reopens
    // the file has to store the new handle in h_, so that this releases the right one.
    if (h_ > 0) FreeKVFFile(h_);
  }
  TempDir dir_;
  // Kept so that a test can close the exam and open the same copy again.
  std::string path_;
  int32_t h_ = 0;
};

TEST_F(ExportExam, RowsOfEachKind) {
  const int32_t event = FindRow(h_, 2, [](const SfxMeasRecLib&) { return true; });
  ASSERT_GT(event, 0);
  MeasRec r;
  // A recognisable text is put in beforehand, so the empty text expected below proves that
  // GetMeasRec cleared the field for an event.
  std::strcpy(r.edit.data(), "XX");
  ASSERT_EQ(GetMeasRec(h_, event, &r.rec), SFX_TRUE);
  EXPECT_EQ(r.rec._MeasRecType, 2);
  EXPECT_EQ(r.rec._ERR, 0);
  EXPECT_EQ(r.rec._SYS, 0);
  EXPECT_EQ(r.rec._DIA, 0);
  EXPECT_STREQ(r.edit.data(), "");
  EXPECT_EQ(r.rec._IsWave, SFX_FALSE);
  EXPECT_GE(r.rec._EvtType, 1);

  // A row of another kind cannot be written with the record of an event.
  const int32_t reading = FindRow(h_, 1, [](const SfxMeasRecLib& m) { return m._ERR == 0; });
  ASSERT_GT(reading, 0);
  MeasRec before;
  ASSERT_EQ(GetMeasRec(h_, reading, &before.rec), SFX_TRUE);
  // The event's record is complete and valid in itself; what is refused is the row, so the status
  // names the row number and not a parameter.
  EXPECT_EQ(SetMeasRec(h_, reading, &r.rec), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_READING_NUMBER);
  MeasRec after;
  GetMeasRec(h_, reading, &after.rec);
  EXPECT_EQ(after.rec._SYS, before.rec._SYS);
  // A refused write must also leave the exam unmarked, or the caller would be led to save a file
  // that has not changed.
  EXPECT_EQ(KVFDataChanged(h_), SFX_FALSE);

  // Event types end at 4. The row now fits the record, so this refusal is about the value and has
  // a different status from the one above.
  r.rec._EvtType = 5;
  EXPECT_EQ(SetMeasRec(h_, event, &r.rec), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_PARAMETER);

  EXPECT_EQ(GetMeasRec(h_, 0, &r.rec), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_READING_NUMBER);
  EXPECT_EQ(GetMeasRec(h_, GetMeasCount(h_) + 1, &r.rec), SFX_FALSE);
  // Kinds are 1 and 2, so 0 cannot be mistaken for a row that exists.
  EXPECT_EQ(GetMeasType(h_, GetMeasCount(h_) + 1), 0);
  EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_READING_NUMBER);
}

TEST_F(ExportExam, ChangingAReadingClearsTheEvaluation) {
  // The exam is evaluated first; otherwise finding it not evaluated after the change would prove
  // nothing.
  ASSERT_EQ(EvaluateExam(h_), SFX_TRUE);
  ASSERT_EQ(ExamEvaluated(h_), SFX_TRUE);
  const int32_t reading = FindRow(h_, 1, [](const SfxMeasRecLib& m) { return m._ERR == 0; });
  MeasRec r;
  ASSERT_EQ(GetMeasRec(h_, reading, &r.rec), SFX_TRUE);
  // The sum is an int and is cast back to the field's 16 bits. A clear difference makes sure that
  // the write counts as a changed value.
  r.rec._SYS = static_cast<int16_t>(r.rec._SYS + 40);
  std::strcpy(r.comment.data(), "changed");
  ASSERT_EQ(SetMeasRec(h_, reading, &r.rec), SFX_TRUE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_OK);
  EXPECT_EQ(KVFDataChanged(h_), SFX_TRUE);
  EXPECT_EQ(ExamEvaluated(h_), SFX_FALSE) << "a changed value is evaluated again";
  // A fresh record is read, so the comparison sees what was stored and not the caller's own copy.
  MeasRec back;
  ASSERT_EQ(GetMeasRec(h_, reading, &back.rec), SFX_TRUE);
  EXPECT_EQ(back.rec._SYS, r.rec._SYS);
  EXPECT_STREQ(back.comment.data(), "changed");
  EXPECT_EQ(EvaluateExam(h_), SFX_TRUE);
  EXPECT_EQ(ExamEvaluated(h_), SFX_TRUE);
}

TEST_F(ExportExam, ValuesOfReadings) {
  const int32_t failed = FindRow(h_, 1, [](const SfxMeasRecLib& m) { return m._ERR != 0; });
  ASSERT_GT(failed, 0) << "the sample has failed readings";
  EXPECT_EQ(GetCorrectedMeasValueR(h_, failed, viSYS), -1.0f);
  EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_PARAMETER);
  EXPECT_EQ(GetCorrectedMeasValue(h_, failed, viSYS), -1);
  // The value itself depends on the recording and is ignored. The point is that a failed reading
  // is refused for pressure but not for activity, so validity is decided for each kind of value.
  GetCorrectedMeasValueR(h_, failed, viAct);
  EXPECT_EQ(GetCurrentWizardState(), SFX_OK) << "activity data of a failed reading are there";
  // Kind 28 lies outside the accepted kinds. The result and status equal those of a valid kind
  // without a value, so the two cases cannot be told apart by them.
  EXPECT_EQ(GetCorrectedMeasValueR(h_, 1, 28), -1.0f);
  EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_PARAMETER);

  // The integer forms round the single halves to the even neighbour.
  int compared = 0;
  for (int32_t i = 1; i <= GetMeasCount(h_); ++i) {
    if (GetMeasType(h_, i) != 1) continue;
    for (int kind : {viSYS, viMBP, viAct, viVbat}) {
      const float v = GetCorrectedMeasValueR(h_, i, kind);
      // A reading may have no value of some kind, and such pairs are skipped. The status has to be
      // read before the integer form is called, because that call may replace it.
      if (GetCurrentWizardState() != SFX_OK) continue;
      // With the default rounding mode nearbyint takes halves to the even neighbour: 120.5 becomes
      // 120 and 121.5 becomes 122. Rounding halves up would give 121 in the first case.
      EXPECT_EQ(GetCorrectedMeasValue(h_, i, kind), static_cast<int16_t>(std::nearbyint(v)));
      ++compared;
    }
  }
  // Guards against a loop that skipped nearly everything and so passed without comparing much.
  EXPECT_GT(compared, 50);

  EXPECT_EQ(IsValueInFile(h_, viSYS), SFX_TRUE);
  EXPECT_EQ(IsValueInFile(h_, 28), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_PARAMETER);
  EXPECT_LE(GetValueMinR(h_, viSYS), GetValueMaxR(h_, viSYS));
  EXPECT_EQ(GetValueMin(h_, viSYS), static_cast<int16_t>(std::nearbyint(GetValueMinR(h_, viSYS))));
  EXPECT_EQ(GetValueMax(h_, viSYS), static_cast<int16_t>(std::nearbyint(GetValueMaxR(h_, viSYS))));
  // The extremes fail with 0, whereas the corrected value of a single reading fails with -1.
  EXPECT_EQ(GetValueMaxR(h_, 28), 0.0f);
  EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_PARAMETER);
  // "Not valid" is a proper answer about a failed reading and not an error, so the status is 0.
  EXPECT_EQ(IsValueValid(h_, failed, viSYS), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_OK);

  EXPECT_EQ(IsMeasCauseInFile(h_), SFX_TRUE) << "the sample carries extended rows";
  // The answer depends on the sample and is not compared; what matters is that asking is no error.
  IsMAPdataInFile(h_);
  EXPECT_EQ(GetCurrentWizardState(), SFX_OK);
  const int32_t reading = FindRow(h_, 1, [](const SfxMeasRecLib& m) { return m._ERR == 0; });
  EXPECT_GE(GetBodyPosition(h_, reading), 0);
  IsMAPdataValid(h_, reading);
  EXPECT_EQ(GetCurrentWizardState(), SFX_OK);
  const int32_t event = FindRow(h_, 2, [](const SfxMeasRecLib&) { return true; });
  EXPECT_EQ(GetBodyPosition(h_, event), -1) << "an event is not a reading";
  EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_READING_NUMBER);
  EXPECT_EQ(IsMAPdataValid(h_, event), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_READING_NUMBER);

  MeasRec r;
  GetMeasRec(h_, reading, &r.rec);
  // MeasNum2Idx takes the number stored in the record and has to lead back to the row it was read
  // from.
  EXPECT_EQ(MeasNum2Idx(h_, r.rec._MeasNum), reading);
  EXPECT_EQ(MeasNum2Idx(h_, 0), 0);
  EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_READING_NUMBER);
  EXPECT_EQ(WaveExist(h_, reading), r.rec._IsWave);
  EXPECT_EQ(InProperInterval(h_, reading, taALL24), SFX_TRUE);
  // A reading falls either into the day or into the night, so exactly one of the two answers is
  // true. The special period is independent of that split and is compared with its own export.
  EXPECT_NE(InProperInterval(h_, reading, taDAY), InProperInterval(h_, reading, taNight));
  EXPECT_EQ(InProperInterval(h_, reading, taSpec), isSpecTime(h_, reading));
  EXPECT_EQ(InProperInterval(h_, reading, taDAY), isDayTime(h_, reading));

  TCorrRecord c{};
  EXPECT_EQ(CalcCorrXY(h_, viSYS, viDIA, taALL24, &c), SFX_TRUE);
  // A correlation of a few pairs would mean little, so a minimum count is required. The bounds on
  // R then ask for a positive coefficient no greater than 1.
  EXPECT_GT(c.Count, 10);
  EXPECT_GT(c.R, 0.0);
  EXPECT_LE(c.R, 1.0);
}

TEST_F(ExportExam, EditStatusDefinitions) {
  // The position in this list is the status number. Status 0 has an empty code but still a
  // description, which the loop requires for all eight.
  const char* codes[] = {"", "EE", "AE", "ME", "AP", "FT", "PT", "DB"};
  for (int s = 0; s < 8; ++s) {
    EditStatusDef d;
    ASSERT_EQ(GetEditStatusDef(s, &d.rec), SFX_TRUE);
    EXPECT_STREQ(d.code.data(), codes[s]);
    EXPECT_STRNE(d.description.data(), "");
  }
  EditStatusDef d;
  EXPECT_EQ(GetEditStatusDef(8, &d.rec), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_PARAMETER);
  EXPECT_EQ(GetEditStatusDef(3 + 256, &d.rec), SFX_TRUE) << "a byte argument";
}

TEST_F(ExportExam, EditsAndEvents) {
  const int32_t reading = FindRow(h_, 1, [](const SfxMeasRecLib& m) { return m._ERR == 0; });
  // The text goes in through EditMeasure and is read back with GetMeasRec, so the edit code and
  // the comment are checked where other callers see them.
  ASSERT_EQ(EditMeasure(h_, reading, "ME", "checked by hand"), SFX_TRUE);
  MeasRec r;
  GetMeasRec(h_, reading, &r.rec);
  EXPECT_STREQ(r.edit.data(), "ME");
  EXPECT_STREQ(r.comment.data(), "checked by hand");

  const int16_t rows = GetMeasCount(h_);
  // The minute after the reading is used because the new event must then land directly behind it.
  // isDataOn confirms that the minute is free before it is filled.
  const int16_t time = static_cast<int16_t>(r.rec._Time + 1);
  EXPECT_EQ(isDataOn(h_, time), 1) << "a free minute";
  ASSERT_EQ(AddEvent(h_, time, 3, "diary entry"), SFX_TRUE);
  EXPECT_EQ(GetMeasCount(h_), rows + 1);
  EXPECT_EQ(isDataOn(h_, time), 5) << "an event with a comment";
  // Rows are kept in time order, so the new event takes the row after the reading and later rows
  // move down by one. Row numbers noted before an insertion may therefore be out of date.
  const int32_t event = reading + 1;
  ASSERT_EQ(GetMeasType(h_, event), 2);
  ASSERT_EQ(EditEvent(h_, event, 4, "pills"), SFX_TRUE);
  GetMeasRec(h_, event, &r.rec);
  EXPECT_EQ(r.rec._EvtType, 4);
  EXPECT_STREQ(r.comment.data(), "pills");
  // Types above 4 are refused as a parameter, while the next call has a good type but points at a
  // reading and is refused as a row.
  EXPECT_EQ(EditEvent(h_, event, 5, "x"), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_PARAMETER);
  EXPECT_EQ(EditEvent(h_, reading, 3, "x"), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_READING_NUMBER);

  // A time before the recording has a status of its own, separate from a bad type.
  EXPECT_EQ(AddEvent(h_, 0, 3, "before the start"), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_INCORRECT_TIME);
  EXPECT_EQ(AddEvent(h_, time, 5, "x"), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_PARAMETER);

  EXPECT_EQ(DeleteEvent(h_, reading), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_READING_NUMBER);
  EXPECT_EQ(DeleteEvent(h_, event), SFX_TRUE);
  // Deleting takes the row out again and does not merely mark it, so the count is back where it
  // was.
  EXPECT_EQ(GetMeasCount(h_), rows);
  // Types 1 and 2 come from the monitor and cannot be deleted; the events added above have types 3
  // and 4. The check is skipped when the sample has no such event.
  const int32_t button = FindRow(h_, 2, [](const SfxMeasRecLib& m) { return m._EvtType <= 2; });
  if (button > 0) {
    EXPECT_EQ(DeleteEvent(h_, button), SFX_FALSE) << "power-on and button events stay";
    EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_READING_NUMBER);
  }
}

// The stored name ends each of its parts with "|": a name that holds one could not come back as given, so it
// is refused and the stored name stays.
TEST_F(ExportExam, ANameWithABarIsRefusedAndNothingChanges) {
  FullName n;
  std::strcpy(n.family.data(), "Lindqvist-Andersson");
  std::strcpy(n.first.data(), "Maria");
  std::strcpy(n.middle.data(), "Elin");
  ASSERT_EQ(SetFullPatientName(h_, &n.rec), SFX_TRUE);
  // Saving clears the mark for unsaved changes. From here on it serves as a witness: if a refused
  // name touched the exam, it would be set again.
  ASSERT_EQ(UpdateKVFFile(h_), SFX_TRUE);
  ASSERT_EQ(KVFDataChanged(h_), SFX_FALSE);
  struct Case {
    const char* family;
    const char* first;
    const char* middle;
    const char* why;
  };
  // Every part of the name is tried, with the bar inside it, at its end and as its only character.
  // The other parts are acceptable, so it is the bar that causes each refusal.
  const Case cases[] = {
      {"Berg", "Anna|Lena", "Sofia", "a bar inside the first name"},
      {"Berg", "Anna", "Sofia|", "a bar ending the middle name"},
      {"Berg|Lund", "Anna", "Sofia", "a bar inside the surname"},
      {"Berg", "|", "", "a first name that is only a bar"},
  };
  for (const Case& c : cases) {
    FullName bad;
    std::strcpy(bad.family.data(), c.family);
    std::strcpy(bad.first.data(), c.first);
    std::strcpy(bad.middle.data(), c.middle);
    EXPECT_EQ(SetFullPatientName(h_, &bad.rec), SFX_FALSE) << c.why;
    EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_PARAMETER) << c.why;
    FullName back;
    // All three parts are read back because a refusal has to be complete: "Berg" must not be
    // stored when only the first name was wrong.
    ASSERT_EQ(GetFullPatientName(h_, &back.rec), SFX_TRUE);
    EXPECT_STREQ(back.family.data(), "Lindqvist-Andersson") << c.why;
    EXPECT_STREQ(back.first.data(), "Maria") << c.why;
    EXPECT_STREQ(back.middle.data(), "Elin") << c.why;
    EXPECT_EQ(KVFDataChanged(h_), SFX_FALSE) << c.why;
  }
  // The export that sets just the surname follows the same rule.
  EXPECT_EQ(SetPatientName(h_, "Berg|Lund"), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_PARAMETER);
  EXPECT_EQ(KVFDataChanged(h_), SFX_FALSE);

  // Every other name comes back as it was given.
  std::strcpy(n.family.data(), "O'Neill / Smith");
  // Hyphens, slashes, apostrophes, backslashes and brackets are ordinary characters here; the bar
  // is the one that separates the parts.
  std::strcpy(n.first.data(), "Anna-Lena");
  std::strcpy(n.middle.data(), "\\ (none)");
  ASSERT_EQ(SetFullPatientName(h_, &n.rec), SFX_TRUE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_OK);
  FullName back;
  ASSERT_EQ(GetFullPatientName(h_, &back.rec), SFX_TRUE);
  EXPECT_STREQ(back.family.data(), n.family.data());
  EXPECT_STREQ(back.first.data(), n.first.data());
  EXPECT_STREQ(back.middle.data(), n.middle.data());
}

TEST_F(ExportExam, PatientDataAndConclusion) {
  ASSERT_EQ(KVFDataChanged(h_), SFX_FALSE);
  ASSERT_EQ(SetResumeData(h_, "x"), SFX_TRUE);
  EXPECT_EQ(KVFDataChanged(h_), SFX_FALSE) << "storing a conclusion is not a change of the exam";

  PatData in;
  std::strcpy(in.fields[0].data(), "12345678901234");  // case history: 10 characters kept
  std::strcpy(in.fields[6].data(), "47");
  std::strcpy(in.fields[11].data(), "\xC4\xF0. \xC8\xE2\xE0\xED\xEE\xE2");  // "Др. Иванов" in code page 1251
  ASSERT_EQ(SetPatData(h_, &in.rec), SFX_TRUE);
  PatData out;
  ASSERT_EQ(GetPatData(h_, &out.rec), SFX_TRUE);
  // 14 characters went in and the first 10 come back. The call still succeeds, so a caller is not
  // told about the cut.
  EXPECT_STREQ(out.fields[0].data(), "1234567890");
  EXPECT_STREQ(out.fields[6].data(), "47");
  EXPECT_STREQ(out.fields[11].data(), in.fields[11].data()) << "mapped into code page 866 and back";

  FullName n;
  std::strcpy(n.family.data(), "Lindqvist-Andersson");
  std::strcpy(n.first.data(), "Maria");
  std::strcpy(n.middle.data(), "Elin");
  ASSERT_EQ(SetFullPatientName(h_, &n.rec), SFX_TRUE);
  FullName back;
  ASSERT_EQ(GetFullPatientName(h_, &back.rec), SFX_TRUE);
  // The surname has 19 characters, so it could not have come back whole from a field of 16.
  EXPECT_STREQ(back.family.data(), "Lindqvist-Andersson") << "longer than the header's 16 characters";
  EXPECT_STREQ(back.first.data(), "Maria");
  EXPECT_STREQ(back.middle.data(), "Elin");
  // Replaces the surname alone. The first name set before has to survive, which the read after it
  // confirms.
  ASSERT_EQ(SetPatientName(h_, "Berg"), SFX_TRUE);
  GetFullPatientName(h_, &back.rec);
  EXPECT_STREQ(back.family.data(), "Berg");
  EXPECT_STREQ(back.first.data(), "Maria");
  ASSERT_EQ(SetPatientId(h_, "ABCDEFGHIJ"), SFX_TRUE);
  ASSERT_EQ(SetPatientAge(h_, 61), SFX_TRUE);
  BPInfo info;
  GetMeasInfo(h_, &info.rec);
  // Ten letters were given and eight are kept, again with a successful result.
  EXPECT_STREQ(info.patId.data(), "ABCDEFGH") << "cut to 8 characters";
  EXPECT_EQ(info.rec._PatAge, 61);

  // Conclusions: every stored text comes back whole.
  std::string text(4094, 'x');
  // With a byte above 7F in front, the round trip also covers the mapping between code pages at
  // the greatest length.
  text[0] = '\xC0';  // a Cyrillic capital A in code page 1251
  ASSERT_EQ(SetResumeData(h_, text.c_str()), SFX_TRUE);
  // The filler shows that the export writes the terminator itself: were it missing, the text read
  // back would run on into '#'.
  std::vector<char> buffer(4096, '#');
  ASSERT_EQ(GetResumeData(h_, buffer.data()), SFX_TRUE);
  EXPECT_EQ(std::string(buffer.data()), text);
  // One character more than the longest text that is accepted.
  const std::string tooLong(4095, 'y');
  // Clears the status so that the code read below must come from the refusal. A text that is too
  // long is reported with the same status as a missing argument.
  SetCodePage(0);
  EXPECT_EQ(SetResumeData(h_, tooLong.c_str()), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_NULL_ARGUMENT);
  GetResumeData(h_, buffer.data());
  EXPECT_EQ(std::string(buffer.data()), text) << "a refused text leaves the conclusion";
  ASSERT_EQ(SetResumeData(h_, nullptr), SFX_TRUE);
  GetResumeData(h_, buffer.data());
  EXPECT_STREQ(buffer.data(), "") << "a null text empties the conclusion";

  // Everything is written back and read again.
  ASSERT_EQ(SetResumeData(h_, "Normal profile."), SFX_TRUE);
  ASSERT_EQ(UpdateKVFFile(h_), SFX_TRUE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_OK);
  // Closing and opening again forces the values to come from the file and not from memory. The new
  // handle goes into h_ so that TearDown releases it.
  FreeKVFFile(h_);
  h_ = OpenKVFFile(path_.c_str());
  ASSERT_GT(h_, 0);
  GetResumeData(h_, buffer.data());
  EXPECT_STREQ(buffer.data(), "Normal profile.");
  GetFullPatientName(h_, &back.rec);
  EXPECT_STREQ(back.family.data(), "Berg");
  GetPatData(h_, &out.rec);
  EXPECT_STREQ(out.fields[11].data(), in.fields[11].data());
  // Reopening gives an unchanged exam, even though the one before it had been edited.
  EXPECT_EQ(KVFDataChanged(h_), SFX_FALSE);
}

TEST_F(ExportExam, PeriodsOfTheRecordingHeader) {
  // The limits are minutes of the day: 480 to 1320 is 8:00 to 22:00, and the special period below
  // runs from 12:00 to 14:00.
  ASSERT_EQ(SetActivePeriodLimits(h_, 480, 1320), SFX_TRUE);
  ASSERT_EQ(SetSpecialPeriodLimits(h_, 720, 840), SFX_TRUE);
  ASSERT_EQ(SetMorningPeriodLimits(h_, 360, 540), SFX_TRUE);
  BPInfo info;
  ASSERT_EQ(GetMeasInfo(h_, &info.rec), SFX_TRUE);
  EXPECT_EQ(info.rec._ActivePeriodFrom, 480);
  EXPECT_EQ(info.rec._ActivePeriodTo, 1320);
  EXPECT_EQ(info.rec._SpecialPeriodFrom, 720);
  EXPECT_EQ(info.rec._SpecialPeriodTo, 840);
  EXPECT_EQ(info.rec._MorningPeriodFrom, 360);
  EXPECT_EQ(info.rec._MorningPeriodTo, 540);
  // Row times keep counting beyond the first day, so the remainder by 1440 gives the minute of the
  // day. 780 is 13:00, inside both the active and the special period, which shows that the two may
  // overlap. Without a reading at that minute the check is skipped.
  const int32_t noon = FindRow(h_, 1, [](const SfxMeasRecLib& m) { return m._Time % 1440 == 780; });
  if (noon > 0) {
    EXPECT_EQ(isSpecTime(h_, noon), SFX_TRUE);
    EXPECT_EQ(isDayTime(h_, noon), SFX_TRUE);
  }
}

TEST_F(ExportExam, TestMeasurementsAndCorrections) {
  SfxTestMeasRecord t{};
  t.MeasNum = 99;  // ignored
  t.MonSYS = 130;
  t.MonDIA = 85;
  t.RefSYS = 126;
  t.RefDIA = 81;
  // All six pairs get the same values, so their mean difference is exact and no rounding enters
  // the result.
  for (int pair = 1; pair <= 6; ++pair) ASSERT_EQ(SetTestMeas(h_, pair, &t), SFX_TRUE);
  SfxTestMeasRecord back{};
  ASSERT_EQ(GetTestMeas(h_, 2, &back), SFX_TRUE);
  EXPECT_EQ(back.MonSYS, 130);
  EXPECT_EQ(back.MonDIA, 85);
  EXPECT_EQ(back.RefSYS, 126);
  EXPECT_EQ(back.RefDIA, 81);
  // The number is set by the library and not taken from the caller: either -1 or a positive one.
  EXPECT_TRUE(back.MeasNum == -1 || back.MeasNum > 0);
  EXPECT_EQ(GetTestMeas(h_, 7, &back), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_READING_NUMBER);
  EXPECT_EQ(SetTestMeas(h_, 0, &t), SFX_FALSE);
  EXPECT_EQ(GetTestMeas(h_, 1, nullptr), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_NULL_ARGUMENT);

  // The result cannot tell success from failure here, so the status is what a caller has to look
  // at.
  EXPECT_EQ(CalcTestMeas(h_), SFX_FALSE) << "answers 0 even on success";
  EXPECT_EQ(GetCurrentWizardState(), SFX_OK);
  EXPECT_EQ(GetTestCorrExist(h_), SFX_TRUE);
  // The addition is the reference minus the monitor: 126 - 130 is -4, and for the lower pressure
  // 81 - 85 is -4 too. Adding it to a monitor value gives the corrected one.
  EXPECT_EQ(GetTestMeasAdd(h_, viSYS), -4) << "the reference lies 4 below the monitor";
  EXPECT_EQ(GetTestMeasAdd(h_, viDIA), -4);
  EXPECT_EQ(GetTestMeasAdd(h_, 5), 0);
  EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_PARAMETER);
  // Whether the correction counts as valid is left open, so just the status is checked and the
  // later steps depend on the answer.
  GetTestCorrValid(h_);
  EXPECT_EQ(GetCurrentWizardState(), SFX_OK);

  ASSERT_EQ(SetTestMeasCorrEnable(h_, 7), SFX_TRUE);
  EXPECT_EQ(GetTestMeasCorrEnable(h_), SFX_TRUE);
  // The exam is evaluated again after the correction is switched on, before corrected values are
  // read.
  EvaluateExam(h_);
  if (GetTestCorrValid(h_)) {
    EXPECT_EQ(GetTestMeasCorrected(h_), SFX_TRUE);
    const int32_t reading = FindRow(h_, 1, [](const SfxMeasRecLib& m) { return m._ERR == 0; });
    MeasRec r;
    GetMeasRec(h_, reading, &r.rec);
    // The record keeps the pressure as measured. Just the corrected value includes the addition,
    // so a record of 130 would give 126 here.
    EXPECT_EQ(GetCorrectedMeasValue(h_, reading, viSYS), r.rec._SYS - 4);
  }
  ASSERT_EQ(SetTestMeasCorrEnable(h_, SFX_FALSE), SFX_TRUE);
  // Switching the correction off takes effect at once, without another evaluation.
  EXPECT_EQ(GetTestMeasCorrected(h_), SFX_FALSE);

  ASSERT_EQ(SetStepCorr(h_, 0x0105), SFX_TRUE);
  EXPECT_EQ(GetStepCorr(h_), 0x05) << "the low byte";
  // A length of 150 is accepted by the call but stored as 0, so a successful result does not mean
  // that the value was kept.
  ASSERT_EQ(SetAortaLen(h_, 150), SFX_TRUE);
  EXPECT_EQ(GetAortaLen(h_), 0);
  ASSERT_EQ(SetAortaLen(h_, 50), SFX_TRUE);
  EXPECT_EQ(GetAortaLen(h_), 50);
  // Here -1 may also be an answer for a good handle, so the status is checked to tell it from a
  // refusal.
  EXPECT_GE(GetTimeSeqValidedMeasIdx(h_), -1);
  EXPECT_EQ(GetCurrentWizardState(), SFX_OK);
}

TEST(ExportFiles, PackAFileInPlace) {
  TempDir dir;
  const std::string path = dir.Copy(kSamples / kPressureOnly);
  // The record wants a pointer to characters that are not const, so the path is copied into a
  // buffer with its own terminator. The buffer must stay alive while the record points to it.
  std::vector<char> name(path.begin(), path.end());
  name.push_back('\0');
  SfxPackKVFFileRec rec{name.data()};
  ASSERT_EQ(PackKVFFile(&rec), SFX_TRUE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_OK);
  // The exam is opened through the original path, which shows that packing left a usable file in
  // the same place.
  OpenFile f(path);
  EXPECT_GT(f.h(), 0) << "the packed file opens";
  // A record with a null name is treated as a file that is not found, unlike a null record, which
  // gives SFX_NULL_ARGUMENT.
  SfxPackKVFFileRec none{nullptr};
  EXPECT_EQ(PackKVFFile(&none), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_FILE_NOT_FOUND);
  const std::string missing = (dir.Path() / "missing.kvf").string();
  std::vector<char> m(missing.begin(), missing.end());
  m.push_back('\0');
  SfxPackKVFFileRec gone{m.data()};
  EXPECT_EQ(PackKVFFile(&gone), SFX_FALSE);
  // For a name that leads to no file, the test requires a failure with some status but does not
  // fix which one.
  EXPECT_NE(GetCurrentWizardState(), SFX_OK);
}

}  // namespace
