// A sample monitoring record read through the exports alone, as a program shows it: the recording header
// and monitor texts, every row, the evaluation and every valid calculated value, and one raw record with its
// samples, steps, peaks and marks. The dump is written to the test's output and checked for consistency.
#include <cmath>
#include <sstream>

#include "caller.h"

namespace {

using namespace caller;

// Collects the text and the counts from all the steps, so the test prints once at the end and
// judges the totals there.
struct Dump {
  std::ostringstream out;
  int rows = 0, readings = 0, events = 0, values = 0, samples = 0, marks = 0;
};

void DumpHeader(int32_t h, Dump& d) {
  BPInfo info;
  ASSERT_EQ(GetMeasInfo(h, &info.rec), SFX_TRUE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_OK);
  d.out << "monitor: " << info.monType.data() << " | " << info.monTypeShrt.data() << " | " << info.monVersion.data()
        << " | " << info.emergency.data() << "\npatient: " << info.patId.data() << " " << info.patName.data()
        << " start " << int(info.rec._DateInit._Day) << "." << int(info.rec._DateInit._Month) << "."
        << info.rec._DateInit._Year << " " << info.rec._TimeInit << " min, day " << info.rec._ActivePeriodFrom << "-"
        << info.rec._ActivePeriodTo << " every " << info.rec._MeasIntervActive << "\n";
  const std::string model = info.monTypeShrt.data();
  EXPECT_FALSE(model.empty());
  // rfind with position 0 can only match at the start, so this is a prefix test. The next check is
  // stricter: the full text must be the model followed directly by the version.
  EXPECT_EQ(std::string(info.monType.data()).rfind(model, 0), 0u) << "_MonType starts with the model name";
  EXPECT_EQ(std::string(info.monType.data()), model + info.monVersion.data());
  d.out << "version text: " << GetMonVersion(h, "en") << "\n";
}

// Reads each row both as a whole record and through the single-value exports, and expects the two
// to agree. Rows are numbered from 1 to the count inclusive.
void DumpRows(int32_t h, Dump& d) {
  d.rows = GetMeasCount(h);
  ASSERT_GT(d.rows, 0);
  for (int32_t i = 1; i <= d.rows; ++i) {
    MeasRec r;
    ASSERT_EQ(GetMeasRec(h, i, &r.rec), SFX_TRUE);
    EXPECT_EQ(GetCurrentWizardState(), SFX_OK);
    EXPECT_EQ(r.rec._MeasRecType, GetMeasType(h, i));
    EXPECT_EQ(r.rec._Time, GetMeasTime(h, i));
    d.out << i << ": #" << r.rec._MeasNum << " t" << r.rec._Time << " type " << r.rec._MeasRecType;
    if (r.rec._MeasRecType == 1) {
      ++d.readings;
      d.out << " " << r.rec._SYS << "/" << r.rec._DIA << " (" << r.rec._MBP << ") HR " << r.rec._HRT << " err "
            << int(r.rec._ERR) << " " << r.errCode.data() << " '" << r.errStr.data() << "' edit '" << r.edit.data()
            << "' q" << int(r.rec._Quality) << (r.rec._IsWave ? " wave" : "");
      // Error 0 marks a usable reading, where systolic must exceed diastolic. Otherwise the
      // pressure must be 0 and an error code text must be present, so a failed reading can't pass
      // for a measured one.
      if (r.rec._ERR == 0) {
        EXPECT_GT(r.rec._SYS, r.rec._DIA);
        EXPECT_EQ(GetCorrectedMeasValue(h, i, viSYS), r.rec._SYS) << "no test correction is active";
      } else {
        EXPECT_EQ(r.rec._SYS, 0) << "a failed reading hands out no pressures";
        EXPECT_STRNE(r.errCode.data(), "");
      }
      EXPECT_EQ(r.rec._IsWave, WaveExist(h, i));
    } else if (r.rec._MeasRecType == 2) {
      // Event rows carry a kind from 1 to 4 and never an edit status; rows of other types are only
      // listed with number, time and type.
      ++d.events;
      d.out << " event " << r.rec._EvtType << " '" << r.comment.data() << "'";
      EXPECT_GE(r.rec._EvtType, 1);
      EXPECT_LE(r.rec._EvtType, 4);
      EXPECT_STREQ(r.edit.data(), "");
    }
    d.out << "\n";
  }
}

// Walks every combination of parameter, value kind and time area. Evaluation has to come first,
// since the values read here are its results.
void DumpValues(int32_t h, Dump& d) {
  ASSERT_EQ(EvaluateExam(h), SFX_TRUE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_OK);
  d.out << "evaluated: " << (ExamEvaluated(h) ? "yes" : "no") << ", days " << int(GetDayCount(h)) << "\n";
  for (int param = 0; param < SFX_PARAMID_COUNT; ++param) {
    for (int kind = 0; kind < SFX_VALUE_COUNT; ++kind) {
      for (int area = 0; area < SFX_TIMEAREA_COUNT; ++area) {
        CalcParamValue v;
        // The call must succeed even for a combination without a value; _ParamValid tells the two
        // apart. Invalid ones are skipped before they are counted or described.
        ASSERT_EQ(GetCalcParamValue(h, param, kind, area, 1, &v.rec), SFX_TRUE);
        if (!v.rec._ParamValid) continue;
        ++d.values;
        CalcParamInfo info;
        ASSERT_EQ(GetCalcParamInfo(param, kind, area, &info.rec), SFX_TRUE);
        d.out << info.name.data() << " " << info.valShort.data() << " " << info.areaShort.data() << " = "
              << v.rec._ParamRValue << " " << info.dim.data() << " '" << v.time.data() << "' " << v.grade.data() << "\n";
        EXPECT_TRUE(std::isfinite(v.rec._ParamRValue));
      }
    }
  }
}

void DumpRawRecord(int32_t h, Dump& d) {
  const int32_t row = FirstRowWithWave(h);
  ASSERT_GT(row, 0);
  // The raw record has a handle of its own, p, separate from the file's h. Everything below works
  // on p until it is freed at the end.
  const int32_t p = OpenMeasProcess(h, row);
  ASSERT_GT(p, 0);
  const int16_t arrays = GetNumOfArrays(p);
  d.samples = GetNumOfSamples(p);
  ASSERT_GT(arrays, 0);
  ASSERT_GT(d.samples, 0);
  d.out << "raw record of row " << row << ": " << arrays << " arrays, " << d.samples << " samples at "
        << GetSampleRate(p) << "/s\n";
  // Arrays are numbered from 1 but samples from 0, so the last sample is d.samples - 1.
  for (int32_t a = 1; a <= arrays; ++a) {
    char unit[16];
    GetPhysicalUnit(p, a, unit, sizeof unit);
    d.out << " array " << a << " source " << int(GetSignalSource(p, a)) << " unit '" << unit << "' full scale "
          << GetHighestValue(p, a) << " max " << GetMaxR(p, a, 0, d.samples - 1) << " min "
          << GetMinR(p, a, 0, d.samples - 1) << "\n  ";
    // Prints a thinned-out series: 1000 samples give a stride of 125 and 8 values, while 1003 keep
    // that stride and give 9, because the division truncates.
    for (int32_t s = 0; s < d.samples; s += d.samples / 8) d.out << GetSampleR(p, a, s) << " ";
    d.out << "\n";
  }
  const int steps = GetNumOfSteps(p);
  EXPECT_GT(steps, 0);
  for (int32_t k = 1; k <= steps; ++k) {
    SfxStepRecord s{};
    ASSERT_EQ(GetStepData(p, k, &s), SFX_TRUE);
    d.out << " step " << k << ": " << s.FirstSample << "-" << s.LastSample << " " << s.Pressure << " mmHg, amplitude "
          << s.Amplitude << "\n";
    EXPECT_LE(s.FirstSample, s.LastSample);
  }
  const int16_t peaks = GetNumOfPeaks(p);
  d.out << " peaks:";
  // Peaks are counted from 0, unlike the steps above and the marks below, which start at 1.
  for (int32_t n = 0; n < peaks; ++n) d.out << " " << GetPeakIdx(p, n);
  d.out << "\n";

  // Marks are evaluated before they are counted or read, as the count and the loop below depend on
  // them.
  ASSERT_EQ(EvaluateProcessMarkEdit(p), SFX_TRUE);
  d.marks = CountEdMarks(p, mtIndefined);
  EXPECT_GT(d.marks, 0);
  for (int16_t n = 1; n <= d.marks; ++n) {
    SfxEdMarkRecord m{};
    ASSERT_EQ(GetEdMark(p, n, &m), SFX_TRUE);
    d.out << " mark " << n << ": kind " << int(m.Kind) << " step " << int(m.Step) << " array " << int(m.Array) << "\n";
  }
  // A step start is marked with one of two kinds, so their counts are added: 9 of one and 3 of the
  // other account for 12 steps.
  EXPECT_EQ(CountEdMarks(p, mtStepStart) + CountEdMarks(p, mtEmptStepStart), steps) << "every step is marked";
  ASSERT_EQ(FreeMeasProcess(p), SFX_TRUE);
}

// A failed ASSERT inside a helper ends that helper only, so the later ones still run. The totals
// at the end also catch a dump that stopped early, since its counts stay low.
TEST(ExportDump, SampleRecordThroughTheExportsAlone) {
  TempDir dir;
  OpenFile f(dir.Copy(kSamples / kWithEcgAndTones));
  ASSERT_GT(f.h(), 0);
  Dump d;
  DumpHeader(f.h(), d);
  DumpRows(f.h(), d);
  DumpValues(f.h(), d);
  DumpRawRecord(f.h(), d);
  EXPECT_GT(d.readings, 20);
  EXPECT_GT(d.values, 50) << "an evaluated day record has many valid values";
  std::printf("%s", d.out.str().c_str());
}

}  // namespace
