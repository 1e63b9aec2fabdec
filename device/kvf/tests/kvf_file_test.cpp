// The KVF container: its layout, a file holding every chunk written and read back, the answers of
// the raw-record store, refused files, packing, exclusive use.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "kvf/byte_order.h"
#include "kvf/exam_data.h"
#include "kvf/ext_param_table.h"
#include "kvf/kvf_file.h"
#include "kvf/resume_text.h"
#include "kvf/write_steps.h"
#include "kvf_test_util.h"
#include "util/tests/without_file_privileges.h"
#include "process/ed_mark_list.h"
#include "process/mark_building.h"
#include "process/meas_process.h"

namespace sfygox {
namespace {

// The number of marks this analysis builds for a raw record from its steps and peaks (0 without either).
uint16_t BuiltMarkCount(TMeasProcess& p) {
  // A record that lacks the steps or peaks gives no list, which counts as 0. The tests compare a
  // loaded record's mark count with this one, so they hold whatever number of marks the analysis
  // builds.
  const auto built = CreateMarksFromProcess(p);
  return built ? built->count : 0;
}

using namespace pulvo::samplegen;
using testing::ReadFileBytes;
using testing::TScratchDir;
using testing::WriteFileBytes;

// The file head takes 15 bytes: nine of magic, a two-byte version at 9 and a four-byte field at
// 11. INFO follows at 15 and ETBL directly after it.
constexpr size_t kEtblAt = 15 + kInfoChunkSize;  // 304
// 304 bytes up to ETBL, 8 for its tag and length, then the 13333 bytes that its length field
// counts: 304 + 8 + 13333 = 13645.
constexpr size_t kNewFileSize = 13645;

// Checks the bytes of a file that was only created. The object is closed in the inner scope first,
// so the bytes read are those of the finished file.
TEST(KVFLayout, NewFileIsItsHeadInfoAndEmptyWaveIndex) {
  TScratchDir dir;
  const std::string path = dir.File("new.kvf");
  TMonInfo info = MonitorInfo(TModel::PressureOnly);
  PutU16(info, kMiCapacity, 512);  // a new file always has room for 1024 raw records
  {
    auto f = TKVFFile::Init(path, info, TKVFMode::Create);
    ASSERT_EQ(f->Code(), kvfOk);
    // 1024 entries of 13 bytes make 13312. A table of 512 entries would give 6656.
    EXPECT_EQ(f->WaveTableSize(), 13312u);
    EXPECT_FALSE(f->HasExam());
  }
  auto b = ReadFileBytes(path);
  ASSERT_EQ(b.size(), kNewFileSize);
  EXPECT_EQ(std::memcmp(b.data(), "PULVODATA", 9), 0);
  EXPECT_EQ(GetU16(b, 9), 2);
  EXPECT_EQ(GetU32(b, 11), 0u);
  EXPECT_EQ(std::memcmp(b.data() + 15, "INFO", 4), 0);
  // This stored length is not the distance to the next chunk: ETBL begins 289 bytes after the INFO
  // tag, at 304. Code that walks the file by this field would miss ETBL.
  EXPECT_EQ(GetU32(b, 19), 376u);
  // The INFO payload starts at 23 and the monitor information 50 bytes into it. The 1024 here
  // replaces the 512 that was passed to Init.
  EXPECT_EQ(GetU16(b, 23 + 50 + kMiCapacity), 1024);
  EXPECT_EQ(std::memcmp(b.data() + kEtblAt, "ETBL", 4), 0);
  // The length leaves out the chunk's own tag and length: 13312 bytes of entries and 21 bytes
  // after them make 13333.
  EXPECT_EQ(GetU32(b, kEtblAt + 4), 13333u);
  EXPECT_EQ(GetU32(b, kNewFileSize - 4), 0u);
}

// Follows the offsets of the first exam written to a new file. The object starts where the new
// file ended, its four-byte id first, and the extension directory and the settings chunk come
// after it without gaps.
TEST(KVFLayout, ExamObjectFollowsTheWaveIndex) {
  TScratchDir dir;
  const std::string path = dir.File("exam.kvf");
  auto f = TKVFFile::Init(path, MonitorInfo(TModel::PressureOnly), TKVFMode::Create);
  TExamData exam;
  ASSERT_EQ(f->WriteExam(exam), kvfOk);
  EXPECT_EQ(f->ExamPosition(), static_cast<int64_t>(kNewFileSize));
  // The extension directory comes right after the 5001 object: its payload is 46795 bytes.
  EXPECT_EQ(f->ChunkDir().extDir, static_cast<int32_t>(kNewFileSize + 4 + 46795));
  // With the numbers of this file the directory is at 13645 + 4 + 46795 = 60444, and the settings
  // chunk starts kExtDirSize bytes later.
  EXPECT_EQ(f->ChunkDir().examSettings, f->ChunkDir().extDir + static_cast<int32_t>(kExtDirSize));
  EXPECT_TRUE(f->HasExam());
  f.reset();
  auto b = ReadFileBytes(path);
  EXPECT_EQ(GetU32(b, kNewFileSize), kStreamExamData);
}

// A file with every chunk, written through the library.
struct TFullFile {
  // The exam as the last Update wrote it, with the values that were changed after it was built.
  std::unique_ptr<TExamData> exam;
  // One record for each error-free reading, in row order. Here marks is never null: an empty list
  // stands for a record that was stored without marks.
  std::vector<std::unique_ptr<TMeasProcess>> waves;
  TRevInfo rev{};
};

// Writes the exam first, then the revision record, the raw records and their marks, and ends with
// an Update that brings in the extended values. The file is closed on return, since f goes out of
// scope, so the caller can open it again.
TFullFile WriteFullFile(const std::string& path) {
  TFullFile full;
  TProfile p = testing::ShortProfile(4);
  const TMonInfo info = MonitorInfo(p.model);
  auto f = TKVFFile::Init(path, info, TKVFMode::Create);
  EXPECT_EQ(f->Code(), kvfOk);
  full.exam = BuildExam(p);
  TExamData& e = *full.exam;
  e.cutoffLow[0] = 75;
  e.cutoffHigh[4] = 170;
  e.dubletProc = 0;
  e.adaptPeriod = 2;
  e.aortaLen = 48;
  e.ecgChannel = 2;
  e.testCorrEnabled = 1;
  e.SetParamBound(4, 1, kAreaDay, 4, 145);
  e.addInfo.Assign("Rest|Anna|Maria|");
  e.resume->SetText("Normal circadian profile.");
  EXPECT_EQ(f->WriteExam(e), kvfOk);
  full.rev[0] = 1;
  full.rev[1] = 3;
  std::memcpy(full.rev.data() + 2, "V21", 3);
  EXPECT_EQ(f->WriteRevInfo(full.rev), kvfOk);
  for (int i = 1; i <= e.RowCount(); ++i) {
    const TReadingRow& r = e.Row(i);
    // Skipped rows and readings with an error get no raw record, so there are fewer waves than
    // rows and their count has to be passed to the outside reader separately.
    if (!r.IsReading() || r.error) continue;
    // The last argument asks for marks, here for odd reading numbers only. The file then holds
    // both kinds of index entry: state 2 with marks and state 1 without.
    auto w = BuildRawRecord(info, r, p.seed, r.number % 2 == 1);
    EXPECT_EQ(f->StoreWave(*w), kvfOk);
    if (w->marks) {
      EXPECT_EQ(f->StoreMarks(*w), kvfOk);
    } else {
      // This list exists in memory only and is not stored. The test that reads the file back uses
      // orig->marks->count without a null check, and a count of 0 tells it that the marks were not
      // stored.
      w->marks = std::make_unique<TEdMarkList>();
    }
    full.waves.push_back(std::move(w));
  }
  // The table is made only after WriteExam, so the Update below has to add its chunk to a file
  // that already exists. It has one cell for each trial.
  e.extParams = std::make_unique<TExtParamTable>(static_cast<uint16_t>(e.header.trials));
  e.extParams->CreateSlot(2);
  e.extParams->CreateSlot(12);
  e.extParams->SetValue(2, 1, 141);
  e.extParams->SetValue(12, 3, -7);
  e.analysisStamp = AnalysisVersionStamp();
  EXPECT_EQ(f->Update(e), kvfOk);
  return full;
}

// Compares a reopened file with the objects it was written from, first through the library and
// then through a separate reader run as its own program. A mistake that the library's writer and
// reader share would pass the first half but not the second.
TEST(KVFRoundTrip, EveryChunkIsReadBackEqual) {
  TScratchDir dir;
  const std::string path = dir.File("full.kvf");
  TFullFile w = WriteFullFile(path);

  // Starts at a value other than kvfOk, so the check below passes only if the open really sets the
  // code.
  uint8_t code = 0xFF;
  auto f = OpenKVFFileObject(path, code);
  ASSERT_EQ(code, kvfOk);
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->CheckMarks());
  auto e = f->ReadExam();
  ASSERT_TRUE(e);
  const TExamData& a = *w.exam;
  EXPECT_EQ(e->header.patId.Text(), a.header.patId.Text());
  EXPECT_EQ(e->header.rows[kRowMorning], a.header.rows[kRowMorning]);
  EXPECT_EQ(e->patient, a.patient);
  EXPECT_EQ(e->AddInfoText(), "Rest|Anna|Maria|");
  ASSERT_EQ(e->RowCount(), a.RowCount());
  for (int i = 1; i <= a.RowCount(); ++i) {
    EXPECT_EQ(e->Row(i), a.Row(i)) << i;
    EXPECT_EQ(e->ExtRow(i), a.ExtRow(i)) << i;
  }
  EXPECT_TRUE(e->extRowsPresent);
  EXPECT_EQ(e->testPairs, a.testPairs);
  EXPECT_EQ(e->cutoffLow[0], 75);
  EXPECT_EQ(e->cutoffHigh[4], 170);
  EXPECT_EQ(e->dubletProc, 0);
  EXPECT_EQ(e->adaptPeriod, 2);
  EXPECT_EQ(e->aortaLen, 48);
  EXPECT_EQ(e->ecgChannel, 2);
  EXPECT_EQ(e->testCorrEnabled, 1);
  EXPECT_EQ(e->rawBits, 1);
  EXPECT_EQ(e->GetParamBound(4, 1, kAreaDay, 4), 145);
  // WriteFullFile does not set this bound. Reading 70 here shows that the 145 stored for another
  // one did not land on it.
  EXPECT_EQ(e->GetParamBound(4, 2, kAreaNight, 3), 70);
  EXPECT_FALSE(e->IsChanged());
  EXPECT_TRUE(e->hasWaves);
  EXPECT_TRUE(e->hasECG);
  ASSERT_TRUE(e->resume);
  EXPECT_EQ(e->resume->Text(), "Normal circadian profile.");
  ASSERT_TRUE(e->extParams);
  int16_t v = 0;
  EXPECT_TRUE(e->extParams->HasParam(2));
  EXPECT_FALSE(e->extParams->HasParam(4));
  EXPECT_TRUE(e->extParams->GetValue(2, 1, v));
  EXPECT_EQ(v, 141);
  EXPECT_EQ(e->extParams->IsPresent(12, 3), 1);
  EXPECT_EQ(e->extParams->IsPresent(12, 2), 0);
  e->extParams->GetValue(12, 3, v);
  EXPECT_EQ(v, -7);
  EXPECT_EQ(e->extParams->slots[12].presentCount, 1);

  // The optional parts are read by calls of their own: ReadExam does not hand back the revision
  // record or the raw records.
  auto rev = f->ReadRevInfo();
  ASSERT_TRUE(rev);
  EXPECT_EQ(*rev, w.rev);
  for (const auto& orig : w.waves) {
    ASSERT_TRUE(f->WaveStored(orig->readingNumber));
    auto p = f->LoadWave(orig->readingNumber);
    ASSERT_TRUE(p) << orig->readingNumber;
    EXPECT_EQ(p->block, orig->block);
    EXPECT_EQ(p->header, orig->header);
    EXPECT_EQ(p->desc, orig->desc);
    // Arrays are numbered from 1 while data is indexed from 0, hence a - 1. Inside this loop a is
    // the array number and hides the exam reference of the same name.
    for (int a = 1; a <= orig->NumOfArrays(); ++a) {
      // A record built for the monitor has buffers of its whole capacity; the stored part is equal.
      const size_t n = static_cast<size_t>(orig->ArrayByteSize(a));
      ASSERT_EQ(p->data[a - 1].size(), n);
      EXPECT_TRUE(std::equal(p->data[a - 1].begin(), p->data[a - 1].end(), orig->data[a - 1].begin())) << a;
    }
    EXPECT_EQ(p->NumOfSamples(), orig->NumOfSamples());
    ASSERT_TRUE(p->marks);
    // The list keeps a plain pointer to its record. After a load it must point to the new object,
    // not to the one the marks were first made for.
    EXPECT_EQ(p->marks->process, p.get());
    // Stored marks come back; a record stored without them gets them built from its steps and peaks.
    EXPECT_EQ(p->marks->count, orig->marks->count ? orig->marks->count : BuiltMarkCount(*p));
    // State 1 means that only the raw record is stored, state 2 that its marks are stored too.
    // Marks that were built during the load leave the state at 1.
    EXPECT_EQ(f->WaveEntry(orig->readingNumber).state, orig->marks->count ? 2 : 1);
  }
  // The outside reader opens the file by its path, so this object lets go of it first.
  f.reset();

  // The arguments are quoted for a shell: spaces in the conclusion are escaped, and the text with
  // bars stands in single quotes because a bare bar would start a pipe.
  std::string args = "--expect " + path + " rows=" + std::to_string(a.RowCount()) +
                     " readings=" + std::to_string(a.header.trials) + " waves=" + std::to_string(w.waves.size()) +
                     " resume=Normal\\ circadian\\ profile. revision=V21 measuresext=1 aorta=48 ecg_channel=2" +
                     " bound_sys_day_h=145 addinfo='Rest|Anna|Maria|' extparams_cells=" +
                     std::to_string(a.header.trials) + " extparams_slots=2,12 rwtt_first=141";
  int rc = testing::RunIndependentReader(args);
  // Python comes with the project's packages: without it the check is skipped on a developer's machine only.
  if (rc < 0) {
    // In a CI run a missing interpreter is a failure, so this half of the test cannot drop out
    // unnoticed. The null check comes first because a string must not be built from a null
    // pointer.
    const char* ci = std::getenv("CI");
    if (ci != nullptr && std::string(ci) == "true") FAIL() << "no Python interpreter for the independent reader";
    GTEST_SKIP() << "no Python interpreter for the independent reader";
  }
  EXPECT_EQ(rc, 0);
}

// Update writes over chunks that have a place in the file and appends only those that have none.
// The test changes existing chunks, then adds a conclusion, then changes that conclusion, and
// compares the file size after each step.
TEST(KVFRoundTrip, UpdateKeepsTheSizeUnlessAChunkIsNew) {
  TScratchDir dir;
  const std::string path = dir.File("update.kvf");
  auto f = TKVFFile::Init(path, MonitorInfo(TModel::PressureOnly), TKVFMode::Create);
  auto e = BuildExam(testing::ShortProfile());
  // Both optional parts are left out of the first write. The only growth measured later is then
  // that of the conclusion's chunk.
  e->resume.reset();
  e->extRowsPresent = false;
  ASSERT_EQ(f->WriteExam(*e), kvfOk);
  const int64_t size = f->FileSize();
  e->Row(1).comment.Assign("edited");
  e->cutoffLow[1] = 25;
  ASSERT_EQ(f->Update(*e), kvfOk);
  EXPECT_EQ(f->FileSize(), size);
  e->resume = std::make_unique<TResumeText>();
  e->resume->SetText("first conclusion");
  ASSERT_EQ(f->Update(*e), kvfOk);
  const int64_t withResume = f->FileSize();
  // The chunk adds 8212 bytes whatever the length of the text: 14 ahead of the length word, 2 for
  // that word, two areas of 4096 and 4 at the end. A shorter or longer conclusion therefore fits
  // the same place.
  EXPECT_EQ(withResume, size + 6 + 4 + 4 + 2 + 4096 + 4096 + 4);
  e->resume->SetText("second");
  ASSERT_EQ(f->Update(*e), kvfOk);
  EXPECT_EQ(f->FileSize(), withResume);
  f.reset();
  uint8_t code;
  auto g = OpenKVFFileObject(path, code);
  auto back = g->ReadExam();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->resume->Text(), "second");
  EXPECT_EQ(back->Row(1).comment.Text(), "edited");
  EXPECT_EQ(back->cutoffLow[1], 25);
}

TEST(KVFRoundTrip, AnExamWithoutPatientIdentifierIsReadBack) {
  // A monitor programmed without a patient identifier still gives a record that can be opened again.
  TScratchDir dir;
  const std::string path = dir.File("noid.kvf");
  auto e = BuildExam(testing::ShortProfile());
  e->header.patId.Assign("");
  {
    auto f = TKVFFile::Init(path, MonitorInfo(TModel::PressureOnly), TKVFMode::Create);
    ASSERT_EQ(f->WriteExam(*e), kvfOk);
    // Whether a file holds an exam must not depend on the identifier having text. Otherwise the
    // Update below and the later open would treat this file as one without an exam.
    EXPECT_TRUE(f->HasExam());
    e->Row(1).comment.Assign("edited");
    EXPECT_EQ(f->Update(*e), kvfOk);
  }
  uint8_t code;
  auto f = OpenKVFFileObject(path, code);
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->HasExam());
  auto back = f->ReadExam();
  ASSERT_TRUE(back) << int{f->Code()};
  EXPECT_EQ(back->RowCount(), e->RowCount());
  EXPECT_EQ(back->Row(1).comment.Text(), "edited");
}

// Goes through the answers of StoreWave, StoreMarks and LoadWave. After each refused store of a
// repeated reading or a bad number the file size is compared, because a refusal must come before
// anything is appended.
TEST(KVFRawRecords, StoreAnswers) {
  TScratchDir dir;
  const std::string path = dir.File("waves.kvf");
  const TMonInfo info = MonitorInfo(TModel::PressureOnly);
  auto f = TKVFFile::Init(path, info, TKVFMode::Create);
  auto e = BuildExam(testing::ShortProfile());
  ASSERT_EQ(f->WriteExam(*e), kvfOk);
  TReadingRow r = e->Row(2);
  // The row gets number 5, and with it index entry 5, which the aliasing cases below rely on.
  r.number = 5;
  auto w = BuildRawRecord(info, r, 1, false);
  ASSERT_EQ(f->StoreWave(*w), kvfOk);
  const int64_t size = f->FileSize();
  EXPECT_EQ(f->StoreWave(*w), kvfWaveStored);  // a second store of the same reading
  EXPECT_EQ(f->FileSize(), size);

  // Valid numbers run from 1 to the capacity of 1024. The two large cases would meet an existing
  // entry if numbers were reduced by the capacity: 1025 - 1024 = 1, and 2053 - 2 * 1024 = 5, the
  // entry already in use.
  struct Case {
    int number;
    uint8_t code;
    const char* why;
  } cases[] = {
      {0, kvfBadNumber, "no entry 0"},
      {1025, kvfBadNumber, "would alias entry 1"},
      {2048 + 5, kvfBadNumber, "would alias entry 5"},
      {-3, kvfBadNumber, "negative"},
  };
  for (const Case& c : cases) {
    w->readingNumber = static_cast<int16_t>(c.number);
    EXPECT_EQ(f->StoreWave(*w), c.code) << c.why;
    EXPECT_EQ(f->FileSize(), size) << c.why;
  }
  // 6 is a valid and free number, so the refusal can come only from the sample count, which is one
  // above the record's own capacity.
  w->readingNumber = 6;
  w->samplesPerArray = static_cast<uint16_t>(w->header.capacity + 1);
  EXPECT_EQ(f->StoreWave(*w), kvfNotKVF);  // fails its own consistency check
  // Marks need a stored raw record to belong to. The store for reading 6 was refused, so its entry
  // is still empty.
  EXPECT_EQ(f->StoreMarks(*w), kvfNoWave);

  EXPECT_TRUE(f->WaveStored(5));
  // 1024 is the last valid number. Its entry exists but is empty, so the answer is the one for a
  // missing record, not the one for a bad number.
  EXPECT_FALSE(f->WaveStored(1024));
  EXPECT_FALSE(f->LoadWave(1024));
  EXPECT_EQ(f->Code(), kvfNoWave);
  EXPECT_FALSE(f->LoadWave(7));
  EXPECT_EQ(f->Code(), kvfNoWave);
  auto back = f->LoadWave(5);
  ASSERT_TRUE(back);
  ASSERT_TRUE(back->marks);
  // A WAVE without MARK gets its list built from its steps and peaks.
  EXPECT_GT(back->marks->count, 0);
  EXPECT_EQ(back->marks->count, BuiltMarkCount(*back));
  EXPECT_EQ(back->marks->process, back.get());
  EXPECT_EQ(f->WaveEntry(5).state, 1) << "reading stores nothing";
}

// A second StoreMarks for the same reading writes over the first at the same offset. Whether the
// stored list is then used depends on the analysis stamp in its property mark.
TEST(KVFRawRecords, MarksAreRewrittenInPlaceAndForeignMarksDropped) {
  TScratchDir dir;
  const std::string path = dir.File("marks.kvf");
  const TMonInfo info = MonitorInfo(TModel::PressureEcg);
  auto f = TKVFFile::Init(path, info, TKVFMode::Create);
  auto e = BuildExam(testing::ShortProfile());
  ASSERT_EQ(f->WriteExam(*e), kvfOk);
  auto w = BuildRawRecord(info, e->Row(2), 1, true);
  w->readingNumber = 1;
  ASSERT_EQ(f->StoreWave(*w), kvfOk);
  ASSERT_EQ(f->StoreMarks(*w), kvfOk);
  const int64_t size = f->FileSize();
  const int32_t markAt = f->WaveEntry(1).markOffset;
  // The flag marks this list as the stored one: it comes back as 1 when the stored marks are used
  // and as 0 when they are built again.
  w->marks->evaluated = 1;
  ASSERT_EQ(f->StoreMarks(*w), kvfOk);
  EXPECT_EQ(f->FileSize(), size);
  EXPECT_EQ(f->WaveEntry(1).markOffset, markAt);
  EXPECT_EQ(f->LoadWave(1)->marks->evaluated, 1);

  // Marks of another analysis (a different stamp in the property mark) are computed again, from the
  // record's steps and peaks, as this analysis builds them.
  for (size_t i = 0; i < w->marks->count; ++i)
    if (w->marks->marks[i].Kind() == mtProperty) w->marks->marks[i].SetStamp(12345);
  ASSERT_EQ(f->StoreMarks(*w), kvfOk);
  auto back = f->LoadWave(1);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->marks->count, BuiltMarkCount(*back));
  // The 1 that was stored is gone, so the list was rebuilt as a whole and did not merely get a new
  // stamp.
  EXPECT_EQ(back->marks->evaluated, 0);
  uint8_t channel = 0;
  int32_t stamp = 0;
  ASSERT_TRUE(back->marks->GetPttMark(channel, stamp));
  EXPECT_EQ(stamp, AnalysisVersionStamp());
}

// Each case damages one thing in a fresh copy of the same good file. The code separates a file
// that ends too early (kvfStreamError), one of another version (kvfBadVersion) and one whose
// contents contradict the layout (kvfNotKVF).
TEST(KVFOpen, RefusedFiles) {
  TScratchDir dir;
  const std::string good = dir.File("good.kvf");
  {
    auto f = TKVFFile::Init(good, MonitorInfo(TModel::PressureOnly), TKVFMode::Create);
    TExamData e;
    ASSERT_EQ(f->WriteExam(e), kvfOk);
  }
  const auto bytes = ReadFileBytes(good);
  // The cuts are chosen by the layout: 100 bytes end inside INFO, which runs from 15 to 304, and
  // 5000 end inside the index, which starts at 312. A capacity of 512 is valid by itself but needs
  // an ETBL length of 6677, not 13333.
  struct Case {
    const char* why;
    void (*patch)(std::vector<uint8_t>&);
    uint8_t code;
  } cases[] = {
      {"version 1", [](std::vector<uint8_t>& b) { PutU16(b, 9, 1); }, kvfBadVersion},
      {"a different magic", [](std::vector<uint8_t>& b) { b[0] = 'X'; }, kvfNotKVF},
      {"INFO tag wrong", [](std::vector<uint8_t>& b) { b[15] = 'I' + 1; }, kvfNotKVF},
      {"capacity above 1024", [](std::vector<uint8_t>& b) { PutU16(b, 23 + 50 + kMiCapacity, 2048); }, kvfNotKVF},
      {"ETBL length wrong", [](std::vector<uint8_t>& b) { PutU32(b, kEtblAt + 4, 13334); }, kvfNotKVF},
      {"capacity 512 with a 1024 index", [](std::vector<uint8_t>& b) { PutU16(b, 23 + 50 + kMiCapacity, 512); },
       kvfNotKVF},
      {"cut inside the head", [](std::vector<uint8_t>& b) { b.resize(100); }, kvfStreamError},
      {"cut inside the wave index", [](std::vector<uint8_t>& b) { b.resize(5000); }, kvfStreamError},
      {"empty", [](std::vector<uint8_t>& b) { b.clear(); }, kvfStreamError},
  };
  for (const Case& c : cases) {
    auto b = bytes;
    c.patch(b);
    const std::string path = dir.File("bad.kvf");
    WriteFileBytes(path, b);
    uint8_t code = 0;
    EXPECT_FALSE(OpenKVFFileObject(path, code)) << c.why;
    EXPECT_EQ(code, c.code) << c.why;
    EXPECT_EQ(ReadFileBytes(path), b) << c.why << ": a refused file is left as it was";
  }
  // A missing file gives the same code as one that is cut short, and opening it does not create it
  // anew as a usable file.
  uint8_t code = 0;
  EXPECT_FALSE(OpenKVFFileObject(dir.File("missing.kvf"), code));
  EXPECT_EQ(code, kvfStreamError);
}

// A variant out of range is repaired to 0 on opening and does not make the file refused. The same
// file has neither exam nor revision record, so it also shows that these reads return nothing and
// leave their reason in Code().
TEST(KVFOpen, VariantAboveThreeIsReset) {
  TScratchDir dir;
  const std::string path = dir.File("variant.kvf");
  TMonInfo info = MonitorInfo(TModel::PressureOnly);
  PutU16(info, kMiVariant, 7);
  { auto f = TKVFFile::Init(path, info, TKVFMode::Create); }
  // For an open the monitor information argument is left empty: what MonInfo() returns afterwards
  // comes from the file.
  auto f = TKVFFile::Init(path, {}, TKVFMode::Open);
  ASSERT_EQ(f->Code(), kvfOk);
  EXPECT_EQ(GetU16(f->MonInfo(), kMiVariant), 0);
  EXPECT_FALSE(f->HasExam());
  EXPECT_FALSE(f->ReadExam());
  EXPECT_EQ(f->Code(), kvfNoExam);
  EXPECT_FALSE(f->ReadRevInfo());
  EXPECT_EQ(f->Code(), kvfNoRevInfo);
}

// While one object holds the file, both opening it and creating over it fail. The two calls report
// this differently: OpenKVFFileObject returns null and sets the code, while Init still returns an
// object whose Code() must be asked.
TEST(KVFOpen, AFileIsUsedByOneWriterAtATime) {
  TScratchDir dir;
  const std::string path = dir.File("locked.kvf");
  auto f = TKVFFile::Init(path, MonitorInfo(TModel::PressureOnly), TKVFMode::Create);
  TExamData e;
  ASSERT_EQ(f->WriteExam(e), kvfOk);
  uint8_t code = 0;
  EXPECT_FALSE(OpenKVFFileObject(path, code));
  EXPECT_EQ(code, kvfStreamError);
  // Creating over a file in use neither succeeds nor empties it.
  const int64_t size = f->FileSize();
  auto again = TKVFFile::Init(path, MonitorInfo(TModel::PressureOnly), TKVFMode::Create);
  EXPECT_EQ(again->Code(), kvfStreamError);
  // Creating normally starts from an empty file, so the file must be held before it is emptied. An
  // unchanged size shows that the order was kept.
  EXPECT_EQ(f->FileSize(), size);
  again.reset();
  f.reset();
  auto g = OpenKVFFileObject(path, code);
  EXPECT_TRUE(g);
  EXPECT_EQ(code, kvfOk);
}

// The attribute may be changed only once the file is held for writing. The test asks for the mode
// after each attempt: a query, a refused open, an open for reading and at last a successful open
// for writing.
TEST(KVFOpen, ReadOnlyAttributeIsClearedByAnOpenForWritingThatHoldsTheFile) {
  TScratchDir dir;
  const std::string path = dir.File("ro.kvf");
  { auto f = TKVFFile::Init(path, MonitorInfo(TModel::PressureOnly), TKVFMode::Create); }
  ::chmod(path.c_str(), 0444);
  auto modeOf = [&] {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
  };
  EXPECT_FALSE(KVFOnReadOnlyMedium(path));
  EXPECT_EQ(modeOf(), 0444u) << "asking about the medium changes nothing";
  // A process with root's privileges can write to a 0444 file whatever its mode bits say, so the
  // steps below would prove nothing for it. The guard stays in force to the end of the test.
  testing::TWithoutFilePrivileges ordinary;
  ASSERT_TRUE(ordinary.Bound());
  {
    // Another program reads it: the open for writing is refused, and the file keeps its attribute.
    auto reader = TKVFStream::OpenFile(path, TStreamOpen::ReadOnly);
    ASSERT_TRUE(reader->Ok());
    auto refused = TKVFFile::Init(path, {}, TKVFMode::Open);
    EXPECT_EQ(refused->Code(), kvfStreamError);
    EXPECT_EQ(modeOf(), 0444u) << "a refused open changes nothing";
    auto readOnly = TKVFFile::Init(path, {}, TKVFMode::ReadOnly);
    EXPECT_EQ(readOnly->Code(), kvfOk);
    EXPECT_EQ(modeOf(), 0444u) << "nor does an open for reading";
  }
  // The reader and both other objects went away with the scope above, so nothing holds the file
  // now and the open can succeed.
  auto f = TKVFFile::Init(path, {}, TKVFMode::Open);
  EXPECT_EQ(f->Code(), kvfOk);
  EXPECT_FALSE(f->ReadOnly());
  EXPECT_EQ(modeOf(), 0644u) << "the open that holds it for writing clears it";
}

// Patches the settings chunk of a good file and reads the exam again. Values out of range are
// replaced one by one, while a wrong chunk tag discards the chunk's values altogether; in no case
// is the exam refused.
TEST(KVFOpen, SettingsChunkRepairs) {
  TScratchDir dir;
  const std::string path = dir.File("settings.kvf");
  int32_t settingsAt;
  {
    auto f = TKVFFile::Init(path, MonitorInfo(TModel::PressureOnly), TKVFMode::Create);
    TExamData e;
    ASSERT_EQ(f->WriteExam(e), kvfOk);
    settingsAt = f->ChunkDir().examSettings;
  }
  const auto bytes = ReadFileBytes(path);
  // The settings record follows a 16-byte chunk head, which is why the EXAMSETTINGS tag is damaged
  // at r - 16. The EXTEXAMINFO part starts 438 bytes after the end of the record, with its length
  // at 12 and its text at 32.
  const size_t rec = static_cast<size_t>(settingsAt) + 16;
  const size_t sub = rec + kExamSettingsSize + 438;
  struct Case {
    const char* why;
    void (*patch)(std::vector<uint8_t>&, size_t rec, size_t sub);
    void (*check)(const TExamData&);
  } cases[] = {
      {"doublet mode above 1, adaptation above 4, ECG channel 3, aorta 19",
       [](std::vector<uint8_t>& b, size_t r, size_t) {
         b[r + 21] = 5;
         PutI16(b, r + 59, 9);
         b[r + 62] = 3;
         b[r + 67] = 19;
       },
       [](const TExamData& e) {
         // The replacements differ by field: a doublet mode of 5 becomes 1, while an adaptation of
         // 9, a channel of 3 and an aorta length of 19 all become 0. None of these repairs marks
         // the exam as changed.
         EXPECT_EQ(e.dubletProc, 1);
         EXPECT_EQ(e.adaptPeriod, 0);
         EXPECT_EQ(e.ecgChannel, 0);  // no ECG in this file
         EXPECT_EQ(e.aortaLen, 0);
         EXPECT_FALSE(e.IsChanged());
       }},
      {"an EXTEXAMINFO length above 150 copies 150 bytes",
       [](std::vector<uint8_t>& b, size_t, size_t s) {
         // The text is kept with its length in the first byte, so 150 bytes hold at most 149
         // characters. The 400 in the length field must not lead to a longer copy.
         PutU32(b, s + 12, 400);
         std::memset(b.data() + s + 32, 'x', 150);
         b[s + 32] = 149;
       },
       [](const TExamData& e) { EXPECT_EQ(e.AddInfoText(), std::string(149, 'x')); }},
      {"a wrong EXTEXAMINFO tag leaves the text empty",
       [](std::vector<uint8_t>& b, size_t, size_t s) { b[s] = 'Y'; },
       [](const TExamData& e) { EXPECT_EQ(e.AddInfoText(), ""); }},
      {"a wrong EXAMSETTINGS tag: defaults, and the exam is marked changed",
       [](std::vector<uint8_t>& b, size_t r, size_t) {
         b[r - 16] = 'Z';
         // The 99 sits where the first lower cutoff is stored. Reading 70 instead shows that
         // nothing is taken from a chunk whose tag is wrong.
         PutI16(b, r + 1, 99);
       },
       [](const TExamData& e) {
         EXPECT_EQ(e.cutoffLow[0], 70);
         EXPECT_TRUE(e.IsChanged());
       }},
  };
  for (const Case& c : cases) {
    auto b = bytes;
    c.patch(b, rec, sub);
    WriteFileBytes(path, b);
    uint8_t code;
    auto f = OpenKVFFileObject(path, code);
    ASSERT_TRUE(f) << c.why;
    auto e = f->ReadExam();
    ASSERT_TRUE(e) << c.why;
    SCOPED_TRACE(c.why);
    c.check(*e);
  }
}

// Two repairs on reading: the unused cause codes are mapped to the external event causes, and a
// damaged conclusion or MEASURESEXT chunk is dropped without losing the exam.
TEST(KVFOpen, OptionalChunkRepairs) {
  TScratchDir dir;
  const std::string path = dir.File("optional.kvf");
  int32_t resumeAt, extAt;
  {
    auto f = TKVFFile::Init(path, MonitorInfo(TModel::PressureOnly), TKVFMode::Create);
    auto e = BuildExam(testing::ShortProfile());
    e->resume->SetText("text");
    e->ExtRow(1).cause = kCauseNotUsed0;
    e->ExtRow(2).cause = kCauseNotUsed1;
    ASSERT_EQ(f->WriteExam(*e), kvfOk);
    // The directory slots hold positions from the start of the file. They are noted while the
    // object is open and used below to patch the bytes directly.
    resumeAt = f->ExtDir().slots[kExtSlotResume];
    extAt = f->ExtDir().slots[kExtSlotMeasuresExt];
  }
  auto bytes = ReadFileBytes(path);
  {
    uint8_t code;
    auto f = OpenKVFFileObject(path, code);
    auto e = f->ReadExam();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->ExtRow(1).cause, kCauseEventExternal);
    EXPECT_EQ(e->ExtRow(2).cause, kCauseEventExternalAfterRst);
    EXPECT_EQ(e->resume->Text(), "text");
  }
  auto b = bytes;
  // The length word lies 14 bytes into the chunk, and 4097 is the first value that the 4096-byte
  // buffer cannot hold.
  PutU16(b, static_cast<size_t>(resumeAt) + 14, 4097);  // a conclusion longer than its buffer
  b[static_cast<size_t>(extAt)] = 'N';                   // a MEASURESEXT chunk that is not one
  WriteFileBytes(path, b);
  uint8_t code;
  auto f = OpenKVFFileObject(path, code);
  auto e = f->ReadExam();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->resume->Text(), "");
  EXPECT_TRUE(e->IsChanged());
  EXPECT_FALSE(e->extRowsPresent);
  // With the chunk dropped the rows still exist and hold their default values, so ExtRow can be
  // called whether or not the file had the chunk.
  EXPECT_EQ(e->ExtRow(1), TExtRow{});
}

// A capacity-512 file as older monitors wrote it, made from the table of the layout.
void WriteCapacity512File(const std::string& path, const TMonInfo& monInfo) {
  TMonInfo info = monInfo;
  PutU16(info, kMiCapacity, 512);
  // The size is 304 + 8 + 6656 + 17 + 4 = 6989 bytes. All start at zero, which leaves each of the
  // 512 index entries empty.
  std::vector<uint8_t> b(15 + kInfoChunkSize + 8 + 6656 + 17 + 4, 0);
  std::memcpy(b.data(), "PULVODATA", 9);
  PutU16(b, 9, 2);
  std::memcpy(b.data() + 15, "INFO", 4);
  PutU32(b, 19, 376);
  std::memcpy(b.data() + 23 + 50, info.data(), info.size());
  std::memcpy(b.data() + kEtblAt, "ETBL", 4);
  // The length follows the same rule as in a file of 1024 entries: 6656 + 21 = 6677. Opening
  // checks it against the capacity written above.
  PutU32(b, kEtblAt + 4, 6677);
  WriteFileBytes(path, b);
}

// Fills a 512-entry file, packs it and reads it again. Packing makes a file of 1024 entries, and
// the rows, raw records and revision record have to survive the change of layout.
TEST(KVFPack, Capacity512FileOpensAndPacksTo1024) {
  TScratchDir dir;
  const std::string path = dir.File("old.kvf");
  const TMonInfo info = MonitorInfo(TModel::PressureOnly);
  WriteCapacity512File(path, info);
  auto e = BuildExam(testing::ShortProfile());
  std::vector<int> numbers;
  {
    auto f = TKVFFile::Init(path, {}, TKVFMode::Open);
    ASSERT_EQ(f->Code(), kvfOk);
    EXPECT_EQ(f->WaveTableSize(), 6656u);
    EXPECT_EQ(f->Capacity(), 512);
    ASSERT_EQ(f->WriteExam(*e), kvfOk);
    // The exam object depends on the capacity as well: its payload is 23755 bytes here and 46795
    // at 1024, a difference of 23040, or 45 bytes for each of the 512 places. The directory is at
    // 6989 + 4 + 23755 = 30748.
    EXPECT_EQ(f->ChunkDir().extDir, static_cast<int32_t>(15 + kInfoChunkSize + 8 + 6656 + 21 + 4 + 23755));
    for (int i = 1; i <= e->RowCount(); ++i)
      if (e->Row(i).IsReading() && e->Row(i).error == 0 && numbers.size() < 4) {
        auto w = BuildRawRecord(info, e->Row(i), 3, true);
        ASSERT_EQ(f->StoreWave(*w), kvfOk);
        ASSERT_EQ(f->StoreMarks(*w), kvfOk);
        numbers.push_back(e->Row(i).number);
      }
    TRevInfo rev{};
    rev[0] = 2;
    ASSERT_EQ(f->WriteRevInfo(rev), kvfOk);
    ASSERT_EQ(f->WriteRevInfo(rev), kvfOk);  // a second record leaves dead bytes
  }
  ASSERT_EQ(PackKVFFileByPath(path), kvfOk);
  uint8_t code;
  auto f = OpenKVFFileObject(path, code);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Capacity(), 1024);
  EXPECT_EQ(f->WaveTableSize(), 13312u);
  auto back = f->ReadExam();
  ASSERT_TRUE(back);
  ASSERT_EQ(back->RowCount(), e->RowCount());
  for (int i = 1; i <= e->RowCount(); ++i) EXPECT_EQ(back->Row(i), e->Row(i));
  for (int n : numbers) {
    auto w = f->LoadWave(n);
    ASSERT_TRUE(w) << n;
    EXPECT_EQ(f->WaveEntry(n).state, 1);  // packing drops the marks
  }
  ASSERT_TRUE(f->ReadRevInfo());
  EXPECT_EQ((*f->ReadRevInfo())[0], 2);
  EXPECT_NE(::access(dir.File("old.tmp").c_str(), F_OK), 0);  // the temporary file became the record
}

// Damages the index so that two mark chunks overlap. Init alone leaves this to CheckMarks, while
// OpenKVFFileObject settles it in memory and reports it through RepairPending.
TEST(KVFPack, OverlappingMarksAreHeldForRepairWithoutWriting) {
  TScratchDir dir;
  const std::string path = dir.File("overlap.kvf");
  const TMonInfo info = MonitorInfo(TModel::PressureOnly);
  {
    auto f = TKVFFile::Init(path, info, TKVFMode::Create);
    auto e = BuildExam(testing::ShortProfile());
    ASSERT_EQ(f->WriteExam(*e), kvfOk);
    for (int n : {1, 2}) {
      TReadingRow r = e->Row(e->MeasNum2Idx(n));
      r.error = 0;
      auto w = BuildRawRecord(info, r, 3, true);
      ASSERT_EQ(f->StoreWave(*w), kvfOk);
      ASSERT_EQ(f->StoreMarks(*w), kvfOk);
    }
  }
  // Point entry 2's marks into the middle of entry 1's.
  auto b = ReadFileBytes(path);
  // Entries are 13 bytes long and start at 312 for reading 1 and 325 for reading 2. The mark
  // position is the last four bytes of an entry, at 9. Adding 11 to the first one's position puts
  // the second inside the first chunk.
  const size_t entry1 = kEtblAt + 8, entry2 = entry1 + kWaveEntrySize;
  PutI32(b, entry2 + 9, GetI32(b, entry1 + 9) + 11);
  WriteFileBytes(path, b);
  {
    // This object must be closed before the next open, which would otherwise be refused because
    // the file is in use.
    auto f = TKVFFile::Init(path, {}, TKVFMode::Open);
    EXPECT_FALSE(f->CheckMarks());
  }
  uint8_t code;
  auto f = OpenKVFFileObject(path, code);
  ASSERT_TRUE(f);
  EXPECT_EQ(code, kvfOk);
  EXPECT_TRUE(f->RepairPending());
  // In memory reading 2 loses its marks (they are computed again); reading 1's whole marks stay, and
  // both keep their raw records ...
  EXPECT_TRUE(f->CheckMarks());
  EXPECT_EQ(f->WaveEntry(1).state, 2);
  EXPECT_EQ(f->WaveEntry(2).state, 1);
  EXPECT_TRUE(f->LoadWave(1));
  EXPECT_TRUE(f->LoadWave(2));
  // ... while the file itself is not touched by the open.
  EXPECT_EQ(ReadFileBytes(path), b);
}

TEST(KVFPack, EveryRowWithAStoredRawRecordKeepsIt) {
  // Packing carries the raw record of every row whose number has one, a skipped row's too.
  TScratchDir dir;
  const std::string path = dir.File("skipped.kvf");
  const TMonInfo info = MonitorInfo(TModel::PressureOnly);
  std::vector<int> numbers;
  {
    auto f = TKVFFile::Init(path, info, TKVFMode::Create);
    auto e = BuildExam(testing::ShortProfile());
    for (int i = 1; i <= e->RowCount() && numbers.size() < 2; ++i)
      if (e->Row(i).IsReading() && e->Row(i).error == 0) numbers.push_back(e->Row(i).number);
    ASSERT_EQ(numbers.size(), 2u);
    // The row is turned into a skipped one before the exam is written, and its raw record is
    // stored all the same. A pack that looked only at rows of readings would lose it.
    e->Row(e->MeasNum2Idx(numbers[1])).kind = kRowSkipped;
    ASSERT_EQ(f->WriteExam(*e), kvfOk);
    for (int n : numbers) {
      auto w = BuildRawRecord(info, e->Row(e->MeasNum2Idx(n)), 3, true);
      ASSERT_EQ(f->StoreWave(*w), kvfOk) << n;
    }
  }
  ASSERT_EQ(PackKVFFileByPath(path), kvfOk);
  auto f = TKVFFile::Init(path, {}, TKVFMode::Open);
  ASSERT_EQ(f->Code(), kvfOk);
  for (int n : numbers) {
    EXPECT_TRUE(f->WaveStored(n)) << n;
    EXPECT_TRUE(f->LoadWave(n)) << n;
  }
}

// Packs the same file three times: with a failing write, with a folder in the way of the work
// file, and with a stale file in the way. The original must read as before after the failure, and
// the exam must still be there at the end.
TEST(KVFPack, AFailedPackLeavesTheOriginalIntact) {
  TScratchDir dir;
  const std::string path = dir.File("keep.kvf");
  {
    auto f = TKVFFile::Init(path, MonitorInfo(TModel::PressureOnly), TKVFMode::Create);
    auto e = BuildExam(testing::ShortProfile());
    ASSERT_EQ(f->WriteExam(*e), kvfOk);
  }
  const auto before = ReadFileBytes(path);
  // The temporary file cannot be created: the disk is full.
  ArmWriteFault(1, TWriteFault::Fail);
  EXPECT_EQ(PackKVFFileByPath(path), kvfStreamError);
  // The fault has to be off before the packs below, which are expected to succeed.
  DisarmWriteFault();
  EXPECT_EQ(ReadFileBytes(path), before);
  // A folder that holds the temporary file's name is left alone: the work file takes a name of its own.
  ASSERT_EQ(::mkdir(dir.File("keep.tmp").c_str(), 0755), 0);
  EXPECT_EQ(PackKVFFileByPath(path), kvfOk);
  struct stat st {};
  EXPECT_TRUE(::stat(dir.File("keep.tmp").c_str(), &st) == 0 && S_ISDIR(st.st_mode));
  ::rmdir(dir.File("keep.tmp").c_str());
  // A stale temporary file is removed and the pack succeeds.
  WriteFileBytes(dir.File("keep.tmp"), {1, 2, 3});
  EXPECT_EQ(PackKVFFileByPath(path), kvfOk);
  // The three stale bytes are gone, and so is the work file that the pack itself used.
  EXPECT_TRUE(ReadFileBytes(dir.File("keep.tmp")).empty());
  uint8_t code;
  auto f = OpenKVFFileObject(path, code);
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->ReadExam());
}

// An extension is replaced and a name without one gets .tmp added. The folder comes back with a
// slash at its end, so the two results can be joined directly.
TEST(KVFTempName, Cases) {
  EXPECT_EQ(KVFTempName("/a/b/REC01.kvf"), "REC01.tmp");
  EXPECT_EQ(KVFTempName("REC01"), "REC01.tmp");
  TScratchDir dir;
  EXPECT_EQ(KVFTempFolder(dir.File("x.kvf")), dir.Path() + "/");
}

}  // namespace
}  // namespace sfygox
