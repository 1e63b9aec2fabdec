// The monitor texts of a file (version text, model name, revision, extended information) and the outside
// analysis library's load code and stamp, through the exports.
#include <cstring>

#include "caller.h"

namespace {

using namespace caller;

TEST(ExportMonitorTexts, VersionTextsOfTheOlderGenerations) {
  struct Case {
    const char* fixture;
    const char* language;
    const char* version;
  };
  const Case cases[] = {
      {"moriva.kvf", "en", "-2 #01020AFF Rev.Moriva"},
      {"tessam.kvf", "en", " #A01020AFF Rev.Tessam"},
      {"tessam.kvf", "ru", " A #01020AFF Rev.Tessam"},
      {"family0.kvf", "en", ""},
  };
  for (const Case& c : cases) {
    TempDir dir;
    OpenFile f(dir.Copy(kFixtures / c.fixture));
    ASSERT_GT(f.h(), 0) << c.fixture;
    EXPECT_STREQ(GetMonVersion(f.h(), c.language), c.version) << c.fixture << " " << c.language;
  }
  EXPECT_STREQ(GetMonVersion(0, "en"), "");
  EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_KVF_HANDLE);
}

TEST(ExportMonitorTexts, MeasInfoModelAndRevisionTexts) {
  TempDir dir;
  OpenFile vendal(dir.Copy(kFixtures / "vendal2.kvf"));
  ASSERT_GT(vendal.h(), 0);
  BPInfo info;
  ASSERT_EQ(GetMeasInfo(vendal.h(), &info.rec), SFX_TRUE);
  EXPECT_STREQ(info.monTypeShrt.data(), "Pulvo Lyra") << "model code 8, variant 2: the two-channel model";
  EXPECT_STREQ(info.emergency.data(), "Rev.4.5  2015/03/12");
  EXPECT_EQ(info.rec._LockState, 3);
  EXPECT_EQ(std::string(info.monType.data()), std::string("Pulvo Lyra") + info.monVersion.data());

  SetCodePage(1);
  ASSERT_EQ(GetMeasInfo(vendal.h(), &info.rec), SFX_TRUE);
  EXPECT_STRNE(info.monTypeShrt.data(), "Pulvo Lyra") << "the Russian name";
  SetCodePage(0);

  OpenFile family0(dir.Copy(kFixtures / "family0.kvf"));
  ASSERT_EQ(GetMeasInfo(family0.h(), &info.rec), SFX_TRUE);
  EXPECT_STREQ(info.monVersion.data(), "") << "family 0 has no version text";
  EXPECT_STREQ(info.emergency.data(), "");

  info.rec._PatName = nullptr;
  EXPECT_EQ(GetMeasInfo(vendal.h(), &info.rec), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_NULL_ARGUMENT);
  EXPECT_EQ(GetMeasInfo(0, &info.rec), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_KVF_HANDLE) << "the handle is tested before the record";
}

TEST(ExportMonitorTexts, ExtendedInformationOfAFile) {
  TempDir dir;
  OpenFile f(dir.Copy(kFixtures / "vendal2.kvf"));
  ExtBPInfo x;
  ASSERT_EQ(GetExtBPInfoFromKVF(f.h(), &x.rec), SFX_TRUE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_OK);
  EXPECT_STREQ(x.rev1.data(), "$Revision: 1.23 $");
  EXPECT_STREQ(x.rev2.data(), "$Revision: 4.5 $  $Date: 2015/03/12 10:22:33 $");
  EXPECT_STREQ(x.letters.data(), "H");
  EXPECT_EQ(x.rec._Family, 2);
  EXPECT_EQ(x.rec._Zero, 0);
  EXPECT_EQ(0, std::memcmp(x.rec._Ident, "\x01\x02\x0A\xFF", 4));

  OpenFile noRevision(dir.Copy(kFixtures / "moriva.kvf"));
  ASSERT_EQ(GetExtBPInfoFromKVF(noRevision.h(), &x.rec), SFX_TRUE);
  EXPECT_STREQ(x.rev1.data(), "") << "cleared when the file has no revision record";
  x.rec._OptionLetters = nullptr;
  EXPECT_EQ(GetExtBPInfoFromKVF(f.h(), &x.rec), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_NULL_ARGUMENT);

  SfxSignatureRecord sig{};
  EXPECT_EQ(ReadSignatureFromKVF(0, &sig), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_KVF_HANDLE);
  EXPECT_EQ(ReadSignatureFromKVF(f.h(), nullptr), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_NULL_ARGUMENT);
  // The signature comes from the file's monitor information alone: no monitor, no link.
  EXPECT_EQ(ReadSignatureFromKVF(f.h(), &sig), SFX_TRUE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_OK);
  EXPECT_EQ(0, std::memcmp(&sig.Bytes[2], "\x01\x02\x0A\xFF", 4)) << "the serial number, as the file's identification";
}

TEST(ExportMonitorTexts, AnalysisLibraryLoadCodeAndStamp) {
  // The stand-in lies beside the library copy the tests load; it is tried at the first need only (in a run
  // of this test alone, not yet).
  const int16_t before = GetPttLoadResult();
  EXPECT_TRUE(before == 1 || before == 0) << before;
  TempDir dir;
  OpenFile f(dir.Copy(kSamples / kPressureOnly));
  const int32_t p = OpenMeasProcess(f.h(), FirstRowWithWave(f.h()));
  ASSERT_GT(p, 0);
  ASSERT_EQ(EvaluateProcessMarkEdit(p), SFX_TRUE);
  EXPECT_EQ(GetPttLoadResult(), 0);
  // The property mark carries the stamp: the CRC-32 register (reflected, without final inversion) of the
  // library's revision lines continued by the stand-in; computed independently with Python's zlib.crc32.
  const int16_t n = GetEdMarkIndex(p, mtProperty, 1);
  ASSERT_GT(n, 0);
  SfxEdMarkRecord m{};
  ASSERT_EQ(GetEdMark(p, n, &m), SFX_TRUE);
  int32_t stamp = 0;
  std::memcpy(&stamp, m.Payload, 4);
  EXPECT_EQ(static_cast<uint32_t>(stamp), 0x5158E3BBu);
  EXPECT_EQ(m.Payload[4], GetECGChannel(f.h()));
  FreeMeasProcess(p);
}

}  // namespace
