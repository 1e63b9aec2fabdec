// The evaluation of real recordings from the shared reference readings, against numpy: the oracle script
// tests/oracle/hypnos.py reads the same file and prints the expected values. Skipped when the file, or
// Python with numpy, is not there (a failure under CI=true).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/calc_param_table.h"
#include "analysis/exam_eval_state.h"
#include "analysis/exam_evaluation.h"
#include "analysis/rounding.h"
#include "exam_builder.h"
#include "reference_readings.h"

namespace sfygox {
namespace {

using testing::TExamBuilder;

constexpr const char* kReadings = REFERENCE_READINGS;
constexpr const char* kPython = "/usr/bin/python3";

// Splits at every comma, also between quotes, so a quoted field must not contain one. An empty
// field at the very end of the line is not returned.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, ',')) {
    if (field.size() >= 2 && field.front() == '"') field = field.substr(1, field.size() - 2);
    fields.push_back(field);
  }
  return fields;
}

// Days since 1970-01-01 in the Gregorian calendar. The year is counted from March, which puts the
// leap day at its end. For 1970-01-01, y becomes 1969, era 4, yoe 369 and doy 306: 584388 + 134685
// + 92 - 3 + 306 - 719468 = 0.
int DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
}

// "YYYY-MM-DD hh:mm:ss" as minutes since 1970.
long Minutes(const std::string& stamp) {
  const int days =
      DaysFromCivil(std::stoi(stamp.substr(0, 4)), std::stoi(stamp.substr(5, 2)), std::stoi(stamp.substr(8, 2)));
  // The fields are read by fixed position and the seconds are dropped: "1970-01-02 00:01:30" gives
  // 1441.
  return days * 1440L + std::stoi(stamp.substr(11, 2)) * 60 + std::stoi(stamp.substr(14, 2));
}

// One exam per (ID, VISIT), times from midnight of the recording's first day.
std::map<std::string, std::unique_ptr<TExamData>> Recordings() {
  std::map<std::string, std::vector<std::vector<std::string>>> groups;
  std::ifstream in(kReadings);
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    const auto f = Fields(line);
    // The key takes fields 9 and 10, so a shorter line is passed over. Within a group the rows
    // keep the order of the file.
    if (f.size() >= 11) groups[f[9] + " " + f[10]].push_back(f);
  }
  std::map<std::string, std::unique_ptr<TExamData>> exams;
  for (const auto& [key, rows] : groups) {
    // Minutes run on past 1440 on later days: 00:20 of the second day is 1460.
    const long midnight = Minutes(rows.front()[1].substr(0, 10) + " 00:00:00");
    TExamBuilder b;
    b.Start(static_cast<int>(Minutes(rows.front()[1]) - midnight)).Day(420, 1380);
    // The first reading's minute is 0 or more, so -1 can't match it.
    int previous = -1;
    for (const auto& f : rows) {
      // The file keeps whole minutes; a second reading within the same minute was taken later in it.
      const int minute = static_cast<int>(Minutes(f[1]) - midnight);
      // The file has the mean pressure between SYS and DIA (fields 2, 3, 4), while the builder
      // takes it after the pulse; hence the order 2, 4, 5, 3.
      b.Reading(minute, std::stoi(f[2]), std::stoi(f[4]), std::stoi(f[5]), std::stoi(f[3]), 0, "",
                minute == previous ? 30 : 0);
      previous = minute;
    }
    exams[key] = b.Build();
    Evaluate(*exams[key]);
  }
  return exams;
}

std::string OracleOutput() {
  const auto script = std::filesystem::path(__FILE__).parent_path() / "oracle" / "hypnos.py";
  const std::string command = std::string(kPython) + " " + script.string() + " " + kReadings + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "";
  std::string out;
  char buf[4096];
  while (std::size_t n = fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
  // Output counts only when the script ends with status 0. A script that breaks off halfway yields
  // an empty string, which the test treats like a missing Python, rather than a partial list.
  return pclose(pipe) == 0 ? out : "";
}

float Real(const TExamData& e, TParamId p, int v, int a) {
  float real = 0;
  int16_t integer = 0;
  ParamTable(e, 0, p).GetRaw(v, a, integer, real);
  return real;
}

TEST(RealReadingsTest, EvaluationAgreesWithNumpy) {
  REQUIRE_OUTSIDE_DATA(std::filesystem::exists(kReadings), "reference readings");
  const std::string oracle = OracleOutput();
  REQUIRE_OUTSIDE_DATA(!oracle.empty(), "Python with numpy");
  const auto exams = Recordings();
  ASSERT_EQ(exams.size(), 10u);
  std::istringstream lines(oracle);
  std::string id, visit, key;
  double expected = 0;
  int compared = 0;
  // A line is ID, visit, key and number, where the key carries its indexes: "mean/0/1" becomes the
  // name "mean" and n = {0, 1}. A line that does not fit ends the loop early, which the count
  // after the loop is there to notice.
  while (lines >> id >> visit >> key >> expected) {
    const TExamData& e = *exams.at(id + " " + visit);
    ASSERT_TRUE(IsEvaluated(e)) << id << " " << visit;
    SCOPED_TRACE(id + " " + visit + " " + key);
    const std::size_t slash = key.find('/');
    const std::string what = key.substr(0, slash);
    std::vector<int> n;
    // A key without a slash, as for "aasi", leaves n empty, so its branch must not read an index.
    std::istringstream parts(slash == std::string::npos ? "" : key.substr(slash + 1));
    for (std::string p; std::getline(parts, p, '/');) n.push_back(std::stoi(p));
    if (what == "count") {
      EXPECT_EQ(ParamValue(e, piNrecTA, viALL, n[0]), expected);
    } else if (what == "mean") {
      EXPECT_NEAR(ParamValue(e, piAvgMean, n[0], n[1]), expected, 1e-4);
    } else if (what == "sd") {
      EXPECT_NEAR(ParamValue(e, piAvgStd, n[0], n[1]), expected, 1e-4);
    } else if (what == "cnc") {
      EXPECT_NEAR(Real(e, piCNC, n[0], taALL24), expected, 1e-6);
    } else if (what == "ti") {
      EXPECT_NEAR(Real(e, piHyperTI, n[0], n[1]), expected, 1e-6);
    } else if (what == "ai") {
      // This parameter is compared as a rounded number, so the oracle's value goes through the
      // same rounding to even before the exact comparison.
      EXPECT_EQ(ParamValue(e, piHyperAI, n[0], n[1]), RoundHalfEven(expected));
    } else if (what == "aasi") {
      EXPECT_NEAR(ParamValue(e, piAASI, viALL, taALL24), expected, 1e-6);
    } else if (what == "hour") {
      EXPECT_NEAR(GetHourAvg(e, n[0], n[1]), expected, 1e-3);
    } else {
      ADD_FAILURE() << "unknown key";
    }
    ++compared;
  }
  EXPECT_GT(compared, 800);
}

}  // namespace
}  // namespace sfygox
