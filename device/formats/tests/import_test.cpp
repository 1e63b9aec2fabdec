// The import frame: the job of an extension, the identifier rules, no overwriting, the caller's buffers
// and counter, and the new file's monitor information.
#include <gtest/gtest.h>

#include "formats/export_driver.h"
#include "formats/import_job.h"
#include "formats/tests/formats_fixture.h"
#include "gdt/patient_ids.h"
#include "util/dates.h"

namespace sfygox {
namespace {

using namespace testing;

// The own CSV table of the sample exam, written by the CSV export, under the given file name.
std::string OwnTable(const TTempFolder& dir, const std::string& name, std::string_view id = "AB12") {
  auto exam = SampleExam();
  exam->header.patId.Assign(id);
  const std::string kvf = dir.File("source.kvf");
  EXPECT_EQ(WriteExamFile(*exam, kvf), 0);
  fs::create_directories(dir.File("tables"));
  TExportRequest req(kvf, dir.File("tables"), 1);
  EXPECT_EQ(DoExportData(&req.rec), 0);
  // The exporter picks the table's file name, so the helper takes the first entry of the folder
  // made for it. The rename below moves the table out again and leaves that folder empty.
  const std::string table = dir.File("tables/" + std::string(fs::directory_iterator(dir.File("tables"))->path().filename()));
  const std::string path = dir.File(name);
  fs::rename(table, path);
  // With the source gone, the scratch folder holds just the renamed table and the empty tables
  // folder; a later test compares these names one by one.
  fs::remove(kvf);
  return path;
}

std::unique_ptr<TExamData> ReadKvf(const std::string& path, TMonInfo* info = nullptr) {
  uint8_t code = 0;
  auto f = OpenKVFFileObject(path, code);
  if (!f) return nullptr;
  if (info != nullptr) *info = f->MonInfo();
  return f->ReadExam();
}

TEST(ImportFrame, OwnTableBecomesANewFile) {
  TTempFolder dir;
  const std::string src = OwnTable(dir, "AB12.RPT");
  fs::create_directory(dir.File("arc"));
  TImportRequest req(src, dir.File("arc"), irKeepOldId, 7);
  ASSERT_EQ(DoImportData(&req.rec), 0);
  EXPECT_STREQ(req.newName, dir.File("arc/AB12.kvf").c_str());
  EXPECT_STREQ(req.id, "AB12");
  EXPECT_EQ(req.rec.CurrentExamCount, 7) << "no identifier was made";
  TMonInfo info{};
  auto exam = ReadKvf(req.newName, &info);
  ASSERT_TRUE(exam);
  EXPECT_EQ(info[0], kDevVesk);
  // Four measured readings, one failed reading and one event: the failed row and the event survive
  // the round trip too.
  EXPECT_EQ(exam->RowCount(), 6);
  EXPECT_EQ(exam->patient.Get(TPatField::preComment), "") << "the identifier was kept: no note";
}

TEST(ImportFrame, RefusedRequests) {
  TTempFolder dir;
  const std::string src = OwnTable(dir, "AB12.RPT");
  WriteAll(dir.File("notes.TXT"), "some text\r\n");
  WriteAll(dir.File("noext"), "some text\r\n");
  struct Case {
    std::string file;
    uint8_t rule;
    uint8_t status;
    const char* why;
  };
  const Case cases[] = {
      {dir.File("notes.TXT"), irKeepOldId, 27, "an extension outside the table"},
      {dir.File("noext"), irKeepOldId, 27, "no extension at all"},
      {src, 3, 51, "identifier rule 3, before the file is looked at"},
      {dir.File("missing.RPT"), 3, 51, "the rule is checked first"},
      {dir.File("missing.RPT"), irKeepOldId, 31, "no such file"},
  };
  for (const Case& c : cases) {
    fs::create_directory(dir.File("arc"));
    TImportRequest req(c.file, dir.File("arc"), c.rule);
    EXPECT_EQ(DoImportData(&req.rec), c.status) << c.why;
    // The buffer starts as "untouched", so an empty string proves that a refused import clears it.
    EXPECT_STREQ(req.newName, "") << c.why;
    EXPECT_TRUE(fs::is_empty(dir.File("arc"))) << c.why;
  }
  TImportRequest req(src, dir.File("arc"), irKeepOldId);
  req.rec.ID = nullptr;
  EXPECT_EQ(DoImportData(&req.rec), 42);
  EXPECT_EQ(DoImportData(nullptr), 42);
}

TEST(ImportFrame, NeverOverwrites) {
  TTempFolder dir;
  const std::string src = OwnTable(dir, "AB12.RPT");
  fs::create_directory(dir.File("arc"));
  TImportRequest first(src, dir.File("arc"), irKeepOldId);
  ASSERT_EQ(DoImportData(&first.rec), 0);
  const std::string before = ReadAll(dir.File("arc/AB12.kvf"));
  TImportRequest again(src, dir.File("arc"), irKeepOldId);
  EXPECT_EQ(DoImportData(&again.rec), 33);
  EXPECT_STREQ(again.id, "AB12") << "the identifier is reported";
  EXPECT_STREQ(again.newName, "");
  EXPECT_EQ(ReadAll(dir.File("arc/AB12.kvf")), before);
}

TEST(ImportFrame, NewIdentifierKeepsTheOldOneInTheComment) {
  TTempFolder dir;
  const std::string src = OwnTable(dir, "AB12.rpt");  // a lower-case extension chooses the same job
  fs::create_directory(dir.File("arc"));
  TImportRequest req(src, dir.File("arc"), irCreateNew, 3);
  ASSERT_EQ(DoImportData(&req.rec), 0);
  EXPECT_EQ(req.rec.CurrentExamCount, 4) << "one identifier made";
  LibDate today;
  GetToday(today);
  // The count is raised first and then used, so the sequence is 4 and not 3, and the identifier
  // ends in 04.
  const std::string id = MakeIdFromDate({today.day, today.month, today.year}, 4);
  EXPECT_STREQ(req.id, id.c_str());
  auto exam = ReadKvf(dir.File("arc/" + id + ".kvf"));
  ASSERT_TRUE(exam);
  EXPECT_EQ(exam->patient.Get(TPatField::preComment), "(Old ID: AB12) ");
}

TEST(ImportFrame, IdentifierFromTheFileName) {
  TTempFolder dir;
  // The table itself holds AB12, so the expected identifier can come only from the file name, cut
  // from ten characters to the first eight.
  const std::string src = OwnTable(dir, "ABCDEFGHIJ.RPT");
  fs::create_directory(dir.File("arc"));
  TImportRequest req(src, dir.File("arc"), irUseFileName);
  ASSERT_EQ(DoImportData(&req.rec), 0);
  EXPECT_STREQ(req.newName, dir.File("arc/ABCDEFGH.kvf").c_str());
  EXPECT_STREQ(req.id, "ABCDEFGH");
}

TEST(ImportFrame, IdentifiersThatCouldLeaveTheFolderAreReplaced) {
  struct Case {
    const char* fileName;
    const char* idInFile;
    uint8_t rule;
    const char* why;
  };
  const Case cases[] = {
      {"EVIL.RPT", "../../x", irKeepOldId, "an identifier with a path in it is not kept"},
      {"EVIL.RPT", "a/b", irKeepOldId, "nor one with a folder separator"},
      {"a b c.RPT", "AB12", irUseFileName, "a file name that is no identifier is not used"},
      {"..RPT", "AB12", irUseFileName, "nor a file name of points"},
  };
  for (const Case& c : cases) {
    TTempFolder dir;
    const std::string src = OwnTable(dir, c.fileName, c.idInFile);
    fs::create_directory(dir.File("arc"));
    TImportRequest req(src, dir.File("arc"), c.rule);
    // An unusable identifier does not fail the import: it succeeds under a replacement, and the
    // checks below look at its form and place, not at its exact text.
    ASSERT_EQ(DoImportData(&req.rec), 0) << c.why;
    EXPECT_TRUE(IsValidPatientId(req.id)) << c.why << ": " << req.id;
    EXPECT_EQ(fs::path(req.newName).parent_path(), fs::path(dir.File("arc"))) << c.why;
    std::vector<std::string> expected{"arc", c.fileName, "tables"};
    // Names returns a sorted list, and in these cases the table's name sorts before "arc", because
    // capitals, points and blanks come before small letters.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir.Names(), expected) << c.why;
  }
}

TEST(ImportFrame, ANewNameTheCallerCannotHoldIsRefused) {
  TTempFolder dir;
  const std::string src = OwnTable(dir, "AB12.RPT");
  // A target folder whose name with "/AB12.kvf" passes the 254 characters the buffer holds.
  std::string deep = dir.Path();
  while (deep.size() < 246) deep += "/" + std::string(std::min<std::size_t>(40, 246 - deep.size()), 'd');
  // The loop stops at 246 or 247 characters, as the slash comes on top of the letters it counts.
  // "/AB12.kvf" adds 9, which makes 255 or 256. Parts of at most 40 letters keep the single folder
  // names short enough to create.
  fs::create_directories(deep);
  ASSERT_GT(deep.size() + 9, 254u);
  TImportRequest req(src, deep, irKeepOldId);
  EXPECT_EQ(DoImportData(&req.rec), 51);
  EXPECT_TRUE(fs::is_empty(deep));
}

TEST(ImportFrame, SignOfAnotherDeviceInTheOwnTable) {
  TTempFolder dir;
  const std::string src = OwnTable(dir, "AB12.RPT");
  std::string text = ReadAll(src);
  auto lines = CrLfLines(text);
  // Index 21 is the twenty-second line. CrLfLines has cut the line ends off, so the loop below
  // puts CR LF back.
  lines[21] = "BR102Plus";  // the older reason field
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  WriteAll(src, out);
  fs::create_directory(dir.File("arc"));
  TImportRequest req(src, dir.File("arc"), irKeepOldId);
  ASSERT_EQ(DoImportData(&req.rec), 0);
  TMonInfo info{};
  ASSERT_TRUE(ReadKvf(req.newName, &info));
  // The unchanged table gives kDevVesk in the first test, so this one field decides the device
  // stored in the new file.
  EXPECT_EQ(info[0], kDevSchiller);
}

TEST(PatientIds, IdentifiersFromTheDate) {
  struct Case {
    LibDate date;
    int sequence;
    const char* id;
  };
  // The last two digits are the sequence in base 36: 37 is 1 * 36 + 1, so 11, and 1294 is 35 * 36
  // + 34, so ZY. The third digit is the day, 31 giving V. The first is Y for 2024 and Z for 2025
  // and starts again at 0 for 2026, where December changes from C to S.
  const Case cases[] = {
      {{16, 12, 2026}, 1, "0SG01"}, {{5, 3, 2024}, 37, "Y3511"}, {{31, 12, 2025}, 1294, "ZCVZY"},
      {{1, 1, 1985}, 0, "01100"},
  };
  for (const Case& c : cases) EXPECT_EQ(MakeIdFromDate(c.date, c.sequence), c.id);
  EXPECT_EQ(Digit36(35), 'Z');
  EXPECT_EQ(Digit36(36), '#');
  EXPECT_EQ(Digit36(200), '#');
  LibDate d;
  // Day in the low byte, month in the next, year in the upper sixteen bits: 17 + 3072 + 132775936
  // = 132779025.
  SetThreeBytes(d, 17 + 12 * 256 + (2026u << 16));
  EXPECT_EQ(d, (LibDate{17, 12, 2026})) << "a packed caller date";
}

TEST(PatientIds, FallbackIdentifiersNeverNameAnExistingFile) {
  TTempFolder dir;
  ResetFallbackIdCounter();
  // The step from 1294 no longer gives a dated identifier but falls back to E and a number, which
  // starts at 1 after the reset above.
  SetPatientIdCounter(1294);
  EXPECT_EQ(MakeNewPatientId(dir.Path()), "E1");
  WriteAll(dir.File("E2.kvf"), "taken");
  // This name counts as taken although its letters differ in case from E3.kvf.
  WriteAll(dir.File("e3.KVF"), "taken");
  SetPatientIdCounter(40000);
  // E1 was handed out but has no file here, so getting E4 also shows that the fallback number goes
  // on from the last one used.
  EXPECT_EQ(MakeNewPatientId(dir.Path()), "E4") << "E2 and E3 are in use";
  SetPatientIdCounter(65535);
  LibDate today;
  GetToday(today);
  EXPECT_EQ(MakeNewPatientId(dir.Path()), MakeIdFromDate({today.day, today.month, today.year}, 0))
      << "the counter wraps to 0";
  WriteAll(dir.File(MakeIdFromDate({today.day, today.month, today.year}, 1) + ".kvf"), "taken");
  // Sequence 1 now has a file, so the search steps on to 2, and the counter is left at the number
  // used.
  EXPECT_EQ(MakeNewPatientId(dir.Path()), MakeIdFromDate({today.day, today.month, today.year}, 2));
  EXPECT_EQ(PatientIdCounter(), 2);
}

}  // namespace
}  // namespace sfygox
