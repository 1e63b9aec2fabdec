// The generated sample archive: every file opens, holds the profile it was made from, and
// round-trips through the library (read whole, written into a new file, read again: equal).
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "kvf/exam_data.h"
#include "kvf/ext_param_table.h"
#include "kvf/kvf_file.h"
#include "kvf/resume_text.h"
#include "process/ed_mark_list.h"
#include "sample_gen.h"

namespace pulvo::samplegen {
namespace {

using namespace sfygox;

// Path of the bundled original. Tests open copies of it through TSampleCopies; only
// GenerationIsReproducible reads the original's bytes directly.
std::string SamplePath(const TProfile& p) { return std::string(SAMPLE_DIR) + "/" + p.fileName; }

// Tests read copies: opening a file takes it for exclusive use (tests run in parallel) and may
// repack it, and the archive of the build is not the tests' to change.
class TSampleCopies {
 public:
  // mkdtemp overwrites the six X characters in place, so the template is a writable array and
  // holds the finished name afterwards.
  TSampleCopies() {
    char t[] = "/tmp/pulvo-sample-copies-XXXXXX";
    dir_ = ::mkdtemp(t) ? t : "/tmp";
  }
  ~TSampleCopies() {
    // The copies go first, because rmdir removes only an empty directory.
    for (const std::string& f : files_) ::unlink(f.c_str());
    ::rmdir(dir_.c_str());
  }
  // Copies the profile's file byte for byte and returns the path of the copy, which lives as long
  // as this object. Asking again for the same profile overwrites the earlier copy, so edits made
  // to it by a test are lost.
  std::string Of(const TProfile& p) {
    std::string to = dir_ + "/" + p.fileName;
    FILE* in = std::fopen(SamplePath(p).c_str(), "rb");
    FILE* out = std::fopen(to.c_str(), "wb");
    if (in && out) {
      char buf[65536];
      size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) std::fwrite(buf, 1, n, out);
    }
    if (in) std::fclose(in);
    if (out) std::fclose(out);
    // Noted even when a stream failed to open, so a partial or empty copy is still removed at the
    // end.
    files_.push_back(to);
    return to;
  }
  const std::string& Dir() const { return dir_; }

 private:
  std::string dir_;
  std::vector<std::string> files_;
};

// Everything a file holds, read through the library.
struct TContents {
  // Null when the file did not open or its exam could not be read; callers assert on it before
  // using the rest.
  std::unique_ptr<TExamData> exam;
  // In row order, successfully loaded records only, so an index here is neither a row index nor a
  // reading number.
  std::vector<std::unique_ptr<TMeasProcess>> waves;
  std::unique_ptr<TRevInfo> rev;
};

// Failures are recorded with EXPECT because gtest's ASSERT macros need a function returning void.
// After a failed open or exam read, the partly filled result goes back to the caller.
TContents ReadAll(const std::string& path) {
  TContents c;
  // Preset to a value other than success, so a call that left the code untouched would not pass
  // for kvfOk.
  uint8_t code = 0xFF;
  auto f = OpenKVFFileObject(path, code);
  EXPECT_EQ(code, kvfOk) << path;
  if (!f) return c;
  c.exam = f->ReadExam();
  EXPECT_TRUE(c.exam) << path;
  if (!c.exam) return c;
  c.rev = f->ReadRevInfo();
  for (int i = 1; i <= c.exam->RowCount(); ++i) {
    const TReadingRow& r = c.exam->Row(i);
    // Rows also hold events, which have no raw record. Records are looked up by the reading's
    // number, not by the row index i.
    if (!r.IsReading() || !f->WaveStored(r.number)) continue;
    auto p = f->LoadWave(r.number);
    EXPECT_TRUE(p) << path << " reading " << r.number;
    if (p) c.waves.push_back(std::move(p));
  }
  return c;
}

// Compares field by field, so a mismatch names the row or slot. An ASSERT here leaves this helper
// only; the calling test goes on.
void ExpectSameExam(const TExamData& a, const TExamData& b) {
  EXPECT_EQ(a.header, b.header);
  EXPECT_EQ(a.patient, b.patient);
  EXPECT_EQ(a.addInfo, b.addInfo);
  ASSERT_EQ(a.RowCount(), b.RowCount());
  for (int i = 1; i <= a.RowCount(); ++i) {
    EXPECT_EQ(a.Row(i), b.Row(i)) << "row " << i;
    EXPECT_EQ(a.ExtRow(i), b.ExtRow(i)) << "extended row " << i;
  }
  EXPECT_EQ(a.extRowsPresent, b.extRowsPresent);
  EXPECT_EQ(a.testPairs, b.testPairs);
  EXPECT_EQ(a.stepCorr, b.stepCorr);
  EXPECT_EQ(a.cutoffLow, b.cutoffLow);
  EXPECT_EQ(a.cutoffHigh, b.cutoffHigh);
  EXPECT_EQ(a.ecgChannel, b.ecgChannel);
  EXPECT_EQ(a.rawBits, b.rawBits);
  EXPECT_EQ(a.analysisStamp, b.analysisStamp);
  // The double negation compares presence alone. Once both sides agree, testing a is enough before
  // dereferencing both.
  ASSERT_EQ(!!a.resume, !!b.resume);
  if (a.resume) {
    EXPECT_EQ(a.resume->Text(), b.resume->Text());
  }
  ASSERT_EQ(!!a.extParams, !!b.extParams);
  if (a.extParams) {
    EXPECT_EQ(a.extParams->cellCount, b.extParams->cellCount);
    for (int s = 1; s <= kExtSlots; ++s) {
      ASSERT_EQ(a.extParams->HasParam(s), b.extParams->HasParam(s)) << "slot " << s;
      for (int n = 1; n <= a.extParams->cellCount; ++n) {
        // Both start at 0, so a cell for which GetValue writes nothing still compares equal on the
        // two sides.
        int16_t va = 0, vb = 0;
        a.extParams->GetValue(s, n, va);
        b.extParams->GetValue(s, n, vb);
        EXPECT_EQ(a.extParams->IsPresent(s, n), b.extParams->IsPresent(s, n));
        EXPECT_EQ(va, vb);
      }
    }
  }
}

void ExpectSameProcess(const TMeasProcess& a, const TMeasProcess& b) {
  EXPECT_EQ(a.readingNumber, b.readingNumber);
  EXPECT_EQ(a.block, b.block);
  EXPECT_EQ(a.header, b.header);
  EXPECT_EQ(a.desc, b.desc);
  EXPECT_EQ(a.totalDataBytes, b.totalDataBytes);
  EXPECT_EQ(a.data, b.data);
  EXPECT_EQ(a.NumOfSamples(), b.NumOfSamples());
  // Both records need a list object, even one without marks, before the counts can be read.
  ASSERT_TRUE(a.marks && b.marks);
  ASSERT_EQ(a.marks->count, b.marks->count);
  for (size_t i = 0; i < a.marks->count; ++i) EXPECT_EQ(a.marks->marks[i], b.marks->marks[i]);
}

TEST(SampleArchive, EveryProfileHasItsFile) {
  TSampleCopies copies;
  for (const TProfile& p : ArchiveProfiles()) {
    SCOPED_TRACE(p.fileName);
    TContents c = ReadAll(copies.Of(p));
    ASSERT_TRUE(c.exam);
    const TExamData& e = *c.exam;
    EXPECT_EQ(e.header.patId.Text(), p.patId);
    EXPECT_EQ(e.header.startTime, p.startMinute);
    // A reading at least every 30 minutes over the whole monitoring.
    EXPECT_GE(e.header.trials, p.hours * 2);
    int failed = 0, events = 0, edited = 0;
    for (int i = 1; i <= e.RowCount(); ++i) {
      // Each condition adds 0 or 1. A failed reading is a reading row with a nonzero error; events
      // are counted separately.
      failed += e.Row(i).IsReading() && e.Row(i).error != 0;
      events += e.Row(i).IsEvent();
      edited += e.Row(i).editCode.Length() > 0;
    }
    EXPECT_GT(failed, 0);
    EXPECT_GT(events, 2);
    EXPECT_GT(edited, 0);
    EXPECT_TRUE(c.rev);
    int16_t index = 0;
    EXPECT_TRUE(c.exam->StartInActivePeriod());
    EXPECT_TRUE(c.exam->CheckTimeOrder(index)) << "first reading out of order: " << index;
    if (p.model == TModel::NoRawRecords) {
      EXPECT_TRUE(c.waves.empty());
    } else {
      // Trials include failed readings, which leave no raw record: 50 trials with 3 failures must
      // give 47 records.
      EXPECT_EQ(static_cast<int>(c.waves.size()), e.header.trials - failed);
    }
    EXPECT_EQ(!!e.extParams, p.extParams);
    EXPECT_EQ(e.extRowsPresent, p.extendedRows);
    // A conclusion object with empty text counts as no conclusion.
    EXPECT_EQ(e.resume && !e.resume->Text().empty(), p.conclusion);
    EXPECT_EQ(e.aortaLen, p.aortaLength);
  }
}

TEST(SampleArchive, AllRecordsButOneCarryARealisticAortaLength) {
  int without = 0;
  for (const TProfile& p : ArchiveProfiles()) {
    SCOPED_TRACE(p.fileName);
    if (p.aortaLength == 0) {
      ++without;
      EXPECT_NE(p.model, TModel::NoRawRecords) << "the one without shows the warning: it holds raw readings";
      continue;
    }
    // About three tenths of the height (suprasternal notch to symphysis).
    EXPECT_GE(p.aortaLength * 100, p.height * 27);
    // Multiplying by 100 keeps the ratio in integers. For a height of 170 cm the bounds are 4590
    // and 5610, so lengths from 46 to 56 cm pass.
    EXPECT_LE(p.aortaLength * 100, p.height * 33);
  }
  EXPECT_EQ(without, 1);
}

TEST(SampleArchive, ReadingsFollowTheProfile) {
  TSampleCopies copies;
  for (const TProfile& p : ArchiveProfiles()) {
    SCOPED_TRACE(p.fileName);
    TContents c = ReadAll(copies.Of(p));
    ASSERT_TRUE(c.exam);
    double daySum = 0, nightSum = 0;
    int dayN = 0, nightN = 0;
    for (int i = 1; i <= c.exam->RowCount(); ++i) {
      const TReadingRow& r = c.exam->Row(i);
      if (!r.IsReading() || r.error) continue;
      EXPECT_GT(r.sys, r.mbp);
      EXPECT_GT(r.mbp, r.dia);
      // Row times run on past midnight; the remainder gives the minute of the day, so 1500 becomes
      // 60, or 01:00.
      int tod = r.time % 1440;
      // Day is 09:00 to 21:00 and night 23:00 to 05:00. The hours between belong to neither, which
      // keeps the transitions and the early-morning rise out of both means.
      if (tod >= 540 && tod < 1260) daySum += r.sys, ++dayN;
      if (tod < 300 || tod >= 1440 - 60) nightSum += r.sys, ++nightN;
    }
    // These minimum counts also rule out a division by zero below.
    ASSERT_GT(dayN, 10);
    ASSERT_GT(nightN, 5);
    // Day mean 130 and night mean 114.4 give 0.12. A night mean above the day mean gives a
    // negative fall, as a night-peaker profile needs.
    double fall = 1 - (nightSum / nightN) / (daySum / dayN);
    EXPECT_NEAR(fall, p.nightFall, 0.06) << p.kind;
  }
}

TEST(SampleArchive, RawRecordsHaveAStepDeflationWhoseOscillationsPeakAtTheMeanPressure) {
  TSampleCopies copies;
  // The first profile must stay one with three channels, since the checks below expect exactly
  // that.
  TProfile p = ArchiveProfiles()[0];
  TContents c = ReadAll(copies.Of(p));
  ASSERT_TRUE(c.exam);
  ASSERT_FALSE(c.waves.empty());
  for (const auto& w : c.waves) {
    const TReadingRow& r = c.exam->Row(c.exam->MeasNum2Idx(w->readingNumber));
    // Also guarantees that steps[2], used further down, exists.
    ASSERT_GE(w->block.stepCount, 8);
    EXPECT_EQ(w->NumOfArrays(), 3);
    EXPECT_EQ(w->PhysicalUnit(1), "mmHg");
    // Steps descend in pressure; the largest amplitude lies at the step nearest the mean pressure.
    int best = 0;
    for (int k = 0; k < w->block.stepCount; ++k) {
      if (k) {
        EXPECT_LT(w->block.steps[k].press, w->block.steps[k - 1].press);
      }
      // The strict comparison keeps the earlier step, the one at higher pressure, when two
      // amplitudes are equal.
      if (w->block.steps[k].ampl > w->block.steps[best].ampl) best = k;
    }
    // Step pressures are stored in raw units; the scale of array 1, the cuff pressure, turns them
    // into mmHg for comparison with the reading.
    double bestPress = w->block.steps[best].press * w->ArrayScale(1);
    EXPECT_NEAR(bestPress, r.mbp, 8.0) << "reading " << r.number;
    // The cuff pressure of a step's samples is the step pressure.
    const TProcessStep& st = w->block.steps[2];
    EXPECT_NEAR(w->SampleR(1, st.start), st.press * w->ArrayScale(1), 4.0);
    EXPECT_GT(w->block.rNotchCount, 10);
    EXPECT_GT(w->block.peakCount, 10);
  }
}

TEST(SampleArchive, EveryFileRoundTripsThroughTheLibrary) {
  char dir[] = "/tmp/pulvo-samples-XXXXXX";
  ASSERT_TRUE(::mkdtemp(dir));
  TSampleCopies copies;
  for (const TProfile& p : ArchiveProfiles()) {
    SCOPED_TRACE(p.fileName);
    const std::string original = copies.Of(p);
    TContents a = ReadAll(original);
    ASSERT_TRUE(a.exam);
    std::string copy = std::string(dir) + "/" + p.fileName;
    {
      // This scope closes both files before the copy is read again, as opening takes a file for
      // exclusive use.
      uint8_t code = 0;
      auto src = OpenKVFFileObject(original, code);
      ASSERT_TRUE(src);
      auto dst = TKVFFile::Init(copy, src->MonInfo(), TKVFMode::Create);
      ASSERT_EQ(dst->Code(), kvfOk);
      ASSERT_EQ(dst->WriteExam(*a.exam), kvfOk);
      if (a.rev) {
        ASSERT_EQ(dst->WriteRevInfo(*a.rev), kvfOk);
      }
      for (auto& w : a.waves) {
        ASSERT_EQ(dst->StoreWave(*w), kvfOk);
        // Marks are written by a call of their own, and only when there are some.
        if (w->marks->count > 0) {
          ASSERT_EQ(dst->StoreMarks(*w), kvfOk);
        }
      }
      ASSERT_EQ(dst->Update(*a.exam), kvfOk);
    }
    TContents b = ReadAll(copy);
    ASSERT_TRUE(b.exam);
    ExpectSameExam(*a.exam, *b.exam);
    ASSERT_EQ(a.waves.size(), b.waves.size());
    // Pairing by index works because ReadAll collects both lists in row order.
    for (size_t i = 0; i < a.waves.size(); ++i) ExpectSameProcess(*a.waves[i], *b.waves[i]);
    EXPECT_EQ(*a.rev, *b.rev);
    ::unlink(copy.c_str());
  }
  ::rmdir(dir);
}

TEST(SampleArchive, GenerationIsReproducible) {
  char dir[] = "/tmp/pulvo-samples-XXXXXX";
  ASSERT_TRUE(::mkdtemp(dir));
  TProfile p = ArchiveProfiles()[1];
  std::string path = std::string(dir) + "/again.kvf";
  ASSERT_EQ(WriteSample(p, path), kvfOk);
  auto slurp = [](const std::string& f) {
    std::vector<char> v;
    FILE* fp = std::fopen(f.c_str(), "rb");
    if (!fp) return v;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, fp)) > 0) v.insert(v.end(), buf, buf + n);
    std::fclose(fp);
    return v;
  };
  // Compares raw bytes, not decoded fields, so anything in the output that depends on the clock or
  // an unseeded random source fails here.
  EXPECT_EQ(slurp(path), slurp(SamplePath(p)));
  ::unlink(path.c_str());
  ::rmdir(dir);
}

}  // namespace
}  // namespace pulvo::samplegen
