// The CSV table, the text report and the raw-process files: their bytes, their names, what they replace,
// and the table read back by the RPT reader.
#include <sys/resource.h>

#include <csignal>

#include <gtest/gtest.h>

#include "analysis/reading_inclusion.h"
#include "formats/csv_exporter.h"
#include "formats/export_driver.h"
#include "formats/rpt_reader.h"
#include "formats/tests/formats_fixture.h"

namespace sfygox {
namespace {

using namespace testing;
using pulvo::samplegen::TModel;

// Exports exams to CSV tables, text reports and raw-process files and checks bytes, names, status
// codes and what happens to files already there. A test builds an exam, writes it as a data file
// with WriteExamFile and passes that file to DoExportData; file type 0 gives the table with
// raw-process files, 1 the table alone, 2 the report. Tables and reports are then read back
// through ReadRptText, and ExpectSameRecord compares a table's result with the data file as Reread
// returns it. Normalise has to run before the data file is written, because it sets edit codes
// that the expected lines contain.
void Normalise(TExamData& exam) {
  for (int i = 1; i <= exam.RowCount(); ++i) UpdateReadingInclusion(exam, i, 0);
}

// The exam as the library reads it back from its own file.
std::unique_ptr<TExamData> Reread(const std::string& kvf) {
  uint8_t code = 0;
  auto f = OpenKVFFileObject(kvf, code);
  // A failed open shows only as a null result; its code is dropped.
  return f ? f->ReadExam() : nullptr;
}

void ExpectSameRecord(const TExamData& a, const TExamData& b) {
  EXPECT_EQ(a.header.patId.Text(), b.header.patId.Text());
  EXPECT_EQ(a.header.patName.Text(), b.header.patName.Text());
  EXPECT_EQ(a.header.startDate, b.header.startDate);
  EXPECT_EQ(a.header.startTime, b.header.startTime);
  EXPECT_EQ(a.header.trials, b.header.trials);
  EXPECT_EQ(a.header.dayStart, b.header.dayStart);
  EXPECT_EQ(a.header.dayEnd, b.header.dayEnd);
  EXPECT_EQ(a.header.specStart, b.header.specStart);
  EXPECT_EQ(a.header.specEnd, b.header.specEnd);
  for (std::size_t f = 0; f < kPatFieldCount; ++f) {
    if (static_cast<TPatField>(f) == TPatField::OldReason) continue;  // not carried by the table
    EXPECT_EQ(a.patient.Get(static_cast<TPatField>(f)), b.patient.Get(static_cast<TPatField>(f))) << "field " << f;
  }
  // Ends only this helper, not the calling test, and keeps the loop from asking for rows that one
  // exam lacks.
  ASSERT_EQ(a.RowCount(), b.RowCount());
  for (int i = 1; i <= a.RowCount(); ++i) {
    const TReadingRow& x = a.Row(i);
    const TReadingRow& y = b.Row(i);
    EXPECT_EQ(x.kind, y.kind) << "row " << i;
    EXPECT_EQ(x.time, y.time) << "row " << i;
    EXPECT_EQ(x.seconds, y.seconds) << "row " << i;
    EXPECT_EQ(x.comment.Text(), y.comment.Text()) << "row " << i;
    EXPECT_EQ(x.editCode.Text(), y.editCode.Text()) << "row " << i;
    // An event's line carries its type, time and comment, so its flag is compared in place of a
    // number and pressures.
    if (x.kind == kRowReading) {
      EXPECT_EQ(x.number, y.number) << "row " << i;
      EXPECT_EQ(std::tie(x.sys, x.mbp, x.dia, x.hr, x.error), std::tie(y.sys, y.mbp, y.dia, y.hr, y.error)) << "row " << i;
    } else {
      EXPECT_EQ(x.flag, y.flag) << "row " << i;
    }
  }
  EXPECT_EQ(a.testPairs, b.testPairs);
  EXPECT_EQ(a.stepCorr, b.stepCorr);
  EXPECT_EQ(a.testCorrEnabled, b.testCorrEnabled);
}

TEST(CsvTable, ReadsBackAsTheSameRecord) {
  TTempFolder dir;
  auto exam = SampleExam();
  // This gives the failed reading its edit code "EE". In the byte-for-byte tests the same exam is
  // written without this step, and the field stays empty.
  Normalise(*exam);
  ASSERT_EQ(WriteExamFile(*exam, dir.File("AB12.kvf")), 0);
  WriteAll(dir.File("AB12.RPT"), "an older table");
  TExportRequest req(dir.File("AB12.kvf"), dir.Path(), 1);
  ASSERT_EQ(DoExportData(&req.rec), 0);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"AB12.RPT", "AB12.kvf"})) << "the older table is replaced";

  const std::string text = ReadAll(dir.File("AB12.RPT"));
  bool crlf = false;
  const auto lines = CrLfLines(text, &crlf);
  EXPECT_TRUE(crlf);
  ASSERT_GE(lines.size(), 45u);
  EXPECT_EQ(lines[2], "<Pulvo. Nimbrel Ltd 1999>");
  // Day, month and year packed in one number: 16 + 3072 + 132775936 = 132779024.
  EXPECT_EQ(lines[3], std::to_string(16 + 12 * 256 + 2026 * 65536));
  EXPECT_EQ(lines[4], std::to_string(9 * 256 + 30));
  EXPECT_EQ(lines[34], "N,SYS,MBP,DIA,HRT,TIME_h,TIME_m,TIME_s,ERR,EDSTAT,Comment");
  // The length is given because the text ends in a NUL byte, at which a plain string literal would
  // stop.
  EXPECT_EQ(lines[35], std::string("1,128,98,84,71,9,35,12,0,\0", 26)) << "a reading: values, time, error, edit code";
  EXPECT_EQ(lines[37], "0,2,10,10,0,walk, then rest") << "an event: type, time and comment";
  EXPECT_EQ(lines[38], std::string("3,0,0,0,0,10,30,0,86,EE\0", 24)) << "a failed reading has its report code";
  // 25 hours is 01:00 of the next day, 1500 minutes after the first midnight.
  EXPECT_EQ(lines[40], std::string("5,112,84,70,60,25,0,0,0,\0", 25)) << "the next day runs past 24 hours";
  EXPECT_EQ(lines[41], "<<<Test Measurements>>>");
  EXPECT_EQ(lines[44], " 132  86 128  84   0   0   0   0") << "reference first, then the monitor";

  const TReadOutcome back = ReadRptText(text, "AB12");
  ASSERT_EQ(back.code, 0);
  EXPECT_EQ(back.device, 2) << "the own table";
  // Compared with the data file read back rather than with the exam in memory, so only what the
  // table itself loses can fail here.
  ExpectSameRecord(*Reread(dir.File("AB12.kvf")), *back.exam);
}

TEST(CsvTable, EditCodeLosesItsBlankAndIsFollowedByANulByte) {
  TTempFolder dir;
  auto exam = SampleExam();  // row 5 keeps the code " E" and the comment "cuff"
  ASSERT_EQ(WriteExamFile(*exam, dir.File("AB12.kvf")), 0);
  TExportRequest req(dir.File("AB12.kvf"), dir.Path(), 1);
  ASSERT_EQ(DoExportData(&req.rec), 0);
  const auto lines = CrLfLines(ReadAll(dir.File("AB12.RPT")));
  const std::string tail("E\0cuff", 6);
  // Row 1 stands at index 35, so row 5 is at 39. The tail is six bytes: the code, the NUL and the
  // four letters.
  EXPECT_EQ(lines[39].substr(lines[39].size() - tail.size()), tail);
}

TEST(CsvTable, ExtendedRecordsAddTheirColumns) {
  TTempFolder dir;
  auto exam = SampleExam();
  // Adds 19 columns between HRT and TIME_h for the whole table, also for rows whose extended
  // values were never set.
  exam->extRowsPresent = true;
  TExtRow& e = exam->ExtRow(1);
  // 40000 is above the signed 16-bit limit of 32767 and -1 needs its sign, so both columns prove
  // their number type on the way back.
  e.cause = 6, e.vbat = 2950, e.mapBeforeTsr1 = 12, e.tempBefore = 31, e.optionCase = -1, e.sensorSerial = 40000;
  ASSERT_EQ(WriteExamFile(*exam, dir.File("AB12.kvf")), 0);
  TExportRequest req(dir.File("AB12.kvf"), dir.Path(), 1);
  ASSERT_EQ(DoExportData(&req.rec), 0);
  const std::string text = ReadAll(dir.File("AB12.RPT"));
  const auto lines = CrLfLines(text);
  EXPECT_EQ(lines[34],
            "N,SYS,MBP,DIA,HRT,MsrCaus,Vbat,BfrTsr1,BfrAct,BfrX,BfrY,BfrZ,BfrZ1,BfrNCh,BfrTpr,AftTsr2,AftAct,AftX,"
            "AftY,AftZ,AftZ1,AftNCh,MAPOpt,MAPSN,TIME_h,TIME_m,TIME_s,ERR,EDSTAT,Comment");
  // Matches only the start of the line. The 15s and zeros are the values of fields this test did
  // not set.
  EXPECT_EQ(lines[35].rfind("1,128,98,84,71,6,2950,12,0,15,15,15,15,0,31,0,0,15,15,15,15,0,-1,40000,9,35,12,0,", 0), 0u)
      << lines[35];
  const TReadOutcome back = ReadRptText(text, "AB12");
  ASSERT_EQ(back.code, 0);
  EXPECT_TRUE(back.exam->extRowsPresent);
  EXPECT_EQ(back.exam->ExtRow(1), Reread(dir.File("AB12.kvf"))->ExtRow(1));
}

TEST(CsvTable, NamesComeOnlyFromValidIdentifiers) {
  struct Case {
    const char* id;
    const char* table;
    const char* why;
  };
  // The fallback keeps the data file's extension, which gives "rec.kvf.RPT". The last identifier
  // is split into two literals because "\x01B" would be read as one hexadecimal number.
  const Case cases[] = {
      {"AB12", "AB12.RPT", "a plain identifier names the table"},
      {"../x", "rec.kvf.RPT", "an identifier that would leave the folder is not used: the data file's name is"},
      {"AB 1", "rec.kvf.RPT", "nor one that is no identifier"},
      {"A\x01" "B", "rec.kvf.RPT", "nor one with control characters"},
  };
  for (const Case& c : cases) {
    TTempFolder dir;
    // A folder of its own for the output: a table named "../x" would land one level up and show in
    // the listing of the outer folder.
    fs::create_directory(dir.File("out"));
    auto exam = SampleExam();
    exam->header.patId.Assign(c.id);
    ASSERT_EQ(WriteExamFile(*exam, dir.File("rec.kvf")), 0) << c.why;
    TExportRequest req(dir.File("rec.kvf"), dir.File("out"), 1);
    EXPECT_EQ(DoExportData(&req.rec), 0) << c.why;
    std::vector<std::string> written;
    for (const auto& e : fs::directory_iterator(dir.File("out"))) written.push_back(e.path().filename().string());
    EXPECT_EQ(written, std::vector<std::string>{c.table}) << c.why;
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"out", "rec.kvf"})) << c.why;
  }
}

TEST(ExportRequest, ChecksInOrder) {
  TTempFolder dir;
  auto exam = SampleExam();
  ASSERT_EQ(WriteExamFile(*exam, dir.File("AB12.kvf")), 0);
  struct Case {
    std::string kvf, folder;
    int16_t type, format;
    uint8_t status;
    const char* why;
  };
  // Each refused row spoils one argument of a request that otherwise succeeds. A missing data file
  // gives 32 for the table but 19 for the report, so the two codes must not be merged.
  const Case cases[] = {
      {dir.File("AB12.kvf"), dir.Path(), 1, 0, 0, "format 0"},
      {dir.File("AB12.kvf"), dir.Path(), 1, 1, 0, "format 1 is a documented format"},
      {dir.File("AB12.kvf"), dir.Path(), 1, 2, 0, "format 2 is a documented format"},
      {dir.File("AB12.kvf"), dir.Path(), 1, 3, 51, "other formats are refused"},
      {dir.File("AB12.kvf"), dir.Path(), 3, 0, 51, "file type 3"},
      {dir.File("AB12.kvf"), dir.File("missing"), 1, 0, 31, "no export folder"},
      {dir.File("missing.kvf"), dir.Path(), 1, 0, 32, "no data file: the open code"},
      {dir.File("missing.kvf"), dir.Path(), 2, 0, 19, "no data file for the report"},
  };
  for (const Case& c : cases) {
    TExportRequest req(c.kvf, c.folder, c.type, c.format);
    EXPECT_EQ(DoExportData(&req.rec), c.status) << c.why;
  }
  EXPECT_EQ(DoExportData(nullptr), 42);
  TExportRequest req(dir.File("AB12.kvf"), dir.Path(), 1);
  // A null path is answered with 42 like a null request, before it could be used as a string.
  req.rec.ExportPath = nullptr;
  EXPECT_EQ(DoExportData(&req.rec), 42);
  // The export refuses a missing folder and does not create it.
  EXPECT_FALSE(fs::exists(dir.File("missing")));
}

TEST(ExportRequest, ATargetThatCannotBeRemoved) {
  // A folder in the place of the target: no user, root included, can delete or replace it as a file.
  struct Case {
    int16_t type;
    uint8_t status;
    const char* why;
  };
  const Case cases[] = {
      {1, 32, "the table's old files are deleted first, and that fails"},
      {2, 33, "the report tries to delete and then finds the target still there"},
  };
  for (const Case& c : cases) {
    TTempFolder dir;
    auto exam = SampleExam();
    ASSERT_EQ(WriteExamFile(*exam, dir.File("AB12.kvf")), 0);
    // The folder is not empty, because a removal that also takes empty folders would otherwise
    // succeed.
    fs::create_directories(dir.File("AB12.RPT/inside"));
    TExportRequest req(dir.File("AB12.kvf"), dir.Path(), c.type);
    EXPECT_EQ(DoExportData(&req.rec), c.status) << c.why;
  }
}

TEST(RawProcessFiles, NamesFollowTheRowCount) {
  struct Case {
    const char* id;
    int rows;
    int row;
    const char* name;
  };
  // The row number gets as many digits as the row count has, and the identifier is cut or filled
  // with "_" to make 8 characters. 120 rows need three digits, which leaves five places: "AB12_"
  // and "001". A row number with more digits than that is not cut, so row 1024 of 85 makes a name
  // of 10 characters.
  const Case cases[] = {
      {"AB12", 85, 1, "AB12__01"},    {"AB12", 120, 1, "AB12_001"}, {"ABCDEFGH", 85, 1, "ABCDEF01"},
      {"AB12", 1000, 7, "AB120007"},  {"AB12", 99, 99, "AB12__99"}, {"AB12", 85, 1024, "AB12__1024"},
  };
  TTempFolder dir;
  for (const Case& c : cases) {
    TExamBuilder b;
    for (int i = 0; i < c.rows; ++i) b.Reading(480 + i, 120, 80);
    auto exam = b.Build();
    exam->header.patId.Assign(c.id);
    ASSERT_EQ(WriteExamFile(*exam, dir.File("r.kvf")), 0);
    uint8_t code = 0;
    auto file = OpenKVFFileObject(dir.File("r.kvf"), code);
    // The exporter gets a plain pointer, so the opened file has to live as long as it does.
    TCsvExporter e(dir.Path(), file.get());
    EXPECT_EQ(e.RawFileName(c.row), c.name) << c.id << " " << c.rows;
  }
}

// 85 rows: rows 3 and 7 are events, readings 1 and 2 have raw records.
std::unique_ptr<TExamData> EightyFiveRows() {
  TExamBuilder b;
  // The times run from 495 to 480 + 15 x 85 = 1755, past midnight. With 85 rows the raw-file names
  // have two-digit numbers.
  for (int i = 1; i <= 85; ++i) {
    if (i == 3 || i == 7)
      b.Event(480 + 15 * i);
    else
      b.Reading(480 + 15 * i, 120 + i % 7, 80 + i % 5, 70);
  }
  auto exam = b.Build();
  exam->header.patId.Assign("AB12");
  return exam;
}

TEST(RawProcessFiles, WrittenPerReadingWithARecordAndListedInTheTable) {
  TTempFolder dir;
  auto exam = EightyFiveRows();
  // The last argument lists the readings that get a raw record; the others must produce no file.
  ASSERT_EQ(WriteExamFile(*exam, dir.File("AB12.kvf"), TModel::PressureOnly, {1, 2}), 0);
  fs::create_directory(dir.File("out"));
  // A file the record's table does not list may be another record's: it stays.
  WriteAll(dir.File("out/AB12__50.CSV"), "not ours");
  TExportRequest req(dir.File("AB12.kvf"), dir.File("out"), 0);
  ASSERT_EQ(DoExportData(&req.rec), 0);
  std::vector<std::string> written;
  for (const auto& e : fs::directory_iterator(dir.File("out"))) written.push_back(e.path().filename().string());
  // A folder is listed in no fixed order, so the names are sorted before they are compared.
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, (std::vector<std::string>{"AB12.RPT", "AB12__01.CSV", "AB12__02.CSV", "AB12__50.CSV"}));
  EXPECT_EQ(ReadAll(dir.File("out/AB12__50.CSV")), "not ours");
  const auto table = CrLfLines(ReadAll(dir.File("out/AB12.RPT")));
  // Runs to the end of the table, which also proves that nothing follows the list.
  const std::vector<std::string> list(std::find(table.begin(), table.end(), kRawFilesTitle), table.end());
  EXPECT_EQ(list, (std::vector<std::string>{kRawFilesTitle, "1,AB12__01.CSV", "2,AB12__02.CSV"}));
  const TReadOutcome back = ReadRptText(ReadAll(dir.File("out/AB12.RPT")), "AB12");
  EXPECT_EQ(back.code, 0) << "the list after the test measurements does not disturb the table's reader";
  ASSERT_TRUE(back.exam);
  EXPECT_EQ(back.exam->RowCount(), 85);

  bool crlf = false;
  const auto lines = CrLfLines(ReadAll(dir.File("out/AB12__01.CSV")), &crlf);
  EXPECT_TRUE(crlf);
  uint8_t code = 0;
  auto file = OpenKVFFileObject(dir.File("AB12.kvf"), code);
  auto p = file->LoadWave(1);
  ASSERT_TRUE(p);
  const TProcessBlock& blk = p->block;
  // Without a step the check of the first step line would read an empty block.
  ASSERT_GT(blk.stepCount, 0);
  // Sections in order, each closed by an empty line except the last.
  std::size_t at = 0;
  // From here "at" walks through the sections: each title moves it by one, then the block's count
  // skips that section's lines. A line too many or too few makes the next title check fail.
  ASSERT_EQ(lines[at++], "[STEPS]");
  const TProcessStep& s0 = blk.steps[0];
  // Pressure and amplitude are stored as raw numbers; the file holds them multiplied by the
  // array's scale.
  EXPECT_EQ(lines[at], std::to_string(s0.start) + ", " + std::to_string(s0.finish) + ", " +
                           FixedText(s0.press * double{p->ArrayScale(1)}, 3, 2) + ", " +
                           FixedText(s0.ampl * double{p->ArrayScale(1)}, 2, 2));
  at += blk.stepCount;
  EXPECT_EQ(lines[at++], "");
  EXPECT_EQ(lines[at++], "[PEAKS]");
  at += static_cast<std::size_t>(blk.peakCount);
  EXPECT_EQ(lines[at++], "");
  EXPECT_EQ(lines[at++], "[R_NOTCHES]");
  at += static_cast<std::size_t>(blk.rNotchCount);
  EXPECT_EQ(lines[at++], "");
  EXPECT_EQ(lines[at++], "[WAVES]");
  // "at" is now the first sample. The count also shows that no empty line closes this section.
  EXPECT_EQ(lines.size() - at, p->NumOfSamples()) << "one line per sample";
  EXPECT_EQ(lines[at + 100], FixedText(p->SampleR(1, 100), 4, 2));
  EXPECT_NE(lines[at + 100].find('.'), std::string::npos) << "physical values have two decimals";
}

// The raw-process files a record's table lists.
std::vector<std::string> ListedFiles(const std::string& table) {
  const auto lines = CrLfLines(ReadAll(table));
  std::vector<std::string> names;
  // With no title in the table the loop never starts and the result is empty. "1,AB12__01.CSV"
  // gives the part after the comma.
  for (auto it = std::find(lines.begin(), lines.end(), kRawFilesTitle); it != lines.end(); ++it)
    if (*it != kRawFilesTitle) names.push_back(it->substr(it->find(',') + 1));
  return names;
}

TEST(RawProcessFiles, RecordsWhoseNamesCollideKeepEachOthersFiles) {
  // Identifiers that agree in their first six characters give the same 8-character raw-file names.
  TTempFolder dir;
  // Both records are exported into this one folder, where their names meet.
  fs::create_directory(dir.File("out"));
  for (const char* id : {"ABCDEFG1", "ABCDEFG2"}) {
    auto exam = EightyFiveRows();
    exam->header.patId.Assign(id);
    ASSERT_EQ(WriteExamFile(*exam, dir.File(std::string(id) + ".kvf"), TModel::PressureOnly, {1, 2}), 0);
  }
  auto exportRecord = [&](const char* id, int16_t fileType) {
    TExportRequest req(dir.File(std::string(id) + ".kvf"), dir.File("out"), fileType);
    return DoExportData(&req.rec);
  };
  auto tableOf = [&](const char* id) { return dir.File(std::string("out/") + id + ".RPT"); };
  // Marks a record's files so that a file overwritten or removed by the other record shows.
  auto mark = [&](const char* id) {
    // Each file's content becomes the identifier of its owner, so a later export by the other
    // record cannot touch it unseen.
    for (const std::string& n : ListedFiles(tableOf(id))) WriteAll(dir.File("out/" + n), id);
  };
  auto expectMarked = [&](const char* id, const char* why) {
    const auto names = ListedFiles(tableOf(id));
    // Without this count an empty list would pass, since the loop below would check nothing.
    EXPECT_EQ(names.size(), 2u) << why;
    for (const std::string& n : names) EXPECT_EQ(ReadAll(dir.File("out/" + n)), id) << n << ": " << why;
  };

  ASSERT_EQ(exportRecord("ABCDEFG1", 0), 0);
  EXPECT_EQ(ListedFiles(tableOf("ABCDEFG1")), (std::vector<std::string>{"ABCDEF01.CSV", "ABCDEF02.CSV"}));
  mark("ABCDEFG1");
  ASSERT_EQ(exportRecord("ABCDEFG2", 0), 0);
  // "ABCDEF" is taken, so "~1" replaces its last two characters and the row number follows:
  // "ABCD~1" and "01".
  EXPECT_EQ(ListedFiles(tableOf("ABCDEFG2")), (std::vector<std::string>{"ABCD~101.CSV", "ABCD~102.CSV"}))
      << "the second record takes free names";
  expectMarked("ABCDEFG1", "the first record's files outlive the second's export");
  mark("ABCDEFG2");

  // Exporting again replaces only the record's own files.
  ASSERT_EQ(exportRecord("ABCDEFG1", 0), 0);
  EXPECT_EQ(ListedFiles(tableOf("ABCDEFG1")), (std::vector<std::string>{"ABCDEF01.CSV", "ABCDEF02.CSV"}));
  // The mark is gone, so the file was really rewritten and not just left in place.
  EXPECT_NE(ReadAll(dir.File("out/ABCDEF01.CSV")), "ABCDEFG1") << "its own file is written anew";
  expectMarked("ABCDEFG2", "the second record's files outlive the first's new export");
  mark("ABCDEFG1");
  ASSERT_EQ(exportRecord("ABCDEFG2", 0), 0);
  // The same names as before: the record's own old files do not count as taken, otherwise each new
  // export would move on to other names.
  EXPECT_EQ(ListedFiles(tableOf("ABCDEFG2")), (std::vector<std::string>{"ABCD~101.CSV", "ABCD~102.CSV"}));
  expectMarked("ABCDEFG1", "the first record's files outlive the second's new export");

  // The table alone takes the record's raw-process files away with its old table, and only those.
  ASSERT_EQ(exportRecord("ABCDEFG1", 1), 0);
  EXPECT_TRUE(ListedFiles(tableOf("ABCDEFG1")).empty());
  // Only the old table told which files were the record's own, so they have to be read from it
  // before it is replaced.
  EXPECT_FALSE(fs::exists(dir.File("out/ABCDEF01.CSV")));
  EXPECT_TRUE(fs::exists(dir.File("out/ABCD~101.CSV")));
}

TEST(RawProcessFiles, RawFormatsWriteIntegers) {
  TTempFolder dir;
  auto exam = EightyFiveRows();
  ASSERT_EQ(WriteExamFile(*exam, dir.File("AB12.kvf"), TModel::PressureOnly, {1}), 0);
  // Format 1 writes the stored integers, where format 0 scales them and adds two decimals.
  TExportRequest req(dir.File("AB12.kvf"), dir.Path(), 0, 1);
  ASSERT_EQ(DoExportData(&req.rec), 0);
  const auto lines = CrLfLines(ReadAll(dir.File("AB12__01.CSV")));
  uint8_t code = 0;
  auto file = OpenKVFFileObject(dir.File("AB12.kvf"), code);
  auto p = file->LoadWave(1);
  const TProcessStep& s0 = p->block.steps[0];
  EXPECT_EQ(lines[1], std::to_string(s0.start) + ", " + std::to_string(s0.finish) + ", " + std::to_string(s0.press) +
                          ", " + std::to_string(s0.ampl));
  // Samples count from 0, so the last is one less than their number; it is also the last line of
  // the file.
  EXPECT_EQ(lines.back(), std::to_string(p->SampleI(1, p->NumOfSamples() - 1)));
}

TEST(RawProcessFiles, AFileThatCannotBeWrittenIsReported) {
  TTempFolder dir;
  auto exam = EightyFiveRows();
  // Written before the limit is lowered, since the limit holds for the whole process.
  ASSERT_EQ(WriteExamFile(*exam, dir.File("AB12.kvf"), TModel::PressureOnly, {1, 2}), 0);
  // Files may grow to 16 KB: the table fits, a raw-process file with its thousands of samples does not.
  std::signal(SIGXFSZ, SIG_IGN);
  // With the signal ignored, a write past the limit returns an error instead of ending the
  // process.
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  // Only the soft limit goes down. The hard limit stays, so the old value can be set again without
  // special rights.
  small.rlim_cur = 16 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  TExportRequest req(dir.File("AB12.kvf"), dir.Path(), 0);
  // Kept in a variable so that the limit is lifted before any check runs; a failure message might
  // itself be written to a file.
  const uint8_t status = DoExportData(&req.rec);
  ::setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(status, 32) << "not a success";
  // Reading 1 had already failed by then, so the first error is remembered while the remaining
  // readings are still tried.
  EXPECT_TRUE(fs::exists(dir.File("AB12__02.CSV"))) << "the export went on with the next reading";
}

TEST(TextReport, OlderLayoutReadsBackAsVersionTwo) {
  TTempFolder dir;
  auto exam = SampleExam();
  // ExpectSameRecord leaves this field out because the table has no place for it; the report does.
  exam->patient.Set(TPatField::OldReason, "smoker");
  Normalise(*exam);
  ASSERT_EQ(WriteExamFile(*exam, dir.File("AB12.kvf")), 0);
  TExportRequest req(dir.File("AB12.kvf"), dir.Path(), 2);
  ASSERT_EQ(DoExportData(&req.rec), 0);
  const std::string text = ReadAll(dir.File("AB12.RPT"));
  bool crlf = false;
  const auto lines = CrLfLines(text, &crlf);
  EXPECT_TRUE(crlf);
  EXPECT_EQ(lines[2], "Nimbrel 1993");
  EXPECT_EQ(lines[17], "smoker") << "the risk-factor field is in the report";
  EXPECT_EQ(lines[27], "<<<BPM Data>>>");
  // The report drops the reading number and the seconds, so its lines cannot be read with the
  // table's columns.
  EXPECT_EQ(lines[28], std::string("128,98,84,71,9,35,0,\0", 21)) << "no number and no seconds";
  EXPECT_EQ(lines[30], std::string("0,0,0,0,10,30,86,EE\0", 20)) << "a device error hides the values";
  // The day's limits close the report, while the table has them right after its head lines.
  EXPECT_EQ(lines[lines.size() - 2], "420");
  EXPECT_EQ(lines.back(), "1380");

  uint8_t code = 0;
  EXPECT_EQ(RptVersionOfText(text, code), 2);
  const TReadOutcome back = ReadRptText(text, "AB12");
  ASSERT_EQ(back.code, 0);
  // The exam has six rows. Without the event, its failed reading moves from row 4 to row 3 and the
  // last one from row 6 to row 5.
  EXPECT_EQ(back.exam->RowCount(), 5) << "events are not in the report";
  EXPECT_EQ(back.exam->Row(2).sys, 131);
  EXPECT_EQ(back.exam->Row(3).error, eiLOWSIG) << "the report code 86 is also the alternate code of eiLOWSIG";
  EXPECT_EQ(back.exam->Row(5).time, 1500);
  EXPECT_EQ(back.exam->header.dayStart, 420);
  EXPECT_EQ(back.exam->testPairs, exam->testPairs);
}

}  // namespace
}  // namespace sfygox
