// Saves, packs, imports and the marks of the extended values' calculation that fail part way: a full disk at
// any write, a process killed at any write.
// The file the user keeps must afterwards be the old one or the whole new one, never a mix, and a failure
// must be told as one. The write path's fault seam makes the chosen write fail or end the process; the
// calls under test are those of the public header.
#include <sfygox/sfygox.h>

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "kvf/write_steps.h"
#include "process/ptt_library.h"
#include "sample_gen.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<char>;

class ScratchDir {
 public:
  ScratchDir() {
    std::string t = (fs::temp_directory_path() / "pulvo-saving-XXXXXX").string();
    path_ = ::mkdtemp(t.data());
  }
  ~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  // The names in the folder, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> n;
    for (const auto& e : fs::directory_iterator(path_)) n.push_back(e.path().filename().string());
    std::sort(n.begin(), n.end());
    return n;
  }

 private:
  fs::path path_;
};

Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const Bytes& b) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(b.data(), static_cast<std::streamsize>(b.size()));
}

// A short record with raw records, marks, extended rows, extended values and a conclusion.
const Bytes& Record() {
  static const Bytes bytes = [] {
    ScratchDir dir;
    pulvo::samplegen::TProfile p = pulvo::samplegen::ArchiveProfiles()[0];
    p.hours = 1;
    EXPECT_EQ(pulvo::samplegen::WriteSample(p, dir.File("r.kvf")), 0);
    return ReadBytes(dir.File("r.kvf"));
  }();
  return bytes;
}

constexpr const char kConclusion[] = "Nocturnal fall preserved; no further tests.";

// What a user's edit session changes before it saves.
void Edit(int32_t h) {
  ASSERT_TRUE(SetPatientName(h, "PETROV"));
  ASSERT_TRUE(SetResumeData(h, kConclusion));
  ASSERT_TRUE(AddEvent(h, static_cast<int16_t>(GetMeasTime(h, 2) + 1), 3, "walk"));
}

std::string Conclusion(int32_t h) {
  std::vector<char> buf(4096, '\0');
  GetResumeData(h, buf.data());
  return buf.data();
}

// Counts the write steps of one call when nothing fails.
long StepsOf(const std::function<void()>& call) {
  sfygox::ArmWriteFault(LONG_MAX, sfygox::TWriteFault::Fail);
  call();
  const long steps = sfygox::WriteStepsTaken();
  sfygox::DisarmWriteFault();
  return steps;
}

TEST(SaveOnAFullDisk, AnyFailedWriteKeepsTheFileTheEditsAndTheHandle) {
  ScratchDir dir;
  const std::string path = dir.File("rec.kvf");
  // The file a whole save writes, and the number of its writes.
  WriteBytes(path, Record());
  long steps = 0;
  Bytes saved;
  {
    const int32_t h = OpenKVFFile(path.c_str());
    ASSERT_GT(h, 0);
    Edit(h);
    steps = StepsOf([&] { EXPECT_TRUE(UpdateKVFFile(h)); });
    // The file that took the old one's place is held as the old one was: nobody else opens it.
    EXPECT_EQ(OpenKVFFile(path.c_str()), -1);
    EXPECT_EQ(GetCurrentWizardState(), SFX_FILE_READ_ERROR);
    FreeKVFFile(h);
    saved = ReadBytes(path);
  }
  ASSERT_GT(steps, 5);
  ASSERT_NE(saved, Record());

  for (long k = 1; k <= steps; ++k) {
    SCOPED_TRACE("the write that fails: " + std::to_string(k));
    WriteBytes(path, Record());
    const int32_t h = OpenKVFFile(path.c_str());
    ASSERT_GT(h, 0);
    Edit(h);
    sfygox::ArmWriteFault(k, sfygox::TWriteFault::Fail);
    EXPECT_FALSE(UpdateKVFFile(h));
    sfygox::DisarmWriteFault();
    EXPECT_EQ(GetCurrentWizardState(), SFX_FILE_SAVE_ERROR);
    EXPECT_TRUE(KVFDataChanged(h)) << "the edits are still to be saved";
    EXPECT_EQ(Conclusion(h), kConclusion) << "and still held";
    const bool replaced = ReadBytes(path) == saved;
    EXPECT_TRUE(replaced || ReadBytes(path) == Record()) << "the file is the old one or the whole new one";
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"rec.kvf"})) << "no work file is left";
    // The handle goes on: the next save writes everything.
    EXPECT_TRUE(UpdateKVFFile(h));
    EXPECT_FALSE(KVFDataChanged(h));
    EXPECT_TRUE(FreeKVFFile(h));
    EXPECT_EQ(ReadBytes(path), saved);
  }
}

// The outside analysis library's stand-in, so that the extended values' calculation has marks to store.
class WithAnalysisLibrary {
 public:
  WithAnalysisLibrary() { sfygox::ResetPttLibraryForTests(PULVO_PTT_STANDIN_DIR); }
  ~WithAnalysisLibrary() { sfygox::ResetPttLibraryForTests(""); }
};

// The calculation of the extended values writes the raw records' marks into the file, as a save writes
// it: a full disk at any of its writes leaves the old file byte for byte, and the failure is told.
TEST(CalcExtParamsOnAFullDisk, AnyFailedWriteKeepsTheOldFileAndIsTold) {
  WithAnalysisLibrary ptt;
  ScratchDir dir;
  const std::string path = dir.File("rec.kvf");
  WriteBytes(path, Record());
  long steps = 0;
  Bytes written;
  {
    const int32_t h = OpenKVFFile(path.c_str());
    ASSERT_GT(h, 0);
    steps = StepsOf([&] { EXPECT_TRUE(CalcExtParams(h)); });
    EXPECT_EQ(GetCurrentWizardState(), SFX_OK);
    EXPECT_EQ(OpenKVFFile(path.c_str()), -1) << "the new file is held as the old one was";
    EXPECT_TRUE(FreeKVFFile(h));
    written = ReadBytes(path);
  }
  ASSERT_GT(steps, 5);
  ASSERT_NE(written, Record()) << "the calculation stores marks";

  for (long k = 1; k <= steps; ++k) {
    SCOPED_TRACE("the write that fails: " + std::to_string(k));
    WriteBytes(path, Record());
    const int32_t h = OpenKVFFile(path.c_str());
    ASSERT_GT(h, 0);
    sfygox::ArmWriteFault(k, sfygox::TWriteFault::Fail);
    EXPECT_FALSE(CalcExtParams(h));
    sfygox::DisarmWriteFault();
    EXPECT_EQ(GetCurrentWizardState(), SFX_FILE_SAVE_ERROR);
    EXPECT_TRUE(ExtParamsCalculated(h)) << "the values are calculated all the same";
    // Only the folder's sync comes after the new file has taken the old one's place.
    const Bytes now = ReadBytes(path);
    if (k < steps) EXPECT_EQ(now, Record()) << "the old file, byte for byte";
    else EXPECT_TRUE(now == Record() || now == written);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"rec.kvf"})) << "no work file is left";
    // The handle goes on: the next calculation writes the marks.
    EXPECT_TRUE(CalcExtParams(h));
    EXPECT_TRUE(FreeKVFFile(h));
    EXPECT_EQ(ReadBytes(path), written);
  }
}

// The marks a failed calculation could not write wait with the open record: it counts as changed, and the
// next save writes the marks with the extended values, as a calculation that succeeded and a save do.
TEST(CalcExtParamsOnAFullDisk, TheMarksItCouldNotWriteGoInWithTheNextSave) {
  WithAnalysisLibrary ptt;
  ScratchDir dir;
  const std::string path = dir.File("rec.kvf");
  WriteBytes(path, Record());
  long steps = 0;
  Bytes whole;
  {
    const int32_t h = OpenKVFFile(path.c_str());
    ASSERT_GT(h, 0);
    steps = StepsOf([&] { EXPECT_TRUE(CalcExtParams(h)); });
    EXPECT_TRUE(UpdateKVFFile(h));
    EXPECT_TRUE(FreeKVFFile(h));
    whole = ReadBytes(path);
  }
  for (const long k : {1L, steps / 2, steps - 1}) {
    SCOPED_TRACE("the write that fails: " + std::to_string(k));
    WriteBytes(path, Record());
    const int32_t h = OpenKVFFile(path.c_str());
    ASSERT_GT(h, 0);
    EXPECT_FALSE(KVFDataChanged(h));
    sfygox::ArmWriteFault(k, sfygox::TWriteFault::Fail);
    EXPECT_FALSE(CalcExtParams(h));
    sfygox::DisarmWriteFault();
    EXPECT_TRUE(KVFDataChanged(h)) << "something waits to be saved";
    EXPECT_EQ(ReadBytes(path), Record());
    EXPECT_TRUE(UpdateKVFFile(h));
    EXPECT_FALSE(KVFDataChanged(h));
    EXPECT_TRUE(FreeKVFFile(h));
    EXPECT_EQ(ReadBytes(path), whole) << "the marks and the values, as a calculation that succeeded stores them";
  }
}

// One operation on the files of a folder, run in a child process that a write step may end.
struct Operation {
  const char* name;
  std::string target;                              // the file it writes (an import: the one file of "arc")
  std::function<void(const ScratchDir&)> prepare;  // the files before the operation
  std::function<bool(const ScratchDir&)> run;
};

std::vector<Operation> Operations() {
  auto copyRecord = [](const ScratchDir& d) { WriteBytes(d.File("rec.kvf"), Record()); };
  auto recordAndTable = [](const ScratchDir& d) {
    fs::create_directory(d.File("rpt"));
    WriteBytes(d.File("rpt/src.kvf"), Record());
    std::string kvf = d.File("rpt/src.kvf"), folder = d.File("rpt");
    SfxExportRec rec{kvf.data(), folder.data(), 1, 0};
    ASSERT_TRUE(ExportData(&rec));
    fs::remove(kvf);
    fs::create_directory(d.File("arc"));
  };
  return {
      {"save", "rec.kvf", copyRecord,
       [](const ScratchDir& d) {
         const int32_t h = OpenKVFFile(d.File("rec.kvf").c_str());
         if (h <= 0) return false;
         Edit(h);
         const bool ok = UpdateKVFFile(h);
         FreeKVFFile(h);
         return ok;
       }},
      {"pack", "rec.kvf", copyRecord,
       [](const ScratchDir& d) {
         std::string path = d.File("rec.kvf");
         SfxPackKVFFileRec rec{path.data()};
         return PackKVFFile(&rec) != 0;
       }},
      {"import", "", recordAndTable,
       [](const ScratchDir& d) {
         std::string file, folder = d.File("arc");
         for (const auto& e : fs::directory_iterator(d.File("rpt"))) file = e.path().string();
         char newName[SFX_IMPORTREC_NEWNAME_SIZE] = "", id[SFX_IMPORTREC_ID_SIZE] = "";
         SfxImportRec rec{file.data(), folder.data(), newName, id, irKeepOldId, 0, 0};
         return ImportData(&rec) != 0;
       }},
      {"extvalues", "rec.kvf", copyRecord,
       [](const ScratchDir& d) {
         WithAnalysisLibrary ptt;
         const int32_t h = OpenKVFFile(d.File("rec.kvf").c_str());
         if (h <= 0) return false;
         const bool ok = CalcExtParams(h);
         FreeKVFFile(h);
         return ok;
       }},
  };
}

// The name of the one file in a folder (the imported record's name is its patient's identifier).
std::string OnlyFile(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().string());
  return names.size() == 1 ? names[0] : std::string();
}

class KilledDuringAWrite : public ::testing::TestWithParam<int> {};

// Each operation of the table in a test of its own, so that they run side by side.
INSTANTIATE_TEST_SUITE_P(EveryOperation, KilledDuringAWrite, ::testing::Values(0, 1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(Operations()[static_cast<size_t>(info.param)].name);
                         });

TEST_P(KilledDuringAWrite, TheFileIsTheOldOneOrTheWholeNewOne) {
  const Operation op = Operations()[static_cast<size_t>(GetParam())];
  ScratchDir dir;
  const bool imports = std::string(op.name) == "import";
  auto target = [&] { return imports ? OnlyFile(dir.File("arc")) : dir.File(op.target); };
  // Before and after an operation that runs to its end.
  op.prepare(dir);
  const Bytes before = imports ? Bytes() : ReadBytes(target());
  ASSERT_TRUE(op.run(dir));
  const Bytes after = ReadBytes(target());
  const std::vector<std::string> namesAfter = dir.Names();

  bool finished = false;
  long kills = 0;
  for (long k = 1; !finished && k < 100000; ++k) {
    SCOPED_TRACE("killed at write " + std::to_string(k));
    fs::remove_all(dir.File("arc"));
    fs::remove_all(dir.File("rpt"));
    for (const std::string& n : dir.Names()) fs::remove(dir.File(n));
    op.prepare(dir);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      sfygox::ArmWriteFault(k, sfygox::TWriteFault::Exit);
      ::_exit(op.run(dir) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    finished = WEXITSTATUS(status) == 0;
    if (!finished) {
      ASSERT_EQ(WEXITSTATUS(status), sfygox::kWriteStepExitCode);
      ++kills;
    }

    const std::string t = target();
    if (finished || (!t.empty() && ReadBytes(t) == after)) {
      EXPECT_EQ(ReadBytes(t), after);
    } else if (imports) {
      EXPECT_TRUE(t.empty() || fs::path(t).extension() == ".tmp") << "no partial record under the name";
    } else {
      EXPECT_EQ(ReadBytes(t), before);
    }
    if (!imports) {
      // The next open takes the file and clears what the killed write left beside it.
      const int32_t h = OpenKVFFile(dir.File(op.target).c_str());
      EXPECT_GT(h, 0);
      EXPECT_TRUE(FreeKVFFile(h));
      EXPECT_EQ(dir.Names(), namesAfter);
    } else if (t.empty() || fs::path(t).extension() == ".tmp") {
      // An import that never finished is simply done again.
      EXPECT_TRUE(op.run(dir));
      EXPECT_EQ(ReadBytes(target()), after);
    }
  }
  EXPECT_TRUE(finished);
  EXPECT_GT(kills, 5) << "every write of the operation was a place to die";
}

TEST(ImportOnAFullDisk, AFailedImportLeavesNothingAndTheRetryWorks) {
  const Operation op = Operations()[2];
  ScratchDir dir;
  op.prepare(dir);
  const long steps = StepsOf([&] { EXPECT_TRUE(op.run(dir)); });
  const std::string made = OnlyFile(dir.File("arc"));
  ASSERT_FALSE(made.empty());
  const Bytes whole = ReadBytes(made);
  for (long k = 1; k <= steps; ++k) {
    SCOPED_TRACE("the write that fails: " + std::to_string(k));
    fs::remove(made);
    sfygox::ArmWriteFault(k, sfygox::TWriteFault::Fail);
    const bool ok = op.run(dir);
    sfygox::DisarmWriteFault();
    if (ok) {
      // Only the folder's sync failed: the record is whole and in place.
      EXPECT_EQ(ReadBytes(made), whole);
      continue;
    }
    EXPECT_EQ(GetCurrentWizardState(), 32);
    EXPECT_TRUE(fs::is_empty(dir.File("arc"))) << "nothing is left of the failed import";
    EXPECT_TRUE(op.run(dir)) << "and the retry finds no file in its way";
    EXPECT_EQ(ReadBytes(made), whole);
  }
}

}  // namespace
