// What a caller hands the library cannot make it lose or misplace a record: a damaged file is repaired only
// by a save that keeps it beside, every value set is saved, paths are refused rather than cut, caller texts
// are read no further than their fields, names from outside stay in their folder, times before the start
// day are refused.
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

#include "caller.h"

namespace {

using namespace caller;

// The KVF layout: the wave index of 13-byte entries {state, WAVE offset, size, MARK offset}.
constexpr size_t kIndexAt = 15 + 289 + 8;
// One state byte and three 4-byte numbers make 13, so the MARK offset of an entry lies 9 bytes
// into it. The index starts at 15 + 289 + 8 = 312, which puts entry 2 at 312 + 26 = 338.
constexpr size_t kEntrySize = 13;

// Entries are 13 bytes apart, so their numbers are mostly unaligned; memcpy reads them without a
// misaligned access. The caller keeps at + 4 within the buffer.
int32_t GetI32(const Bytes& b, size_t at) {
  int32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
void PutI32(Bytes& b, size_t at, int32_t v) { std::memcpy(b.data() + at, &v, 4); }

// Returns byte positions in the file, not entry numbers, so a caller can add a field offset
// directly. All 1024 entries are scanned, the last at 312 + 1023 * 13 = 13611, so the buffer must
// reach past that byte.
std::vector<size_t> EntriesWithMarks(const Bytes& b) {
  std::vector<size_t> e;
  for (size_t n = 0; n < 1024; ++n)
    if (b[kIndexAt + n * kEntrySize] == 2) e.push_back(kIndexAt + n * kEntrySize);
  return e;
}

// Counts through the exports rather than the file's index, so the number tells how many rows can
// still reach their raw record. Rows are numbered from 1.
int WavesOf(int32_t h) {
  int n = 0;
  for (int32_t i = 1; i <= GetMeasCount(h); ++i) n += WaveExist(h, i) != 0;
  return n;
}

TEST(ExportFiles, ReadOnlyOpenComputesInMemoryAndWritesNothing) {
  TempDir dir;
  // A record with raw records and no extended values yet, kept read-only by its owner.
  const std::string path = dir.Copy(kSamples / kPressureAndEcg);
  // This drops every write bit, the owner's too; the check further down that owner_write is still
  // absent relies on it.
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const Bytes before = ReadBytes(path);
  const auto timeBefore = fs::last_write_time(path);

  const int32_t h = OpenKVFFileReadOnly(path.c_str());
  ASSERT_GT(h, 0);
  EXPECT_EQ(GetCurrentWizardState(), SFX_OK);
  EXPECT_EQ(ExtParamsCalculated(h), SFX_FALSE);
  EXPECT_EQ(CalcExtParams(h), SFX_TRUE);
  EXPECT_EQ(ExtParamsCalculated(h), SFX_TRUE) << "computed, in memory";
  EXPECT_EQ(EvaluateExam(h), SFX_TRUE);
  // Opened while h is still held, and after h has computed values, so it shows that neither the
  // open handle nor its in-memory results shut out a second reader.
  const int32_t reader = OpenKVFFileReadOnly(path.c_str());
  EXPECT_GT(reader, 0) << "another reader may read it meanwhile";
  EXPECT_EQ(UpdateKVFFile(h), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_FILE_SAVE_ERROR);
  // The second reader goes first, so that the refused write open below is caused with h as the
  // remaining reader.
  EXPECT_EQ(FreeKVFFile(reader), SFX_TRUE);
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::owner_write, fs::perms::none) << "its attributes kept";
  EXPECT_EQ(OpenKVFFile(path.c_str()), -1) << "a writer may not open it meanwhile";
  EXPECT_EQ(GetCurrentWizardState(), SFX_FILE_READ_ERROR);
  EXPECT_EQ(FreeKVFFile(h), SFX_TRUE);

  // Compared after both handles are freed, so a write made on closing would show up too.
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_EQ(fs::last_write_time(path), timeBefore) << "not even rewritten with the same bytes";
  // The folder held the copied record alone, so a count of 1 rules out a leftover temporary or
  // backup file, which the byte comparison would miss.
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.Path())) ++entries;
  EXPECT_EQ(entries, 1u) << "nothing written beside it";
}

TEST(ExportFiles, ADamagedFileIsRepairedOnlyBySaving) {
  TempDir dir;
  const std::string path = dir.Copy(kSamples / kWithEcgAndTones, "DMG00001.kvf");
  int waves = 0;
  {
    // Taken before the damage: the file counts as not repaired, and its number of reachable raw
    // records is the reference for every later check.
    OpenFile f(path);
    ASSERT_GT(f.h(), 0);
    EXPECT_FALSE(IsKVFFileRepaired(f.h()));
    waves = WavesOf(f.h());
  }
  // Two raw records' mark lists said to lie on one place.
  Bytes damaged = ReadBytes(path);
  const std::vector<size_t> marked = EntriesWithMarks(damaged);
  ASSERT_GE(marked.size(), 2u);
  // Copies the first entry's MARK offset over the second's, so two entries claim the same place.
  // Two entries of state 2 are needed for this, hence the check above.
  PutI32(damaged, marked[1] + 9, GetI32(damaged, marked[0] + 9));
  WriteBytes(path, damaged);

  {
    // A viewer that only reads the record is told it needs repairing; the repair stays in its memory.
    const int32_t h = OpenKVFFileReadOnly(path.c_str());
    ASSERT_GT(h, 0);
    EXPECT_EQ(IsKVFFileRepaired(h), SFX_TRUE);
    EXPECT_EQ(WavesOf(h), waves);
    EXPECT_EQ(UpdateKVFFile(h), SFX_FALSE);
    EXPECT_TRUE(FreeKVFFile(h));
    EXPECT_EQ(ReadBytes(path), damaged) << "nothing written";
  }
  {
    // The read-only pass left the damaged bytes in place, so this writable open meets the same
    // damage and has to repair it again.
    OpenFile f(path);
    ASSERT_GT(f.h(), 0);
    EXPECT_EQ(ReadBytes(path), damaged) << "opening writes nothing";
    EXPECT_EQ(IsKVFFileRepaired(f.h()), SFX_TRUE);
    EXPECT_EQ(GetCurrentWizardState(), SFX_OK);
    EXPECT_EQ(WavesOf(f.h()), waves) << "every raw record is reachable";
    // The save is what turns the in-memory repair into a file change: before it the flag is set
    // and the bytes are still the damaged ones, after it the flag is clear.
    ASSERT_TRUE(UpdateKVFFile(f.h()));
    EXPECT_FALSE(IsKVFFileRepaired(f.h())) << "the repair is in the file now";
  }
  // The kept copy takes the record's name with another extension: DMG00001.kvf leaves
  // DMG00001.damaged. It must equal the damaged bytes exactly, not the repaired ones.
  EXPECT_EQ(ReadBytes(dir.Path() / "DMG00001.damaged"), damaged) << "the file as it was, kept beside";
  // A fresh open reads the saved file, so a clear flag and the full wave count here prove that the
  // repair reached the disk and not just the earlier handle.
  OpenFile again(path);
  ASSERT_GT(again.h(), 0);
  EXPECT_FALSE(IsKVFFileRepaired(again.h()));
  EXPECT_EQ(WavesOf(again.h()), waves);
}

TEST(ExportRecords, AuscultatoryValuesSurviveASaveOfAFileWithoutExtendedRows) {
  TempDir dir;
  std::string path;
  // The sample is chosen by what it holds, not by name. The loop doesn't stop at a match, so the
  // last one that fits is used.
  for (const char* sample : {kReadingsOnly, kPressureOnly, kPressureAndEcg, kWithEcgAndTones}) {
    OpenFile f(dir.Copy(kSamples / sample));
    if (f.h() > 0 && !IsMeasCauseInFile(f.h())) path = (dir.Path() / sample).string();
  }
  ASSERT_FALSE(path.empty()) << "a sample without extended rows";
  // Declared outside the block because the reopened file is checked at the same row that was
  // changed.
  int32_t row = 0;
  {
    OpenFile f(path);
    MeasRec r;
    // Looks for the first row of type 1 with error 0. GetMeasRec sits in the condition because it
    // fills r, whose _ERR is tested right after it; the order of the three tests matters.
    for (row = 1; row <= GetMeasCount(f.h()); ++row)
      if (GetMeasType(f.h(), row) == 1 && GetMeasRec(f.h(), row, &r.rec) && r.rec._ERR == 0) break;
    ASSERT_TRUE(GetMeasRec(f.h(), row, &r.rec));
    r.rec._SYS_A = 131;
    r.rec._DIA_A = 84;
    ASSERT_TRUE(SetMeasRec(f.h(), row, &r.rec));
    ASSERT_TRUE(UpdateKVFFile(f.h()));
  }
  OpenFile back(path);
  MeasRec r;
  ASSERT_TRUE(GetMeasRec(back.h(), row, &r.rec));
  EXPECT_EQ(r.rec._SYS_A, 131);
  EXPECT_EQ(r.rec._DIA_A, 84);
}

TEST(ExportRecords, TimesBeforeTheStartDayAreRefused) {
  TempDir dir;
  OpenFile f(dir.Copy(kSamples / kPressureOnly));
  MeasRec r;
  ASSERT_TRUE(GetMeasRec(f.h(), 1, &r.rec));
  const int16_t time = r.rec._Time;
  // Covers the value next to the limit, one in between and the lowest an int16_t can hold. After
  // each refusal the row must still give its old time, so a refused record isn't partly stored.
  for (int16_t t : {int16_t{-1}, int16_t{-2000}, int16_t{-32768}}) {
    r.rec._Time = t;
    EXPECT_FALSE(SetMeasRec(f.h(), 1, &r.rec)) << t;
    EXPECT_EQ(GetCurrentWizardState(), SFX_INCORRECT_TIME);
    EXPECT_EQ(GetMeasTime(f.h(), 1), time);
  }
  r.rec._Time = 0;
  EXPECT_TRUE(SetMeasRec(f.h(), 1, &r.rec)) << "the start day's midnight is a time";
}

TEST(ExportRecords, RowTimesBeforeTheStartDayInAFileStillGiveHourlyValues) {
  // A damaged file may hold any time: every hour bucket stays one of the 24 hours of the clock.
  TempDir dir;
  const std::string path = dir.Copy(kSamples / kWithEcgAndTones);
  Bytes b = ReadBytes(path);
  // The parts add up to byte 14314, where 13312 is the whole wave index, 1024 * 13. Adding or
  // resizing anything ahead of the rows in the layout would move this.
  const size_t rows = kIndexAt + 13312 + 17 + 4 + 4 + 2 + 50 + 613;  // the exam object's reading rows
  for (size_t i = 0; i < 6; ++i) {
    // Gives -32768, -31768 and so on up to -27768, so six rows have times far below zero, with
    // different remainders when split into hours.
    const int16_t t = static_cast<int16_t>(-32768 + 1000 * static_cast<int>(i));
    // Rows are 45 bytes long with the time 2 bytes in, so the first is patched at 14316 and the
    // sixth at 14541.
    std::memcpy(b.data() + rows + i * 45 + 2, &t, 2);
  }
  WriteBytes(path, b);
  OpenFile f(path);
  ASSERT_GT(f.h(), 0);
  EvaluateExam(f.h());
  // The kinds beyond the six basic ones are computed on the spot from every reading's own time.
  int computed = 0;
  // A kind may answer 0 without failing the test. The sum only has to show that at least one kind
  // was really computed from the patched times.
  for (uint8_t kind = 7; kind <= 27; ++kind) {
    float cells[25] = {};
    computed += CalcHourAvg(f.h(), kind, cells) != 0;
  }
  EXPECT_GT(computed, 0);
}

// A text buffer of exactly its width without a zero byte, right before a page nothing may read.
class GuardedText {
 public:
  // The text ends exactly where the unreadable page begins. With 4096-byte pages and width 16 it
  // fills bytes 4080 to 4095, and reading a 17th character faults at once. The width must not
  // exceed one page.
  explicit GuardedText(size_t width, char fill = 'A') {
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    base_ = static_cast<char*>(::mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ::mprotect(base_ + page, page, PROT_NONE);
    size_ = 2 * page;
    text_ = base_ + page - width;
    std::memset(text_, fill, width);
  }
  // Unmaps both pages, the protected one included, which is why the full size is kept beside the
  // text pointer.
  ~GuardedText() { ::munmap(base_, size_); }
  // Each object owns its mapping; a copy would unmap the same pages a second time.
  GuardedText(const GuardedText&) = delete;
  GuardedText& operator=(const GuardedText&) = delete;
  char* get() const { return text_; }

 private:
  char* base_;
  char* text_;
  size_t size_;
};

TEST(ExportTexts, UnterminatedCallerTextsAreReadToTheirWidthOnly) {
  TempDir dir;
  OpenFile f(dir.Copy(kSamples / kWithEcgAndTones));
  ASSERT_GT(f.h(), 0);
  const int32_t h = f.h();
  int32_t reading = 1;
  while (GetMeasType(h, reading) != 1) ++reading;
  // One row per setter: set hands over unterminated texts, get reads the result back through the
  // matching getter, and expected is the text cut at the field's width. The lambdas capture by
  // reference, so the buffers must outlive the table.
  struct Case {
    const char* what;
    std::function<bool()> set;
    std::function<std::string()> get;
    std::string expected;
  };
  // Each buffer is as wide as the field it is passed for, so a correct read takes every character
  // and stops right at the guard page.
  GuardedText name(16), id(8), comment(25, 'c'), edit(2, 'e'), family(50, 'F'), first(50, 'N'), middle(50, 'M');
  GuardedText doctor(20, 'D');
  const Case cases[] = {
      {"SetPatientName", [&] { return SetPatientName(h, name.get()) != 0; },
       [&] {
         BPInfo i;
         GetMeasInfo(h, &i.rec);
         return std::string(i.rec._PatName);
       },
       std::string(16, 'A')},
      {"SetPatientId", [&] { return SetPatientId(h, id.get()) != 0; },
       [&] {
         BPInfo i;
         GetMeasInfo(h, &i.rec);
         return std::string(i.rec._PatID);
       },
       std::string(8, 'A')},
      {"EditMeasure", [&] { return EditMeasure(h, reading, edit.get(), comment.get()) != 0; },
       [&] {
         MeasRec r;
         GetMeasRec(h, reading, &r.rec);
         // Joining both fields with a bar lets one comparison check two texts and shows any
         // character that spilled from one into the other.
         return std::string(r.rec._Comment) + "|" + r.rec._EditStatus;
       },
       std::string(25, 'c') + "|ee"},
      {"SetMeasRec",
       [&] {
         MeasRec r;
         GetMeasRec(h, reading, &r.rec);
         // The record is filled first and only these two pointers are redirected, so the other
         // fields go back with the values the row already had.
         r.rec._Comment = comment.get();
         r.rec._EditStatus = edit.get();
         return SetMeasRec(h, reading, &r.rec) != 0;
       },
       [&] {
         MeasRec r;
         GetMeasRec(h, reading, &r.rec);
         return std::string(r.rec._Comment) + "|" + r.rec._EditStatus;
       },
       std::string(25, 'c') + "|ee"},
      {"SetFullPatientName",
       [&] {
         SfxFullPatientNameLib n{family.get(), first.get(), middle.get()};
         return SetFullPatientName(h, &n) != 0;
       },
       [&] {
         FullName n;
         GetFullPatientName(h, &n.rec);
         // Compares first letters only, which shows that the three names land in their own fields
         // and aren't swapped.
         return std::string(n.rec._FamilyName).substr(0, 1) + n.rec._FirstName[0] + n.rec._MiddleName[0];
       },
       "FNM"},
      {"SetPatData",
       [&] {
         PatData p;
         GetPatData(h, &p.rec);
         p.rec._Doctor = doctor.get();
         return SetPatData(h, &p.rec) != 0;
       },
       [&] {
         PatData p;
         GetPatData(h, &p.rec);
         return std::string(p.rec._Doctor);
       },
       std::string(20, 'D')},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(c.set()) << c.what;
    EXPECT_EQ(c.get(), c.expected) << c.what;
  }
  // A path field without its zero byte is refused: it names no file for certain.
  GuardedText path(SFX_PACKREC_FULLFILENAME_SIZE, 'p');
  SfxPackKVFFileRec pack{path.get()};
  EXPECT_FALSE(PackKVFFile(&pack));
  EXPECT_EQ(GetCurrentWizardState(), SFX_FILE_NOT_FOUND);
}

TEST(ExportPaths, APathThatDoesNotFitIsRefusedNotCut) {
  // A path of 272 characters whose first 255 name an existing record.
  TempDir dir;
  const std::string folder = dir.Path().string() + "/";
  // The run of k fills whatever the folder leaves: a folder text of 20 characters gets 231, and 20
  // + 231 + 4 = 255.
  const std::string existing = folder + std::string(255 - folder.size() - 4, 'k') + ".kvf";
  ASSERT_EQ(existing.size(), 255u);
  fs::copy_file(kSamples / kReadingsOnly, existing);
  const Bytes before = ReadBytes(existing);
  // Cut at 255, this path would name the real record, so a truncating call would succeed on the
  // wrong file instead of failing.
  std::string longer = existing + std::string(17, 'x');
  ASSERT_EQ(longer.size(), 272u);
  std::string exportFolder = folder;
  char newName[SFX_IMPORTREC_NEWNAME_SIZE] = "", idBuf[SFX_IMPORTREC_ID_SIZE] = "";
  // Failure values differ per export: opening answers -1, the others 0. The state is then expected
  // to be the same for all of them.
  struct Case {
    const char* what;
    std::function<int32_t()> call;
    int32_t failure;
  } cases[] = {
      {"OpenKVFFile", [&] { return OpenKVFFile(longer.c_str()); }, -1},
      {"PackKVFFile", [&] { SfxPackKVFFileRec r{longer.data()}; return int32_t{PackKVFFile(&r)}; }, 0},
      {"ExportData", [&] { SfxExportRec r{longer.data(), exportFolder.data(), 1, 0}; return int32_t{ExportData(&r)}; }, 0},
      {"ImportData",
       [&] {
         SfxImportRec r{longer.data(), exportFolder.data(), newName, idBuf, irKeepOldId, 0, 0};
         return int32_t{ImportData(&r)};
       },
       0},
      {"GetRptFileVersion", [&] { return int32_t{GetRptFileVersion(longer.c_str())}; }, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.call(), c.failure) << c.what;
    EXPECT_EQ(GetCurrentWizardState(), SFX_FILE_NOT_FOUND) << c.what;
  }
  EXPECT_EQ(ReadBytes(existing), before) << "the file of the first 255 characters is untouched";
  // The single entry is the record itself, so no packed, exported or imported file was left
  // behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1) << "nothing written";
  OpenFile f(existing);
  EXPECT_GT(f.h(), 0) << "a path of 255 characters is a path";
}

TEST(ExportExchange, TheGdtAnswerNameNeverLeavesTheExportFolder) {
  TempDir dir;
  fs::create_directory(dir.Path() / "export");
  std::string kvf = dir.Copy(kSamples / kReadingsOnly), folder = (dir.Path() / "export").string();
  SfxExportRec rec{kvf.data(), folder.data(), 1, 0};
  char a[8] = "", b[8] = "", c[8] = "", d[8] = "";
  SfxDataTransferTitleLib title{a, b, c, d};
  char num[11] = "", first[29] = "", sur[29] = "";
  SfxGDTPatDataLib patient{num, first, sur, 0.0, 0, 0, 0};
  // Tries a parent step, a subfolder, an absolute path and the two dot names; each must be refused
  // before a file is created.
  for (const char* name : {"../escaped.gdt", "sub/answer.gdt", "/tmp/answer.gdt", "..", "."}) {
    EXPECT_FALSE(ExportDataToGDT(&rec, name, &title, &patient)) << name;
    EXPECT_EQ(GetCurrentWizardState(), SFX_FILE_NOT_FOUND) << name;
  }
  EXPECT_FALSE(fs::exists(dir.Path() / "escaped.gdt"));
  // Checked before the accepted call below, which puts a file into this folder.
  EXPECT_TRUE(fs::is_empty(dir.Path() / "export"));
  // Blanks around a plain name are no reason to refuse it: the file appears as ANSWER.GDT without
  // them.
  EXPECT_TRUE(ExportDataToGDT(&rec, " ANSWER.GDT ", &title, &patient));
  EXPECT_TRUE(fs::exists(dir.Path() / "export" / "ANSWER.GDT"));
}

}  // namespace
