// GDT records: the bytes of a record, request files read into the caller's records, the result record
// with its summary table, and the export of a KVF file's result.
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "analysis/exam_eval_state.h"
#include "analysis/tests/exam_builder.h"
#include "gdt/bdt_record.h"
#include "gdt/gdt_dates.h"
#include "gdt/gdt_request.h"
#include "gdt/gdt_summary.h"
#include "kvf/kvf_file.h"

namespace sfygox {
namespace {

namespace fs = std::filesystem;
using testing::TExamBuilder;

std::string ReadAll(const std::string& path) {
  // Binary mode keeps each CR LF as it is in the file, since the tests compare exact bytes.
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Gives a test a place for its files. File only joins a path and creates nothing, so it also
// serves for names that are meant to be missing.
class TFolder {
 public:
  TFolder() {
    // mkdtemp replaces the X characters in place, so it needs the writable string, which then
    // holds the real name.
    std::string t = (fs::temp_directory_path() / "pulvo-gdt-XXXXXX").string();
    path_ = ::mkdtemp(t.data()) ? t : fs::temp_directory_path().string();
  }
  ~TFolder() { fs::remove_all(path_); }
  std::string File(const std::string& n) const { return path_ + "/" + n; }

 private:
  std::string path_;
};

// The field lines of a record's text.
std::vector<std::string> Lines(const std::string& text) {
  // Every line, the last one too, must end in CR LF; the ends are dropped from the result.
  std::vector<std::string> v;
  std::size_t p = 0;
  while (p < text.size()) {
    const std::size_t e = text.find("\r\n", p);
    v.push_back(text.substr(p, e - p));
    p = e + 2;
  }
  return v;
}

// The five lines take 13, 14, 13, 13 and 14 bytes with their line ends, 67 in all. The length line
// comes second, after the 8000 line.
TEST(BdtRecord, TitleAloneIsSixtySevenBytes) {
  TFolder dir;
  TBDTSentence r = TBDTSentence::Title("6310", "REC1", "SND1", "02.10");
  ASSERT_TRUE(r.SaveToFile(dir.File("t.gdt")));
  EXPECT_EQ(ReadAll(dir.File("t.gdt")),
            "01380006310\r\n014810000067\r\n0138315REC1\r\n0138316SND1\r\n014921802.10\r\n");
}

TEST(BdtRecord, LengthLineAndLongLines) {
  TBDTSentence r;
  // No title here, so the length line goes to the front: its 14 bytes and the 11 of the 3000 line
  // make 25.
  r.AddField("3000", "12");
  EXPECT_EQ(r.AsText(), "014810000025\r\n011300012\r\n") << "the added 8100 line counts its own 14 bytes";
  TBDTSentence longLine;
  // 1000 characters of content and 9 of framing make 1009, written in full before the code 6228.
  // Index 1 is used because the length line is at index 0.
  longLine.AddField("6228", std::string(1000, 'x'));
  EXPECT_EQ(Lines(longLine.AsText())[1].substr(0, 8), "10096228") << "a length above 999 takes four digits";
  TBDTSentence parsed;
  // The literal is split so that the digits after \x01 are not read as part of the hex escape. The
  // line claims 17 bytes but has 21 from its length digits on; the content runs to the line end
  // regardless.
  parsed.AddLine("  \x01" "0178100999996220abc\r\n");
  EXPECT_EQ(parsed.GetLine(0)->Field(), "8100");
  EXPECT_EQ(parsed.GetLine(0)->Content(), "999996220abc");
  EXPECT_EQ(parsed.AsText(), "014810000014\r\n") << "an existing 8100 line is the length line";
}

TEST(GdtRequest, FieldsOfARequestFile) {
  TDataTransferTitle title{"6301", "OLDR", "OLDS", "01.00"};
  // Each field that a case expects to be kept starts with a value other than its default, so that
  // keeping it can be told from clearing it.
  TGDTPatData before;
  before.number = "1";
  before.surname = "Before";
  before.dateOfBirth = 1000;
  before.sex = 1;
  before.height = 170;
  before.weight = 70;
  struct Case {
    std::string text;
    std::function<void(const TDataTransferTitle&, const TGDTPatData&)> check;
    const char* why;
  };
  // The result is dereferenced unchecked, so only real calendar dates may be passed.
  const auto date = [](int y, int m, int d) { return *EncodeDateTime(y, m, d); };
  // The birth date cases cover both forms, six digits in a line of 15 bytes and eight digits in a
  // line of 17. A date that does not exist must leave the earlier 1000 in place, not a
  // neighbouring day.
  const Case cases[] = {
      {"01380006302\r\n0148315REC\r\n", [&](auto& t, auto& p) {
         // The receiver's line claims 14 bytes but has 12; the wrong length does not keep the
         // field from being read.
         EXPECT_EQ(t.setType, "6302");
         EXPECT_EQ(t.receiver, "REC");
         EXPECT_EQ(t.sender, "OLDS") << "absent fields keep their values";
         EXPECT_EQ(p.surname, "Before");
       }, "a plain request"},
      {"01380\r\n", [](auto& t, auto&) { EXPECT_EQ(t.setType, ""); }, "a code filled up with 0: 8000, empty"},
      {" \t\x02" "0133000777\n\n12\n\r\n0123000\n", [](auto&, auto& p) { EXPECT_EQ(p.number, ""); },
       "leading blanks and controls, blank and short lines; the later line wins"},
      {"017310301011970\r\n", [&](auto&, auto& p) { EXPECT_EQ(p.dateOfBirth, date(1970, 1, 1)); }, "ddmmyyyy"},
      {"0153103010170\r\n", [&](auto&, auto& p) { EXPECT_EQ(p.dateOfBirth, date(1970, 1, 1)); }, "two-digit year"},
      {"0153103010107\r\n", [&](auto&, auto& p) { EXPECT_EQ(p.dateOfBirth, date(2007, 1, 1)); }, "year 07"},
      {"017310301011905\r\n", [&](auto&, auto& p) { EXPECT_EQ(p.dateOfBirth, date(1905, 1, 1)); }, "1905"},
      {"017310331041980\r\n", [](auto&, auto& p) { EXPECT_EQ(p.dateOfBirth, 1000); }, "31 April keeps the date"},
      {"017310300011980\r\n", [](auto&, auto& p) { EXPECT_EQ(p.dateOfBirth, 1000); }, "day 0 keeps the date"},
      {"017310329021981\r\n", [](auto&, auto& p) { EXPECT_EQ(p.dateOfBirth, 1000); }, "29 February of 1981"},
      {"01031103\r\n01036221x\r\n", [](auto&, auto& p) {
         // Only 1 and 2 are accepted as sex, and "1x" is refused as a whole instead of being read
         // as 1.
         EXPECT_EQ(p.sex, 1);
         EXPECT_EQ(p.height, 170);
       }, "sex 3 and a height that is no number keep their values"},
      {"01031102\r\n0143623abc\r\n0123622180\r\n", [](auto&, auto& p) {
         // The refused weight comes before the height, so this also shows that a bad value does
         // not stop the lines after it.
         EXPECT_EQ(p.sex, 2);
         EXPECT_EQ(p.weight, 70);
         EXPECT_EQ(p.height, 180);
       }, "sex 2; weight abc keeps"},
  };
  for (const Case& c : cases) {
    // Fresh copies for each case, so that no case sees fields set by the one before.
    TDataTransferTitle t = title;
    TGDTPatData p = before;
    SCOPED_TRACE(c.why);
    DecodeGDTText(c.text, t, p);
    c.check(t, p);
  }
}

// A request whose lines run on without line ends (or with carriage returns alone) cannot be read: its
// first line would hold the whole file, and a set type cut to its field's width would read "6302" with no
// patient. Lines of wrong lengths or without a last line end are read as ever.
TEST(GdtRequest, LinesRunOnWithoutLineEndsCannotBeRead) {
  TBDTSentence request = TBDTSentence::Title("6302", "PULVO", "MEDXPRAX", "02.10");
  request.AddField("3000", "123");
  request.AddField("3101", "Mustermann");
  const std::string written = request.AsText();  // lines ending in CR LF
  // Joins the same lines with another line end: Lines strips the CR LF and the given text is put
  // in its place, an empty one running the lines together.
  const auto replaced = [&](const std::string& by) {
    std::string text;
    for (const std::string& line : Lines(written)) text += line + by;
    return text;
  };
  struct Case {
    std::string text;
    bool read;
    const char* why;
  } cases[] = {
      {written, true, "as the writer writes it"},
      {replaced("\n"), true, "line feeds alone"},
      {written.substr(0, written.size() - 2), true, "no line end after the last line"},
      {"0133000123456789012\r\n01380006302\r\n", true, "a line longer than it says, of digits"},
      {"01380006302\r\n", true, "one line"},
      {replaced(""), false, "no line ends at all"},
      {replaced("\r"), false, "carriage returns alone"},
      {"01380006302\r\n" + replaced(""), false, "run-on lines after a good one"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TDataTransferTitle title;
    TGDTPatData patient;
    EXPECT_EQ(DecodeGDTText(c.text, title, patient), c.read);
    // The set type is checked only for readable texts. After a failure the title may still hold
    // fields from earlier lines, as in the last case, whose first line is good.
    if (c.read) {
      EXPECT_EQ(title.setType, "6302");
    }
    TFolder dir;
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is read below.
    std::ofstream(dir.File("req.gdt"), std::ios::binary) << c.text;
    // The records hold only pointers, so these buffers must outlive the call; their sizes are the
    // widths to which texts are cut.
    char setType[SFX_GDTTITLE_SETTYPE_SIZE] = "", rec[SFX_GDTTITLE_RECEIVERGDTID_SIZE] = "",
         snd[SFX_GDTTITLE_SENDERGDTID_SIZE] = "", ver[SFX_GDTTITLE_VERSIONGDT_SIZE] = "";
    char number[SFX_GDTPAT_NUMBER_SIZE] = "", first[SFX_GDTPAT_FIRSTNAME_SIZE] = "", sur[SFX_GDTPAT_SURNAME_SIZE] = "";
    SfxDataTransferTitleLib t{setType, rec, snd, ver};
    SfxGDTPatDataLib p{number, first, sur, 0, 0, 0, 0};
    // The same text by way of a file: a false from the parser has to come out as a read error, not
    // as a missing file.
    EXPECT_EQ(DoDecodeGDTInfoFile(dir.File("req.gdt").c_str(), &t, &p), c.read ? kGdtRead : kGdtReadError);
  }
}

TEST(GdtRequest, DecodedIntoTheCallersRecords) {
  TFolder dir;
  char setType[SFX_GDTTITLE_SETTYPE_SIZE] = "", rec[SFX_GDTTITLE_RECEIVERGDTID_SIZE] = "",
       snd[SFX_GDTTITLE_SENDERGDTID_SIZE] = "", ver[SFX_GDTTITLE_VERSIONGDT_SIZE] = "";
  char number[SFX_GDTPAT_NUMBER_SIZE] = "", first[SFX_GDTPAT_FIRSTNAME_SIZE] = "Old", sur[SFX_GDTPAT_SURNAME_SIZE] = "";
  SfxDataTransferTitleLib title{setType, rec, snd, ver};
  SfxGDTPatDataLib patient{number, first, sur, 0, 1, 0, 0};
  // With no file to read, the name already in the caller's buffer must stay as it was.
  EXPECT_EQ(DoDecodeGDTInfoFile(dir.File("none.gdt").c_str(), &title, &patient), 1);
  EXPECT_STREQ(first, "Old");
  std::ofstream(dir.File("req.gdt"), std::ios::binary)
      << "01380006301\r\n0198315RECEIVER-LONG\r\n0243000NUMBER-LONGER-THAN-TEN\r\n017310324031961\r\n";
  EXPECT_EQ(DoDecodeGDTInfoFile(dir.File("req.gdt").c_str(), &title, &patient), 0);
  EXPECT_STREQ(setType, "6301");
  // Eight characters of the receiver and ten of the patient number fit beside the closing zero.
  EXPECT_STREQ(rec, "RECEIVER") << "cut to the buffer";
  EXPECT_STREQ(number, "NUMBER-LON");
  // The request has no 3102 line, so the caller's own first name goes into the copy and comes back
  // unchanged.
  EXPECT_STREQ(first, "Old");
  EXPECT_EQ(patient._DateOfBirth, *EncodeDateTime(1961, 3, 24));
  // A directory of that name does exist, so the answer must be 2 and not 1.
  fs::create_directory(dir.File("folder.gdt"));
  EXPECT_EQ(DoDecodeGDTInfoFile(dir.File("folder.gdt").c_str(), &title, &patient), 2) << "not readable as a file";
  EXPECT_EQ(DoDecodeGDTInfoFile(dir.File("req.gdt").c_str(), nullptr, nullptr), 0) << "null records are skipped";
}

TEST(GdtDates, TextsOfDatesAndTimes) {
  // 1500 minutes are 25 hours, which moves the date on to the 17th at 01:00.
  const auto dt = DateLibMinutesToDateTime({16, 12, 2026}, 1500);
  ASSERT_TRUE(dt);
  EXPECT_EQ(DateTimeToDDMMYYYY(*dt), "17122026");
  EXPECT_EQ(DateTimeToHHMMSS(*dt), "010000");
  // The year is filled up to four digits, so the text keeps its eight characters.
  EXPECT_EQ(DateLibToDDMMYYYY({5, 3, 998}), "05030998");
  // Day zero of the date count; a birth date of 0 can therefore stand for none.
  EXPECT_EQ(*EncodeDateTime(1899, 12, 30), 0.0);
  EXPECT_EQ(*EncodeDateTime(2000, 1, 1), 36526.0) << "the date-time of 1 January 2000";
  // 2023 is not a leap year, so there is no date to return.
  EXPECT_FALSE(EncodeDateTime(2023, 2, 29));
  EXPECT_EQ(DateTimeToDDMMYYYY(1e300), "") << "not a date";
  EXPECT_EQ(PadLeftChar("HR", ' ', 3), " HR");
  EXPECT_EQ(IntToStrZero(7, 2), "07");
}

// An exam whose summary values are set directly: SYS and HR by reading references and averages.
std::unique_ptr<TExamData> SummaryExam() {
  TExamBuilder b;
  // The day phase runs from 07:00 to 23:00; the special phase is given as 0 to 0.
  b.Start(420).Day(420, 1380).Special(0, 0);
  // Rows are numbered in the order they are added, not by time: the latest reading, at minute
  // 1500, is row 1. A mix-up of row number and time order would show in the expected moments.
  b.Reading(1500, 98, 60, 52);   // row 1: 01:00 of the next day
  b.Reading(600, 168, 90, 118);  // row 2
  b.Reading(660, 104, 70, 60);   // row 3
  b.Reading(1440, 131, 80, 70);  // row 4
  auto exam = b.Build();
  exam->header.startDate = {16, 12, 2026};
  // The arguments mn and mx are row numbers while avg is the value itself. For the SYS day phase,
  // 3 and 2 lead to the readings 104 and 168, and 131 is the average as given, not computed from
  // the rows. Values not set here, such as DIA or the special phase, are the invalid ones the
  // tests rely on.
  auto set = [&](TValue v, TTimeArea a, float mn, float avg, float mx) {
    SetParamValue(*exam, piLowest, v, a, mn);
    SetParamValue(*exam, piAvgMean, v, a, avg);
    SetParamValue(*exam, piHighest, v, a, mx);
  };
  set(viSYS, taALL24, 1, 124, 2);
  set(viSYS, taDAY, 3, 131, 2);
  set(viSYS, taNight, 1, 112, 4);
  set(viHRT, taALL24, 1, 71, 2);
  set(viHRT, taDAY, 3, 76, 2);
  set(viHRT, taNight, 1, 61, 4);
  return exam;
}

TEST(GdtSummary, TableLinesAndResultValues) {
  auto exam = SummaryExam();
  TGDTPatData p;
  p.number = "4711";
  // Blanks alone count as no surname, whereas the first name has a leading blank that must
  // survive.
  p.surname = "   ";
  p.firstName = " Eva";
  const auto lines = Lines(GDTSummaryRecord(*exam, p, {"6310", "R", "S", "02.10"}).AsText());
  auto has = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
  // Builds the expected line. The 9 is three length digits, four code digits and the CR LF, which
  // is counted although Lines has removed it: "4711" gives 13 and "01330004711".
  auto field = [&](const std::string& code, const std::string& content) {
    return IntToStrZero(static_cast<long long>(content.size() + 9), 3) + code + content;
  };
  EXPECT_TRUE(has(field("3000", "4711")));
  EXPECT_TRUE(has(field("3102", " Eva"))) << "written untrimmed";
  for (const char* code : {"3101", "3103", "3110", "3622", "3623"})
    EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.substr(3, 4) == code; }))
        << code << ": blank or zero fields give no line";
  EXPECT_TRUE(has(field("8402", "BDM01")));
  EXPECT_TRUE(has(field("6200", "16122026")));
  EXPECT_TRUE(has(field("6228", "   |             | 07:00-23:00 | 23:00-07:00 | 00:00-00:00 |")));
  // The extremes are the readings of the referenced rows: 98 from row 1, 168 from row 2, 104 from
  // row 3 and 131 from row 4.
  EXPECT_TRUE(has(field("6228", "SYS|  98| 124|168| 104| 131|168|  98| 112|131|  - |  - | - |")));
  EXPECT_TRUE(has(field("6228", " HR|  52|  71|118|  60|  76|118|  52|  61| 70|  - |  - | - |")));
  EXPECT_TRUE(has(field("6228", "DIA|  - |  - | - |  - |  - | - |  - |  - | - |  - |  - | - |")));

  // The minimum of 24 hours: name, value, unit and the moment of its reading.
  const auto at = std::find(lines.begin(), lines.end(), field("8410", "SYSMNA"));
  // Has to stop the test when the line is missing, because the lines after it are reached through
  // this iterator.
  ASSERT_NE(at, lines.end());
  EXPECT_EQ(*(at + 1), field("8411", "Systolic min 24 hour"));
  EXPECT_EQ(*(at + 2), field("8420", "98"));
  EXPECT_EQ(*(at + 3), field("8421", "mmHg"));
  EXPECT_EQ(*(at + 4), field("8432", "17122026"));
  EXPECT_EQ(*(at + 5), field("8439", "010000"));
  // The average's group has four lines, so the fifth must already open the next group, the maximum
  // of the day phase.
  const auto avg = std::find(lines.begin(), lines.end(), field("8410", "HRAVD"));
  ASSERT_NE(avg, lines.end());
  EXPECT_EQ(*(avg + 1), field("8411", "Heart rate avr day phase"));
  EXPECT_EQ(*(avg + 3), field("8421", "Beats/min"));
  EXPECT_EQ((avg + 4)->substr(3, 4), "8410") << "an average names no moment";
  EXPECT_FALSE(has(field("8410", "SYSMNS"))) << "no line for an invalid value";
  EXPECT_FALSE(has(field("8410", "DIAMNA")));
}

TEST(GdtSummary, AveragesRoundHalfToEven) {
  // Both halves are exact in a float, so these are true ties. Two are needed: rounding up would
  // turn 124.5 into 125, and rounding down would turn 125.5 into 125.
  for (auto [x, text] : {std::pair{124.5f, "124"}, std::pair{125.5f, "126"}}) {
    auto exam = SummaryExam();
    SetParamValue(*exam, piAvgMean, viMBP, taALL24, x);
    const auto lines = Lines(GDTSummaryRecord(*exam, {}, {}).AsText());
    const auto at = std::find(lines.begin(), lines.end(), "0158410MBPAVA");
    ASSERT_NE(at, lines.end());
    // Two lines below the identifier stands the 8420 value; its first 7 characters are the length
    // and the code.
    EXPECT_EQ((at + 2)->substr(7), text);
  }
}

// The whole result record of the summary exam, field by field as practice software reads it: the header,
// the patient, the test, the summary table and the result values in their order, each line with its length.
TEST(GdtSummary, WholeRecordInItsOrder) {
  auto exam = SummaryExam();
  TGDTPatData p;
  p.number = "4711";
  p.surname = "Meier";
  p.firstName = "Eva";
  p.dateOfBirth = *EncodeDateTime(1961, 3, 24);
  // The height is left at zero on purpose: the expected fields go from 3110 straight to 3623.
  p.sex = 2;
  p.weight = 70;
  const std::string rule(60, '-');
  // A row without a single valid value: four areas of three dashes, each padded to its column.
  const std::string none = "|  - |  - | - |  - |  - | - |  - |  - | - |  - |  - | - |";
  // The "?" of the 8100 line holds the place of the record's size, which is known only when all
  // fields are listed.
  std::vector<std::pair<std::string, std::string>> fields = {
      {"8000", "6310"}, {"8100", "?"}, {"8315", "REC1"}, {"8316", "SND1"}, {"9218", "02.10"},
      {"3000", "4711"}, {"3101", "Meier"}, {"3102", "Eva"}, {"3103", "24031961"}, {"3110", "2"}, {"3623", "70"},
      {"8402", "BDM01"}, {"6200", "16122026"}, {"6220", "This Pulvo result of the 24hrs blood pressure test"},
      {"6228", "Summary 24 hrs Blood Pressure Test"}, {"6228", rule},
      {"6228", "Val|     24H     |  day phase  | night phase |spetial phase|"},
      {"6228", "   |             | 07:00-23:00 | 23:00-07:00 | 00:00-00:00 |"}, {"6228", rule},
      {"6228", "   | Min|Mean|Max| Min|Mean|Max| Min|Mean|Max| Min|Mean|Max|"}, {"6228", rule},
      {"6228", "SYS|  98| 124|168| 104| 131|168|  98| 112|131|  - |  - | - |"},
      {"6228", "DIA" + none}, {"6228", "MBP" + none}, {"6228", " PP" + none},
      {"6228", " HR|  52|  71|118|  60|  76|118|  52|  61| 70|  - |  - | - |"}, {"6228", rule},
  };
  // Result values: minimum and maximum with the moment of their reading (row 1 at 01:00 of the next day,
  // row 2 at 10:00, row 3 at 11:00, row 4 at midnight), the average without one.
  struct Value {
    const char* id;
    const char* name;
    const char* value;
    const char* unit;
    const char* date;
    const char* time;
  };
  // The order follows the nested loops of the record: value, then area, then minimum, average,
  // maximum. DIA, MBP, PP and the special phase are absent because they were never set. Row 4 at
  // minute 1440 already belongs to the next day, hence 17122026 and 000000.
  const Value values[] = {
      {"SYSMNA", "Systolic min 24 hour", "98", "mmHg", "17122026", "010000"},
      {"SYSAVA", "Systolic avr 24 hour", "124", "mmHg", nullptr, nullptr},
      {"SYSMXA", "Systolic max 24 hour", "168", "mmHg", "16122026", "100000"},
      {"SYSMND", "Systolic min day phase", "104", "mmHg", "16122026", "110000"},
      {"SYSAVD", "Systolic avr day phase", "131", "mmHg", nullptr, nullptr},
      {"SYSMXD", "Systolic max day phase", "168", "mmHg", "16122026", "100000"},
      {"SYSMNN", "Systolic min night phase", "98", "mmHg", "17122026", "010000"},
      {"SYSAVN", "Systolic avr night phase", "112", "mmHg", nullptr, nullptr},
      {"SYSMXN", "Systolic max night phase", "131", "mmHg", "17122026", "000000"},
      {"HRMNA", "Heart rate min 24 hour", "52", "Beats/min", "17122026", "010000"},
      {"HRAVA", "Heart rate avr 24 hour", "71", "Beats/min", nullptr, nullptr},
      {"HRMXA", "Heart rate max 24 hour", "118", "Beats/min", "16122026", "100000"},
      {"HRMND", "Heart rate min day phase", "60", "Beats/min", "16122026", "110000"},
      {"HRAVD", "Heart rate avr day phase", "76", "Beats/min", nullptr, nullptr},
      {"HRMXD", "Heart rate max day phase", "118", "Beats/min", "16122026", "100000"},
      {"HRMNN", "Heart rate min night phase", "52", "Beats/min", "17122026", "010000"},
      {"HRAVN", "Heart rate avr night phase", "61", "Beats/min", nullptr, nullptr},
      {"HRMXN", "Heart rate max night phase", "70", "Beats/min", "17122026", "000000"},
  };
  for (const Value& v : values) {
    fields.insert(fields.end(), {{"8410", v.id}, {"8411", v.name}, {"8420", v.value}, {"8421", v.unit}});
    // The average has no date and so gets four lines, the extremes six.
    if (v.date != nullptr) fields.insert(fields.end(), {{"8432", v.date}, {"8439", v.time}});
  }
  // Each line: its length (content + 9) in three digits, the code, the content, CR LF; the 8100 line holds
  // the record's size in five digits.
  auto line = [](const std::string& code, const std::string& content) {
    // Written out here without the library's helpers, so that a mistake in them cannot hide in the
    // expectation. It works for lengths of up to three digits; the longest content here, the 60
    // dashes, gives 69.
    std::string n = std::to_string(content.size() + 9);
    return std::string(3 - n.size(), '0') + n + code + content + "\r\n";
  };
  std::size_t total = 0;
  // The size is always five digits where the list has the one character "?", hence 4 more for that
  // line. The fixed width lets the total be known before it is filled in.
  for (const auto& [code, content] : fields) total += content.size() + 9 + (code == "8100" ? 4 : 0);
  std::string expected;
  for (const auto& [code, content] : fields) {
    std::string c = content;
    if (code == "8100") c = std::string(5 - std::to_string(total).size(), '0') + std::to_string(total);
    expected += line(code, c);
  }
  // Checks the expectation itself: the size written into its 8100 line must match the bytes
  // actually put together.
  ASSERT_EQ(expected.size(), total);
  EXPECT_EQ(GDTSummaryRecord(*exam, p, {"6310", "REC1", "SND1", "02.10"}).AsText(), expected);
}

TEST(GdtExport, ResultOfAKvfFile) {
  TFolder dir;
  TExamBuilder b;
  b.Start(480).Day(420, 1380);
  // Forty readings half an hour apart, from 08:00 to minute 1650, which is 03:30 of the next day,
  // so that both day and night have readings.
  for (int i = 0; i < 40; ++i) b.Reading(480 + 30 * i, 120 + i % 9, 78 + i % 5, 64 + i % 7);
  auto exam = b.Build();
  exam->header.patId.Assign("GD01");
  exam->header.startDate = {3, 2, 2024};
  {
    // The inner block ends the file object's life before the export opens the same file.
    auto f = TKVFFile::Init(dir.File("GD01.kvf"), TMonInfo{}, TKVFMode::Create);
    ASSERT_EQ(f->WriteExam(*exam), 0);
  }
  TGDTPatData p;
  p.number = "9";
  p.sex = 2;
  p.dateOfBirth = *EncodeDateTime(1961, 3, 24);
  ASSERT_EQ(ExportToGDT(dir.File("GD01.kvf"), dir.File("out.gdt"), {"6310", "PULVO", "PRAXIS", "02.10"}, p), 0);
  const std::string text = ReadAll(dir.File("out.gdt"));
  const auto lines = Lines(text);
  // The two bytes added are the CR LF that Lines took off.
  for (const auto& l : lines) EXPECT_EQ(std::stoul(l.substr(0, 3)), l.size() + 2) << l;
  EXPECT_EQ(lines[1], "0148100" + IntToStrZero(static_cast<long long>(text.size()), 5)) << "the record's length";
  EXPECT_EQ(lines[5], "0103000" "9");
  EXPECT_EQ(lines[6], "017310324031961");
  EXPECT_EQ(lines[7], "01031102");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "0176200" "03022024"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "0158410SYSAVA"), lines.end()) << "the exam was evaluated";

  // The data file is good here, so the 31 can only come from the missing folder.
  EXPECT_EQ(ExportToGDT(dir.File("GD01.kvf"), dir.File("nowhere/out.gdt"), {}, {}), 31);
  EXPECT_EQ(ExportToGDT(dir.File("none.kvf"), dir.File("out.gdt"), {}, {}), 19);
  // The folder exists and the exam can be read, so the export gets as far as saving and fails
  // there, with the same 19 as for a missing data file.
  fs::create_directory(dir.File("dir.gdt"));
  EXPECT_EQ(ExportToGDT(dir.File("GD01.kvf"), dir.File("dir.gdt"), {}, {}), 19) << "the result cannot be written";
}

}  // namespace
}  // namespace sfygox
