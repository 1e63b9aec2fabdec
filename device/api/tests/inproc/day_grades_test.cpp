// The grade a caller gets for a day's value: the value of that day, judged by itself against the bounds of
// the exam. A record with chosen readings is written as a KVF file by the library's own writer, then taken
// through the exports as a caller takes it.
#include <sfygox/sfygox.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>

#include "analysis/tests/exam_builder.h"
#include "kvf/kvf_file.h"
#include "sample_gen.h"

namespace {

// A folder of the test's own, removed at its end.
struct Scratch {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("pulvo_day_grades_" + std::to_string(::getpid()));
  Scratch() { std::filesystem::create_directories(path); }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// The record of the test, written as a KVF file.
void WriteTwoDays(const std::string& path) {
  auto exam = sfygox::testing::TwoDaysAroundTheDiaLimit();
  auto file = sfygox::TKVFFile::Init(path, pulvo::samplegen::MonitorInfo(pulvo::samplegen::TModel::NoRawRecords),
                                     sfygox::TKVFMode::Create);
  ASSERT_EQ(file->Code(), sfygox::kvfOk);
  ASSERT_EQ(file->WriteExam(*exam), sfygox::kvfOk);
}

struct Value {
  std::array<char, SFX_CALCVALUE_PARAMSTIME_SIZE> time{};
  std::array<char, SFX_CALCVALUE_PARAMSZAK_SIZE> grade{};
  std::array<char, SFX_CALCVALUE_PARAMSBND_SIZE> bound{};
  SfxCalcParamValue rec{};
  Value() {
    rec._ParamSTime = time.data();
    rec._ParamSZak = grade.data();
    rec._ParamSBnd = bound.data();
  }
};

TEST(ExportDayGrades, EachDaysValueIsGradedByItself) {
  const Scratch dir;
  const std::string path = (dir.path / "TWODAYS.kvf").string();
  WriteTwoDays(path);
  if (HasFatalFailure()) return;
  const int32_t h = OpenKVFFile(path.c_str());
  ASSERT_GT(h, 0);
  ASSERT_EQ(EvaluateExam(h), SFX_TRUE);
  ASSERT_EQ(ExamEvaluated(h), SFX_TRUE);
  ASSERT_EQ(GetDayCount(h), 2);
  struct Case {
    int32_t day;
    float mean;
    TBndIdx zone;
    const char* grade;
    const char* range;
  } cases[] = {
      {0, 84.9f, bndN, "Norm (60 ... 85)", " (60 ... 85)"},
      {1, 84.6f, bndN, "Norm (60 ... 85)", " (60 ... 85)"},
      {2, 85.2f, bndH, "Possibly high (85 ... 90)", " (85 ... 90)"},
  };
  for (const Case& c : cases) {
    Value v;
    ASSERT_EQ(GetCalcParamValueByDay(h, c.day, piAvgMean, viDIA, taDAY, 1, &v.rec), SFX_TRUE) << c.day;
    ASSERT_EQ(v.rec._ParamValid, SFX_TRUE) << c.day;
    EXPECT_NEAR(v.rec._ParamRValue, c.mean, 1e-4) << c.day;
    EXPECT_EQ(v.rec._BndIdx, c.zone) << c.day;
    EXPECT_STREQ(v.grade.data(), c.grade) << c.day;
    EXPECT_STREQ(v.bound.data(), c.range) << c.day;
  }

  // A bound set on the exam holds for its days.
  ASSERT_EQ(SetParamBoundValue(h, piAvgMean, viDIA, taDAY, bndN, 86), SFX_TRUE);
  ASSERT_EQ(EvaluateExam(h), SFX_TRUE);
  Value v;
  ASSERT_EQ(GetCalcParamValueByDay(h, 2, piAvgMean, viDIA, taDAY, 1, &v.rec), SFX_TRUE);
  EXPECT_EQ(v.rec._BndIdx, bndN);
  EXPECT_STREQ(v.grade.data(), "Norm (60 ... 86)");

  // A day without a value of the cell has no grade, whatever the whole exam's value.
  ASSERT_EQ(GetCalcParamValueByDay(h, 2, piAvgMean, viSYS, taNight, 1, &v.rec), SFX_TRUE);
  EXPECT_EQ(v.rec._ParamValid, SFX_FALSE);
  EXPECT_EQ(v.rec._BndIdx, bndUndef);
  EXPECT_STREQ(v.grade.data(), "");
  FreeKVFFile(h);
}

}  // namespace
