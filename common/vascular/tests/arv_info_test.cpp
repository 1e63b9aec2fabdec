// The vascular exam record over the device library: medians and repeatability of real records, the
// inclusion written into the data file, AIx75, loading and saving an exam (the work file copied into the
// archive, the side file beside its data file), and the refusal to replace another record of the archive.
#include "records/lib_records.h"
#include "vascular/arv_info.h"
#include "vascular_files.h"

#include <QFile>
#include <gtest/gtest.h>

namespace pulvo {
namespace {

using testing::VascularSandbox;

// Each test gets a fresh fixture and so a fresh exam_. Readings are registered with an unknown
// side, which is why the tests ask for results under vsUnknown.
class ArvInfoTest : public VascularSandbox {
 protected:
  // The fixture as the exam being measured, with its readings (rows 1..n) as arm measurements.
  void Measured(const char* fixture, std::initializer_list<int> armReadings, std::initializer_list<int> legReadings = {}) {
    // A failed assertion leaves only this helper, not the calling test, whose later checks would
    // then run on an exam without readings.
    ASSERT_TRUE(exam_.OpenKVF_(AsWorkFile(fixture))) << fixture;
    for (int n : armReadings) exam_.AddMeas(std::make_unique<TArvMeas>(n, vmArm, vsUnknown));
    for (int n : legReadings) exam_.AddMeas(std::make_unique<TArvMeas>(n, vmLeg, vsUnknown));
  }
  TArvInfo exam_;
};

TEST_F(ArvInfoTest, ANewExamIsEmptyOnTheWorkFile) {
  EXPECT_TRUE(exam_.NewExam());
  EXPECT_TRUE(exam_.MonitorMode());
  EXPECT_FALSE(exam_.MustSave());
  EXPECT_EQ(exam_.KVFFileHandler(), -1);
  EXPECT_EQ(exam_.ArvFileVersion(), (TArvFileVersion{2, 0}));
  EXPECT_EQ(exam_.WorkKVFFileName(), Program() + QStringLiteral("TMP_ARVO.kvf"));
  // Saved here means that there was nothing to do, not that a file exists; the empty archive
  // confirms it.
  EXPECT_EQ(exam_.Save(), TArvSaveResult::Saved) << "without a data file nothing is written";
  EXPECT_TRUE(QDir(Archive()).entryList(QDir::Files).isEmpty());
}

// Both exams have two arm readings, so the differing outcome must come from their values and not
// from their number.
TEST_F(ArvInfoTest, RepeatabilityOfRealReadings) {
  struct Case {
    const char* fixture;
    bool repeatable;
  } cases[] = {{"sys120_138.kvf", true}, {"sys120_142.kvf", false}};
  for (const Case& c : cases) {
    TArvInfo exam;
    ASSERT_TRUE(exam.OpenKVF_(CopyTo(c.fixture, Other(), QLatin1String(c.fixture))));
    exam.AddMeas(std::make_unique<TArvMeas>(1, vmArm, vsUnknown));
    exam.AddMeas(std::make_unique<TArvMeas>(2, vmArm, vsUnknown));
    EXPECT_EQ(exam.GetQuantumSatis(vmArm, vsUnknown, viSYS), c.repeatable) << c.fixture;
    EXPECT_FALSE(exam.GetQuantumSatis(vmLeg, vsUnknown, viSYS)) << "no ankle readings";
  }
}

// Follows one exclusion from the median in memory to the record on disk and back through a second
// exam object.
TEST_F(ArvInfoTest, MedianFollowsTheInclusionWrittenIntoTheFile) {
  Measured("four.kvf", {1, 2, 3, 4});
  TMeasValue v = exam_.GetCalculatedValue(vmArm, vsUnknown, viSYS);
  EXPECT_TRUE(v.IsValueValid);
  // With four readings the median is the mean of the two middle values, here (125 + 130) / 2 =
  // 127.5.
  EXPECT_FLOAT_EQ(v.MeasValue, 127.5f);
  // A mean belongs to no single reading, so the number returned is that of the upper middle value.
  EXPECT_EQ(exam_.GetValueMeasNum(vmArm, vsUnknown, viSYS), 2) << "the upper middle is 130, reading 2";
  EXPECT_TRUE(exam_.GetQuantumSatis(vmArm, vsUnknown, viALL)) << "four valid readings";

  // The argument is the position in the list, counted from 0, so this excludes reading 4;
  // GetMeasRec below takes the reading number itself. Without the 140, three values remain and
  // their middle one is 125.
  exam_.SetMeasEnabled(3, false);  // 140
  EXPECT_FALSE(exam_.GetMeasEnabled(3));
  EXPECT_FLOAT_EQ(exam_.GetCalculatedValue(vmArm, vsUnknown, viSYS).MeasValue, 125);
  TMeasRecLib rec;
  ASSERT_NE(GetMeasRec(exam_.KVFFileHandler(), 4, &rec), SFX_FALSE);
  EXPECT_STRNE(rec._EditStatus, "") << "the data file records the exclusion";
  EXPECT_EQ(exam_.GetMeasNum(vmArm, vsUnknown, true), 3) << "the last included arm reading";

  const QString work = exam_.KVFFileName();
  // The first exam lets go of the file before the second opens it, so the exclusion can only come
  // from what was written.
  ASSERT_TRUE(exam_.CloseKVF_());
  TArvInfo reopened;
  ASSERT_TRUE(reopened.OpenKVF_(work));
  reopened.AddMeas(std::make_unique<TArvMeas>(4, vmArm, vsUnknown));
  // Nothing was excluded on this object: the reading was just added, and -1 says that no included
  // arm reading exists.
  EXPECT_EQ(reopened.GetMeasNum(vmArm, vsUnknown, false), -1) << "the exclusion was written to the file";
}

// The class name and the range printed beside it are checked together, since both have to come
// from the same class.
TEST_F(ArvInfoTest, AIx75AndItsClassAtTheBounds) {
  struct Case {
    const char* fixture;
    const char* conclusion;
    const char* boundary;
  } cases[] = {{"aix_minus30.kvf", "Norm", " (-30 ... -10)"}, {"aix_10.kvf", "Pathology", " (>=10)"}};
  for (const Case& c : cases) {
    TArvInfo exam;
    ASSERT_TRUE(exam.OpenKVF_(CopyTo(c.fixture, Other(), QLatin1String(c.fixture))));
    exam.AddMeas(std::make_unique<TArvMeas>(1, vmArm, vsUnknown));
    TBPParamValues v;
    ASSERT_TRUE(exam.CalcMean_75(exam.GetValueResultCollections(vmArm, vsUnknown), viAIx, v)) << c.fixture;
    EXPECT_TRUE(v.IsParamValid);
    EXPECT_EQ(v.ParamID, piMean_75);
    EXPECT_EQ(v.ParamConclusion, QLatin1String(c.conclusion)) << c.fixture;
    EXPECT_EQ(v.ParamBoundary, QLatin1String(c.boundary)) << c.fixture;
  }
  Measured("four.kvf", {1, 2});
  // A new result variable, so the invalid flag checked below cannot stem from one of the cases
  // above.
  TBPParamValues v;
  EXPECT_FALSE(exam_.CalcMean_75(exam_.GetValueResultCollections(vmArm, vsUnknown), viAIx, v)) << "no AIx values";
  EXPECT_FALSE(v.IsParamValid);
}

// The aorta length feeds a calculated value, so changing it must discard results, while setting
// the same length again must not.
TEST_F(ArvInfoTest, AnUnchangedAortaLengthKeepsTheResults) {
  Measured("aix_10.kvf", {1});
  ASSERT_EQ(exam_.GetAortaLen(), 50);
  const TMeasValue pwv = exam_.GetCalculatedValue(vmArm, vsUnknown, viPWVao);
  ASSERT_TRUE(pwv.IsValueValid);
  // With length 50 and a time of 140 this is 50 * 2.58 * 10 / 140, about 9.21.
  EXPECT_NEAR(pwv.MeasValue, 50 * 2.58 * 10 / 140.0, 1e-4) << "from the aorta length and RWTT";
  exam_.SetAortaLen(50);
  EXPECT_TRUE(exam_.GetValueResultCollections(vmArm, vsUnknown).Calculated());
  // A new length clears the arm results calculated above; the next request has to compute them
  // again.
  exam_.SetAortaLen(60);
  EXPECT_EQ(exam_.GetAortaLen(), 60);
  EXPECT_FALSE(exam_.GetValueResultCollections(vmArm, vsUnknown).Calculated());
  EXPECT_FALSE(exam_.GetValueResultCollections(vmLeg, vsUnknown).Calculated());
}

// Saves a measured exam and loads the copy with a second object, so the checks on the loaded exam
// depend only on the two archived files.
TEST_F(ArvInfoTest, AMeasuredExamIsCopiedIntoTheArchiveWithItsSideFile) {
  Measured("abi_normal.kvf", {1, 2}, {3});
  ASSERT_EQ(exam_.Save(), TArvSaveResult::Saved) << Text(exam_.LastError());
  const QString kvf = Archive() + QStringLiteral("ARV0001.kvf");
  // The data file is compared byte by byte: the archive gets a plain copy, and the exam goes on
  // using its work file.
  EXPECT_EQ(ReadAll(kvf), ReadAll(exam_.WorkKVFFileName()));
  EXPECT_GT(exam_.KVFFileHandler(), 0) << "the exam stays on the work file";
  EXPECT_EQ(exam_.KVFFileName(), exam_.WorkKVFFileName());

  TArvInfo loaded;
  // Load is given the side file's name here and the data file's name in other tests; both lead to
  // the same pair of files.
  ASSERT_TRUE(loaded.Load(Archive() + QStringLiteral("ARV0001.arv")));
  EXPECT_FALSE(loaded.NewExam());
  EXPECT_FALSE(loaded.MonitorMode());
  EXPECT_EQ(loaded.ArvFileVersion(), (TArvFileVersion{2, 0}));
  ASSERT_EQ(loaded.MeasCount(), 3);
  // Position 2 is the third entry, reading 3, which was added as the ankle reading.
  EXPECT_EQ(loaded.Meas(2)->MeasMode(), vmLeg);
  EXPECT_TRUE(loaded.GetIsArmMeas());
  EXPECT_TRUE(loaded.GetIsLegMeas());
  EXPECT_FLOAT_EQ(loaded.GetCalculatedValue(vmArm, vsUnknown, viSYS).MeasValue, 148);
  EXPECT_FLOAT_EQ(loaded.GetCalculatedValue(vmLeg, vsUnknown, viSYS).MeasValue, 160);
}

// Three saves in a row: refused, agreed, and repeated after a change. The order matters, because
// the last one relies on the exam having already saved under this identifier.
TEST_F(ArvInfoTest, AnotherRecordOfTheIdentifierIsReplacedOnlyWhenTheUserAgrees) {
  const QString other = CopyTo("four.kvf", Archive(), QStringLiteral("ARV0001.KVF"));
  const QByteArray before = ReadAll(other);
  Measured("abi_normal.kvf", {1});
  QStringList asked;
  bool agree = false;
  // The callback captures agree by reference, so changing the variable later changes the answer
  // without installing a new callback.
  exam_.OnConfirmReplace = [&](const QString& file) {
    asked << file;
    return agree;
  };
  // A refusal must leave both files alone: the foreign data file keeps its bytes and no side file
  // appears next to it.
  EXPECT_EQ(exam_.Save(), TArvSaveResult::Cancelled);
  ASSERT_EQ(asked, QStringList{other}) << "the file of the identifier in any case of letters";
  EXPECT_EQ(ReadAll(other), before);
  EXPECT_FALSE(QFile::exists(Archive() + QStringLiteral("ARV0001.arv")));

  agree = true;
  ASSERT_EQ(exam_.Save(), TArvSaveResult::Saved);
  EXPECT_EQ(ReadAll(other), ReadAll(exam_.WorkKVFFileName()));
  exam_.AddMeas(std::make_unique<TArvMeas>(2, vmArm, vsUnknown));
  // The agreed save has added its question to the list, which must be empty before the silent save
  // is checked.
  asked.clear();
  ASSERT_EQ(exam_.Save(), TArvSaveResult::Saved);
  EXPECT_TRUE(asked.isEmpty()) << "the exam's own earlier save is replaced without asking";
}

TEST_F(ArvInfoTest, ALoadedExamKeepsItsSideFileBesideItsDataFile) {
  const QString kvf = CopyTo("abi_normal.kvf", Other(), QStringLiteral("merged_ARV0001.kvf"));
  // MeasMode0 and Side0 are left out on purpose of the defaults: the entry reads as an arm
  // measurement of unknown side, as the expected list below shows.
  WriteAll(ArvSideFileName(kvf), "[Version]\nMajor=2\n[MEASURES]\nMeasCount=1\nMeasNum0=1\n");
  ASSERT_TRUE(exam_.Load(kvf));
  exam_.AddMeas(std::make_unique<TArvMeas>(3, vmLeg, vsUnknown));
  ASSERT_EQ(exam_.Save(), TArvSaveResult::Saved);
  TArvSideFile side;
  ASSERT_TRUE(ReadArvSideFile(ArvSideFileName(kvf), side));
  EXPECT_EQ(side.Entries, (std::vector<TArvSideEntry>{{1, vmArm}, {3, vmLeg}}));
  EXPECT_TRUE(QDir(Archive()).entryList(QDir::Files).isEmpty()) << "nothing lands in the archive";
}

// A refused load must also disarm the exam: a save that follows could otherwise overwrite a file
// whose contents were never understood.
TEST_F(ArvInfoTest, ASideFileOfAnotherVersionIsRefusedAndNeverRewritten) {
  struct Case {
    QByteArray text;
    const char* version;
    const char* why;
  } cases[] = {
      {"[Version]\nMajor=3\nMinor=0\n[MEASURES]\nMeasCount=2\nMeasNum0=1\nMeasNum1=2\n", "3.0",
       "a newer program's exam with a measurement list"},
      {"[Version]\nMajor=3\nMinor=1\n[MEASURE]\nFArmMeasNum=1\n", "3.1", "a newer exam that keeps the old section"},
      {"[Version]\nMajor=0\n[MEASURES]\nMeasCount=1\nMeasNum0=1\n", "0.0", "a version no program wrote"},
  };
  const QString kvf = CopyTo("abi_normal.kvf", Other(), QStringLiteral("A5.kvf"));
  const QString side = ArvSideFileName(kvf);
  // The same exam object runs through all cases, so each refusal also has to leave it fit for the
  // next load.
  for (const Case& c : cases) {
    WriteAll(side, c.text);
    EXPECT_FALSE(exam_.Load(kvf)) << c.why;
    EXPECT_EQ(exam_.LastError(), QStringLiteral("Unknown file version %1\n%2").arg(QLatin1String(c.version), side))
        << c.why << ": the side file is named with its version";
    EXPECT_EQ(exam_.KVFFileHandler(), -1) << c.why << ": nothing of it stays open";
    EXPECT_TRUE(exam_.NewExam()) << c.why;
    // After the refusal the exam is a new one without a data file, so this save succeeds without
    // writing, and the side file keeps its exact text.
    EXPECT_EQ(exam_.Save(), TArvSaveResult::Saved) << c.why;
    EXPECT_EQ(ReadAll(side), c.text) << c.why << ": the side file is never rewritten";
  }
  // The versions this program writes open.
  WriteAll(side, "[Version]\nMajor=2\nMinor=3\n[MEASURES]\nMeasCount=2\nMeasNum0=1\nMeasNum1=2\n");
  // Minor 3 is accepted because only the major version decides whether the layout is known.
  ASSERT_TRUE(exam_.Load(kvf)) << Text(exam_.LastError());
  EXPECT_EQ(exam_.MeasCount(), 2);
}

// The side file has no version section and so counts as 1.0. Saving keeps that version, which has
// room for one arm and one ankle reading, so the exam must choose among its two arm readings.
TEST_F(ArvInfoTest, AVersionOneExamWritesItsLastIncludedArmAndAnkleReading) {
  const QString kvf = CopyTo("abi_normal.kvf", Archive(), QStringLiteral("ARV0001.kvf"));
  WriteAll(ArvSideFileName(kvf), "[MEASURE]\nFArmMeasNum=1\nFLegMeasNum=3\n");
  ASSERT_TRUE(exam_.Load(kvf));
  ASSERT_EQ(exam_.ArvFileVersion(), (TArvFileVersion{1, 0}));
  exam_.AddMeas(std::make_unique<TArvMeas>(2, vmArm, vsUnknown));
  // SetMeasEnabled expects a list position, so the reading number is translated first.
  exam_.SetMeasEnabled(exam_.MeasList().GetMeasNumIndex(2), false);
  ASSERT_EQ(exam_.Save(), TArvSaveResult::Saved);
  EXPECT_EQ(ReadAll(ArvSideFileName(kvf)),
            QByteArray("[Version]\nMajor=1\nMinor=0\n[MEASURE]\nFArmMeasNum=1\nFLegMeasNum=3\n"))
      << "reading 2 is excluded: the last included arm reading is 1";
}

// The two criteria are separate: an ankle amplitude can be large enough by itself and still be too
// low in relation to the arm, as the third case shows.
TEST_F(ArvInfoTest, AmplitudesOfTheAnkleFixtures) {
  struct Case {
    const char* fixture;
    bool lowAmplitude, lowRatio;
  } cases[] = {{"abi_normal.kvf", false, false}, {"abi_weak.kvf", true, true}, {"abi_lowratio.kvf", false, true}};
  for (const Case& c : cases) {
    TArvInfo exam;
    ASSERT_TRUE(exam.OpenKVF_(CopyTo(c.fixture, Other(), QLatin1String(c.fixture))));
    // Reading 3 is the ankle and reading 2 the arm. The amplitudes are looked up by reading number
    // in the open file, so no reading has to be added to the exam.
    const TAnkleAmplitudeCheck k = CheckAnkleAmplitudes(exam.MaxStepAmplitude(3), exam.MaxStepAmplitude(2));
    EXPECT_TRUE(k.Measured) << c.fixture;
    EXPECT_EQ(k.LowAmplitude, c.lowAmplitude) << c.fixture << " ankle " << exam.MaxStepAmplitude(3);
    EXPECT_EQ(k.LowRatio, c.lowRatio) << c.fixture << " ratio " << k.Ratio;
  }
  EXPECT_EQ(exam_.MaxStepAmplitude(1), 0) << "no data file";
}

TEST(ArchiveFileName, IdentifiersCannotLeaveTheFolder) {
  EXPECT_EQ(ArchiveFileBaseName(QStringLiteral("ARV0001")), QStringLiteral("ARV0001"));
  // Both dots and the slash each become an underscore, so three of them precede the x and no path
  // step survives.
  EXPECT_EQ(ArchiveFileBaseName(QStringLiteral("../x")), QStringLiteral("___x"));
  EXPECT_EQ(ArchiveFileBaseName(QStringLiteral("a b/@-_")), QStringLiteral("a_b_@-_"));
  // An empty identifier still gives a usable base name instead of a file name that is only an
  // extension.
  EXPECT_EQ(ArchiveFileBaseName(QString()), QStringLiteral("_"));
}

}  // namespace
}  // namespace pulvo
