// The two formats of the outside program: the tab-separated ".XLA" text and the ".BPR" XML document.
#include <gtest/gtest.h>

#include "analysis/exam_eval_state.h"
#include "analysis/exam_evaluation.h"
#include "formats/bpr_reader.h"
#include "formats/import_job.h"
#include "formats/tests/formats_fixture.h"
#include "formats/xla_reader.h"
#include "util/dates.h"

namespace sfygox {
namespace {

using namespace testing;

TEST(Xla, ReadsPatientScheduleLimitsAndReadings) {
  const TReadOutcome r = ReadXlaText(FixtureText("schiller.XLA"));
  ASSERT_EQ(r.code, 0);
  EXPECT_EQ(r.device, kDevSchiller);
  const TExamData& x = *r.exam;
  EXPECT_EQ(x.patient.Get(TPatField::Physician), "Dr Moser");
  EXPECT_EQ(x.header.patName.Text(), "Anna Maria Huber");
  EXPECT_EQ(x.header.patId.Text(), "HU77");
  EXPECT_EQ(x.patient.Get(TPatField::Sex), "\xE6") << "FEMALE";
  EXPECT_EQ(x.patient.Get(TPatField::Height), "165");
  EXPECT_EQ(x.header.startTime, 580);
  EXPECT_EQ(x.header.startDate, (LibDate{12, 5, 2019}));
  // Both periods are minutes after midnight: 1350 is 22:30 and 375 is 06:15.
  EXPECT_EQ(x.header.dayEnd, 1350) << "the sleep period starts the night";
  EXPECT_EQ(x.header.dayStart, 375);
  EXPECT_EQ(x.header.specStart, 0);
  EXPECT_EQ(x.GetParamBound(piAvgMean, viSYS, taDAY, bndH), 135);
  EXPECT_EQ(x.GetParamBound(piAvgMean, viSYS, taNight, bndH), 120);
  EXPECT_EQ(x.GetParamBound(piAvgMean, viDIA, taDAY, bndH), 85);
  // An unreadable limit leaves the exam's default in its cell and does not fail the file.
  EXPECT_NE(x.GetParamBound(piAvgMean, viDIA, taNight, bndH), 0) << "a limit that is no number is not set";
  // Readings without values count as trials too; the second row below has none.
  EXPECT_EQ(x.header.trials, 4);
  ASSERT_EQ(x.RowCount(), 4);
  struct Row {
    int16_t time, sys, dia, mbp, hr;
    TErrIdx error;
    const char* why;
  };
  // The error item matters only when a value is missing: the third row has all its values and
  // stays eiOK. The fourth lacks just the heart rate, so it gets an error and still keeps its
  // pressures. Times after midnight have 1440 added, so 00:15 is 1455.
  const Row rows[] = {
      {1425, 128, 82, 97, 71, eiOK, "23:45"},
      {1455, 0, 0, 0, 0, eiSYSABS, "00:15 after midnight; no SYS: the item 199"},
      {1515, 120, 80, 93, 70, eiOK, "values present: the error item is ignored"},
      {1575, 118, 79, 92, 0, eiCANCEL, "no heart rate: the item 124"},
  };
  for (int i = 1; i <= 4; ++i) {
    const Row& w = rows[i - 1];
    const TReadingRow& g = x.Row(i);
    EXPECT_EQ(std::tie(g.time, g.sys, g.dia, g.mbp, g.hr), std::tie(w.time, w.sys, w.dia, w.mbp, w.hr)) << w.why;
    EXPECT_EQ(g.error, w.error) << w.why;
    EXPECT_EQ(g.number, i);
  }
}

TEST(Xla, SexCodesAndBrokenFiles) {
  const auto lines = CrLfLines(FixtureText("schiller.XLA"));
  auto with = [&](std::size_t n, const std::string& text) {
    auto l = lines;
    l[n - 1] = text;
    return CrLfText(l);
  };
  // Words for male in different languages and letter cases end in the same one-byte code; a word
  // that is not known is kept as it stands.
  EXPECT_EQ(ReadXlaText(with(7, "Sex\tHOMME")).exam->patient.Get(TPatField::Sex), "\xEC");
  EXPECT_EQ(ReadXlaText(with(7, "Sex\tmale")).exam->patient.Get(TPatField::Sex), "\xEC");
  EXPECT_EQ(ReadXlaText(with(7, "Sex\tx")).exam->patient.Get(TPatField::Sex), "x");
  EXPECT_EQ(ReadXlaText(with(1, "Instrumen")).code, 16);
  // Without its last line the file has three readings for an announced four: the error comes with
  // an exam whose trials match what was found.
  const TReadOutcome shortFile = ReadXlaText(CrLfText(std::vector<std::string>(lines.begin(), lines.end() - 1)));
  EXPECT_EQ(shortFile.code, 16);
  EXPECT_EQ(shortFile.exam->header.trials, 3) << "the readings that were there";
  const TReadOutcome order = ReadXlaText(with(25, "7\t0:15\t0\t0\t0\t0\t0\t199"));
  EXPECT_EQ(order.code, 16) << "a reading number out of sequence";
  EXPECT_EQ(order.exam->RowCount(), 4) << "the reading goes on";
  EXPECT_EQ(ReadXlaText(with(22, "Measurements\t2000")).code, 16) << "more than an exam holds";
}

TEST(Xla, ACountNoExamCanHoldIsRefusedNotReadAsEmpty) {
  const auto lines = CrLfLines(FixtureText("schiller.XLA"));
  // These counts would change their meaning if narrowed before the range check: 40000 in 16 signed
  // bits is -25536, and 65540 is 65536 + 4, which would leave 4, just the number of readings the
  // fixture has.
  const struct {
    const char* count;
    uint8_t code;
    const char* why;
  } cases[] = {
      {"40000", 16, "beyond 16 bits: once read as an empty record"},
      {"99999999999", 16, "beyond 32 bits"},
      {"-5", 16, "a negative count"},
      {"65540", 16, "4 once the high bits were dropped"},
  };
  for (const auto& c : cases) {
    auto l = lines;
    l[21] = std::string("Measurements\t") + c.count;
    EXPECT_EQ(ReadXlaText(CrLfText(l)).code, c.code) << c.why;
  }
}

TEST(Xla, ReadingsAcrossSeveralMidnightsKeepTheirDays) {
  auto lines = CrLfLines(FixtureText("schiller.XLA"));
  lines.resize(23);
  lines[21] = "Measurements\t8";
  struct Row {
    const char* clock;
    int16_t time;
    const char* why;
  };
  // The file gives clock times without dates, so a new day shows only as a clock that runs
  // backwards. 0:15 after 23:45 gives 1440 + 15 = 1455, and 0:20 after 23:50 adds a second day,
  // 2880 + 20 = 2900. The later 1:00 and 10:00 must stay on that same day.
  const Row rows[] = {
      {"22:00", 1320, "the first day"},           {"23:45", 1425, ""},
      {"0:15", 1455, "after the first midnight"}, {"12:00", 2160, ""},
      {"23:50", 2870, ""},                        {"0:20", 2900, "after the second midnight"},
      {"1:00", 2940, "the third calendar day goes on"},     {"10:00", 3480, "into the recording's third day"},
  };
  // The columns are number, clock, systolic, diastolic, mean, an unchecked item, heart rate and
  // error.
  for (int i = 0; i < 8; ++i)
    lines.push_back(std::to_string(i + 1) + "\t" + rows[i].clock + "\t128\t82\t97\t0\t71\t0");
  const TReadOutcome r = ReadXlaText(CrLfText(lines));
  ASSERT_EQ(r.code, 0);
  ASSERT_EQ(r.exam->RowCount(), 8);
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(r.exam->Row(i).time, rows[i - 1].time) << rows[i - 1].clock << " " << rows[i - 1].why;
  Evaluate(*r.exam);
  EXPECT_TRUE(IsEvaluated(*r.exam)) << "the readings ascend, so the record is evaluated";
  // The fixture starts at minute 580, so the third day begins at 580 + 2880 = 3460; the last
  // reading at 3480 lies 20 minutes inside it.
  EXPECT_EQ(GetDayCount(*r.exam), 3) << "the days of the recording run from its start at 09:40";
}

TEST(Xla, ALimitBelowTheNormalLimitKeepsTheCellInOrder) {
  auto lines = CrLfLines(FixtureText("schiller.XLA"));
  // The day limit of 125 is below the default normal limit, the night limit of 120 equals it. A
  // cell needs its normal limit no higher than its high one, so just the day's is pulled down.
  lines[17] = "SYS limits\t125\t120";
  const TReadOutcome r = ReadXlaText(CrLfText(lines));
  ASSERT_EQ(r.code, 0);
  TExamData& x = *r.exam;
  EXPECT_EQ(x.GetParamBound(piAvgMean, viSYS, taDAY, bndH), 125);
  EXPECT_EQ(x.GetParamBound(piAvgMean, viSYS, taDAY, bndN), 125) << "the normal limit follows the high one";
  EXPECT_EQ(x.GetParamBound(piAvgMean, viSYS, taNight, bndN), 120) << "120 is the default normal limit already";
  // 127 lies above the limit from the file, so the grade text shows that the imported 125 is what
  // grading uses.
  ParamTable(x, 0, piAvgMean).SetValue(viSYS, taDAY, 127);
  EXPECT_EQ(ParamGradeText(x, piAvgMean, viSYS, taDAY, 0, true, true), "High (>=125)");
}

TEST(Bpr, ReadsTheDocument) {
  const TReadOutcome r = ReadBprText(FixtureText("schiller.BPR"));
  ASSERT_EQ(r.code, 0);
  EXPECT_EQ(r.device, kDevSchiller);
  const TExamData& x = *r.exam;
  EXPECT_EQ(x.header.patName.Text(), "\x91\xAE\xAA\xAE\xAB\xAE\xA2\xA0 Anna") << "code page 866 letters";
  LibDate today;
  GetToday(today);
  // The age is the difference of the years alone; the month and day of birth are not looked at.
  EXPECT_EQ(x.patient.Get(TPatField::Age), std::to_string(today.year - 1961));
  // Unlike the tab-separated format, the word is not turned into a code; its first two letters are
  // kept.
  EXPECT_EQ(x.patient.Get(TPatField::Sex), "fe");
  EXPECT_EQ(x.patient.Get(TPatField::Height), "175") << "175.5 CM";
  EXPECT_EQ(x.patient.Get(TPatField::Weight), "") << "the unit kg is not KG";
  EXPECT_EQ(x.patient.Get(TPatField::Address), "Birkenweg 3, Olten");
  EXPECT_EQ(x.patient.Get(TPatField::Phone), "062 555 01");
  EXPECT_EQ(x.patient.Get(TPatField::OldReason), "smoker") << "the first risk factor";
  EXPECT_EQ(x.patient.Get(TPatField::Terapiya), "Amlodipine 5 mg");
  EXPECT_EQ(x.patient.Get(TPatField::Doctor), "Dr Keller");
  EXPECT_EQ(x.patient.Get(TPatField::Reason2), "Essential hypertension");
  EXPECT_EQ(x.patient.Get(TPatField::Physician), "Dr Frei");
  EXPECT_EQ(x.header.startDate, (LibDate{12, 5, 2019}));
  EXPECT_EQ(x.header.startTime, 480);
  // Three counts are independent here: the trials are 99, the document's meascount says 7, and the
  // rows are the three measurements present.
  EXPECT_EQ(x.header.trials, 99) << "whatever the count of measurements";
  ASSERT_EQ(x.RowCount(), 3) << "the measurements replace meascount";
  EXPECT_EQ(std::tie(x.Row(1).sys, x.Row(1).dia, x.Row(1).mbp, x.Row(1).hr),
            std::make_tuple(int16_t{131}, int16_t{84}, int16_t{99}, int16_t{72}));
  // Times are offsets from the start of the recording: 480 + 90 = 570, and the third row's 1480 is
  // 480 + 1000.
  EXPECT_EQ(x.Row(1).time, 570) << "PT90M after 08:00";
  EXPECT_EQ(x.Row(1).error, eiOK);
  EXPECT_EQ(x.Row(1).comment.Text(), "") << "no error: the comment is not read";
  EXPECT_EQ(x.Row(2).error, eiLOWSIG);
  EXPECT_EQ(x.Row(2).comment.Text(), "weak signal");
  EXPECT_EQ(x.Row(3).time, 1480) << "a lower-case m ends the minutes too";
  EXPECT_EQ(x.Row(3).error, eiOK) << "the code 1";
  EXPECT_EQ(x.Row(3).sys, 0) << "no dataset: the field as the new exam has it";
  EXPECT_EQ(x.Row(1).editCode.Text(), "") << "no inclusion pass";
}

TEST(Bpr, RefusesWhatItCannotRead) {
  const std::string good = FixtureText("schiller.BPR");
  // Changes the first occurrence only. If the fixture no longer holds the searched text, find
  // gives npos and replace throws, so a case cannot pass on an unchanged document.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  struct Case {
    std::string text;
    uint8_t code;
    const char* why;
  };
  // Code 27 means that the text is no XML document, code 16 that it parsed but holds a value that
  // cannot be used. Unlike the tab-separated reader, this one returns no partial exam with either.
  const Case cases[] = {
      {good.substr(0, good.size() / 2), 27, "a document cut in half"},
      {"", 27, "no document"},
      {"not xml at all", 27, "no document"},
      {replaced("<value>131</value>", "<value>13x</value>"), 16, "a value that is no number"},
      {replaced("<date>20190512</date>", "<date>2019-5-1</date>"), 16, "a date that is no number"},
      {replaced("<birthdate>19610324", "<birthdate>19x1"), 16, "a birth year that is no number"},
      {replaced("<meascount>7</meascount>", "<meascount>2000</meascount>"), 16, "more than an exam holds"},
  };
  for (const Case& c : cases) {
    const TReadOutcome r = ReadBprText(c.text);
    EXPECT_EQ(r.code, c.code) << c.why;
    EXPECT_FALSE(r.exam) << c.why << ": no exam is left behind";
  }
}

TEST(Bpr, EntitiesAreNotExpandedAndNothingIsFetched) {
  TTempFolder dir;
  // The file really exists, so an entity that was resolved would show up as text in the patient's
  // name.
  WriteAll(dir.File("secret.txt"), "SECRET");
  const std::string outside = "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY ext SYSTEM \"file://" +
                              dir.File("secret.txt") +
                              "\">]>\n<r><patdata><name><lastname>&ext;</lastname></name></patdata></r>";
  const TReadOutcome r = ReadBprText(outside);
  ASSERT_EQ(r.code, 0);
  EXPECT_EQ(r.exam->header.patName.Text(), "") << "the outside file is not read into the name";

  // Each level repeats the one before ten times: 10 letters in a, 100 in b, 1000 in c. Both
  // leaving the entity alone and refusing the document with 27 are accepted; expanded text in the
  // name is not.
  const std::string growing =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE r [\n<!ENTITY a \"aaaaaaaaaa\">\n"
      "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n]>\n"
      "<r><patdata><name><lastname>&c;</lastname></name></patdata></r>";
  const TReadOutcome g = ReadBprText(growing);
  if (g.code == 0)
    EXPECT_EQ(g.exam->header.patName.Text().find("aaa"), std::string::npos) << "not expanded";
  else
    EXPECT_EQ(g.code, 27) << "or the document is refused";

  const std::string remote =
      "<?xml version=\"1.0\"?><!DOCTYPE r SYSTEM \"http://203.0.113.1/x.dtd\"><r><patdata/></r>";
  EXPECT_EQ(ReadBprText(remote).code, 0) << "the outside DTD is neither loaded nor needed";
}

TEST(Bpr, ImportedThroughItsJob) {
  TTempFolder dir;
  fs::copy_file(std::string(FORMATS_TEST_DATA) + "/schiller.BPR", dir.File("exam.bpr"));
  fs::create_directory(dir.File("arc"));
  // The extension is in lower case here and in upper case for the broken file below, so the job
  // must choose the reader for both. The id comes from the file name without its extension.
  TImportRequest req(dir.File("exam.bpr"), dir.File("arc"), irUseFileName);
  ASSERT_EQ(DoImportData(&req.rec), 0);
  EXPECT_STREQ(req.id, "exam");
  uint8_t code = 0;
  auto f = OpenKVFFileObject(req.newName, code);
  ASSERT_TRUE(f);
  // The device found by the reader must survive the way through the archive file, which is opened
  // again from the name the job returned.
  EXPECT_EQ(f->MonInfo()[0], kDevSchiller);
  EXPECT_EQ(f->ReadExam()->RowCount(), 3);
  // The tags do not match, and the reader's code 27 must come out of the job unchanged.
  WriteAll(dir.File("broken.BPR"), "<a><b></a>");
  TImportRequest broken(dir.File("broken.BPR"), dir.File("arc"), irUseFileName);
  EXPECT_EQ(DoImportData(&broken.rec), 27);
}

}  // namespace
}  // namespace sfygox
